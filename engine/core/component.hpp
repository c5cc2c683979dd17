#pragma once
// The component base and its lifecycle. A component lives on one object; the engine calls
// it when it is created (its object first becomes active), enabled, started (before its
// first frame), every frame, after every frame, every fixed step, disabled and destroyed.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.hpp"

namespace engine {

class object;
class scene;
struct component_type;
class routine;
class routine_handle;

// Which per-frame lists a component joins; worked out from the callbacks its class declares.
enum callback_bits : unsigned {
    calls_update = 1u << 0,
    calls_late_update = 1u << 1,
    calls_fixed_update = 1u << 2,
};

class component {
public:
    component();
    virtual ~component();
    component(const component&) = delete;
    component& operator=(const component&) = delete;

    object& owner() const { return *owner_; }
    scene& owner_scene() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool active_and_enabled() const { return live_; }
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // The registered type, or nullptr for a type that was never registered.
    const component_type* type() const { return type_; }
    std::string type_name() const;

    // Routines are coroutines owned by this component; they end with it, and when its object
    // is deactivated. The routine runs at once up to its first wait.
    routine_handle start_routine(routine r);
    void stop_routine(const routine_handle& r);
    void stop_all_routines();

    // Lifecycle. Overridden by derived kinds; called only by the engine.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_update() {}
    virtual void on_late_update() {}
    virtual void on_fixed_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_focus(bool /*focused*/) {}
    // Named messages: every component of the object hears them; those that don't care ignore.
    virtual void on_message(std::string_view /*name*/, const std::any& /*arg*/) {}
    // The object's parent or layer changed (bodies and colliders re-attach and re-filter).
    virtual void on_parent_changed() {}
    virtual void on_layer_changed() {}

private:
    friend class object;
    friend class scene;
    friend struct component_access;
    friend struct prefab_access;
    friend detail::slot_id detail::slot_of(const component*);

    object* owner_ = nullptr;
    const component_type* type_ = nullptr;
    detail::slot_id slot_;
    unsigned callbacks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // on_enable called without a matching on_disable
    bool started_ = false;
    bool start_pending_ = false;
    bool destroyed_ = false;
    int list_index_[3] = {-1, -1, -1};  // position in the scene's update lists
    std::vector<std::uint64_t> routines_;
};

// Game scripts derive from behaviour; engine components (bodies, colliders, sprites,
// animation) do not, so "every game-logic component" has a precise meaning.
class behaviour : public component {};

// A component kind reaches `component` along public, non-virtual bases: the lookups by kind
// remember where a kind sits in each type (engine/core/component_cast.hpp), which a virtual
// base would move. Adding or registering a kind that does not is refused when it compiles.
template <class T>
concept plain_component = std::is_base_of_v<component, T> && requires(component* c) {
    static_cast<T*>(c);
};

// Works out from the declarations of T which update lists it needs: a class that never
// declares on_update is never called every frame.
template <class T>
constexpr unsigned callbacks_of() {
    unsigned bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::on_update), void (component::*)()>)
        bits |= calls_update;
    if constexpr (!std::is_same_v<decltype(&T::on_late_update), void (component::*)()>)
        bits |= calls_late_update;
    if constexpr (!std::is_same_v<decltype(&T::on_fixed_update), void (component::*)()>)
        bits |= calls_fixed_update;
    return bits;
}

struct component_access {
    static void set_callbacks(component& c, unsigned bits) { c.callbacks_ = bits; }
    static void set_type(component& c, const component_type* t) { c.type_ = t; }
};

}  // namespace engine
