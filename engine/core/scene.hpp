#pragma once
// The scene: owns the object trees, runs the loop, defers destruction and keeps the clock
// and the routines. One scene is current at a time in each engine context; game code reaches
// it through scene::current().

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/routine_scheduler.hpp"

namespace engine {

namespace detail {
// The engine context's part: the scene game code talks to, and the counter every placement
// stamp of the context's objects comes from. A scene keeps the book of the context it was
// made in.
struct scene_book {
    scene* current = nullptr;
    std::uint64_t placement_clock = 0;
};
}  // namespace detail

// Engine services that run at fixed points of the loop (physics, input, drawing). A system
// that goes before its scene must remove itself; the scene's own teardown tells systems
// nothing.
class scene_system {
public:
    virtual ~scene_system() = default;
    virtual void frame_begin(scene&) {}   // before anything else in a frame (input)
    virtual void fixed_step(scene&) {}    // after the components' fixed-step callbacks
    virtual void after_update(scene&) {}  // after the frame and after-frame callbacks
    virtual void draw(scene&) {}          // last, once the frame's state is final
    virtual void object_destroyed(object&) {}
};

// Wall-clock cost of one frame and of the systems' hooks inside it, in seconds. Measured only
// while the scene's timing is on, so ordinary runs pay nothing for it.
struct frame_cost {
    double total = 0;    // the whole step
    double physics = 0;  // the systems' fixed-step hooks
    double draw = 0;     // the systems' draw hooks
    double logic() const { return total - physics - draw; }
};

class scene {
public:
    // A scene that is not made current never becomes what game code talks to (the prefab
    // library is one).
    explicit scene(bool make_current = true);
    ~scene();
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    // The scene game code talks to in the current context: the newest one constructed there,
    // unless told otherwise.
    static scene* current();
    void make_current();

    // A new object, active, at the origin; a root unless a parent is given.
    object& create(std::string name = "object", object* parent = nullptr);
    const std::vector<std::unique_ptr<object>>& roots() const { return roots_; }

    // Searches: active objects only, in hierarchy order.
    object* find(std::string_view name) const;
    object* find_with_tag(std::string_view tag) const;
    std::vector<object*> find_all_with_tag(std::string_view tag) const;
    // Every component of a kind, inactive ones too unless told otherwise.
    template <class T>
    std::vector<T*> find_all(bool include_inactive = true) const {
        std::vector<T*> out;
        for (auto& r : roots_)
            if (include_inactive || r->active_self())
                for (auto* c : r->get_components_in_children<T>(include_inactive)) out.push_back(c);
        return out;
    }

    // Destruction is deferred to the end of the frame, or until `delay` seconds of game time
    // have passed. destroy_now takes effect at once; the memory is kept until the frame ends,
    // so code still running on the object's behalf is safe.
    void destroy(object& o, double delay = 0);
    void destroy(component& c, double delay = 0);
    void destroy_now(object& o);
    void destroy_now(component& c);
    // Frees at once what destroy_now has kept, for a scene that never runs a frame (the prefab
    // library) and so would otherwise keep every tree destroyed in it. Nothing may still be
    // running on those objects' behalf.
    void free_destroyed();

    // Runs one frame: frame_begin, pending starts, the fixed steps the time owes, the frame
    // callbacks and routines, the after-frame callbacks, due destructions, then drawing.
    void step(double frame_seconds);
    void set_focus(bool focused);
    bool focused() const { return focused_; }
    void set_timing(bool on) { timing_ = on; }
    const frame_cost& last_frame_cost() const { return cost_; }

    engine::game_clock& clock() { return clock_; }
    const engine::game_clock& clock() const { return clock_; }
    routine_scheduler& routines() { return routines_; }

    void add_system(scene_system& s);
    void remove_system(scene_system& s);
    // A system of the given kind, if one was added.
    template <class T>
    T* system() const {
        for (auto* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Used by objects and components to keep the scene's lists in step with their state.
    void adopt_root(std::unique_ptr<object> o);
    std::unique_ptr<object> release(object& o);  // detaches o from its parent or the roots
    void component_enabled(component& c);
    void component_disabled(component& c);

private:
    friend class object;
    friend struct prefab_access;
    void propagate_activity(object& top, bool on);
    void bring_up(component& c);  // create and enable a component on an active object
    void run_starts();
    void for_each_system(void (scene_system::*hook)(scene&));
    // The same, adding its wall-clock time to `into` while timing is on.
    void for_each_system_timed(void (scene_system::*hook)(scene&), double& into);
    void run_list(int list, void (component::*call)());
    void compact_lists();
    void run_destructions();
    void destroy_tree(object& o);
    void end_component(component& c);

    std::vector<std::unique_ptr<object>> roots_;
    std::vector<component*> lists_[3];
    bool list_dirty_[3] = {false, false, false};
    std::vector<handle<component>> pending_starts_;
    struct timed_destroy {
        double when;
        handle<object> target_object;
        handle<component> target_component;
    };
    std::vector<timed_destroy> destroy_queue_;
    std::vector<std::unique_ptr<object>> dead_objects_;
    std::vector<std::unique_ptr<component>> dead_components_;
    std::vector<scene_system*> systems_;
    engine::game_clock clock_;
    routine_scheduler routines_;
    bool focused_ = true;
    bool timing_ = false;
    frame_cost cost_;
    detail::scene_book* book_;
    scene* previous_ = nullptr;
};

// Shorthands on the current scene.
void destroy(object& o, double delay = 0);
void destroy(component& c, double delay = 0);

}  // namespace engine
