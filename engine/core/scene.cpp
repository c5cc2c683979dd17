/*
 * Owns trees of objects and drives them frame by frame. A component comes in through bring_up,
 * waits in pending_starts_ until run_starts has called on_start, and only then joins the callback
 * lists that step runs. Leaving has two stages as well: component_disabled blanks the list entry
 * for compact_lists to squeeze out later, and destroy_now parks the memory in the dead lists for a
 * later clean-up. Callbacks can change the scene while it is being walked, hence the handles, the
 * loops by index and the batches moved aside.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/core/registry.hpp"
#include "engine/log/log.hpp"

namespace engine {
namespace {

scene* current_scene = nullptr;

std::string describe_object(const object* o) { return o->path(); }
std::string describe_component(const component* c) {
    return c->type_name() + " on " + c->owner().path();
}

// Teaches the log to name objects and components as soon as the engine is linked in.
[[maybe_unused]] const bool namers_set = [] {
    log::set_namers(describe_object, describe_component);
    return true;
}();

// Points the game clock's readers at the current scene's clock.
[[maybe_unused]] const bool clock_source_set = [] {
    time::set_source(
        []() -> game_clock* { return current_scene ? &current_scene->clock() : nullptr; });
    return true;
}();

// Objects of the subtree under `top` whose activity follows `top` (inactive branches keep
// theirs), in hierarchy order.
void collect_following(object& top, std::vector<handle<object>>& out) {
    // With A holding B (switched off, with child C) and D, the result is A, D: C is never looked
    // at. The top itself goes in untested.
    out.emplace_back(&top);
    for (int i = 0; i < top.child_count(); ++i) {
        object* c = top.child(i);
        if (c->active_self()) collect_following(*c, out);
    }
}

void collect_all(object& top, std::vector<object*>& out) {
    out.push_back(&top);
    for (int i = 0; i < top.child_count(); ++i) collect_all(*top.child(i), out);
}

// The first active object of the subtree under `top`, in hierarchy order, for which `pick`
// is true. The searches of a frame look through the tree in place instead of listing it
// first, and pass by inactive branches, which hold nothing active.
template <class Pick>
object* first_active_in(object& top, Pick& pick) {
    if (!top.active_in_hierarchy()) return nullptr;
    if (pick(top)) return &top;
    for (int i = 0; i < top.child_count(); ++i)
        if (object* found = first_active_in(*top.child(i), pick)) return found;
    return nullptr;
}

constexpr int update_list = 0, late_list = 1, fixed_list = 2;
// The position in this array is also the index into lists_, list_dirty_ and a component's
// list_index_, so the three constants above must keep the same order.
constexpr unsigned list_bits[3] = {calls_update, calls_late_update, calls_fixed_update};

}  // namespace

scene::scene(bool make_current) {
    if (make_current) {
        // Remembered so that the destructor can hand the role back.
        previous_ = current_scene;
        current_scene = this;
    }
}

scene::~scene() {
    // Systems hear nothing of the teardown: they may already be gone.
    systems_.clear();
    while (!roots_.empty()) destroy_now(*roots_.back());
    dead_components_.clear();
    dead_objects_.clear();
    // If another scene has become current in the meantime, it stays so.
    if (current_scene == this) current_scene = previous_;
}

scene* scene::current() { return current_scene; }
void scene::make_current() { current_scene = this; }

object& scene::create(std::string name, object* parent) {
    std::unique_ptr<object> o(new object(*this, std::move(name)));
    // Taken before the move below; the object stays where it is on the heap, so the reference
    // remains good.
    object& ref = *o;
    if (parent) {
        ref.parent_ = parent;
        ref.is_template_ = parent->is_template_;
        // A child made under an inactive parent starts inactive, so bring_up will hold back its
        // components until the branch is switched on.
        ref.active_in_hierarchy_ = parent->active_in_hierarchy_;
        parent->children_.push_back(std::move(o));
    } else {
        ref.active_in_hierarchy_ = true;
        roots_.push_back(std::move(o));
    }
    return ref;
}

object* scene::find(std::string_view name) const {
    auto named = [&](const object& o) { return o.name() == name; };
    for (auto& r : roots_)
        if (object* found = first_active_in(*r, named)) return found;
    return nullptr;
}

namespace {

// destroy_now marks objects destroyed well before it clears their active flag, so without this
// test an on_destroy callback could find a dying object by its tag.
bool tagged(const object& o, std::string_view tag) { return !o.destroyed() && o.tag() == tag; }

}  // namespace

object* scene::find_with_tag(std::string_view tag) const {
    auto pick = [&](const object& o) { return tagged(o, tag); };
    for (auto& r : roots_)
        if (object* found = first_active_in(*r, pick)) return found;
    return nullptr;
}

std::vector<object*> scene::find_all_with_tag(std::string_view tag) const {
    std::vector<object*> out;
    auto pick = [&](object& o) {
        if (tagged(o, tag)) out.push_back(&o);
        return false;  // on through the whole tree
    };
    for (auto& r : roots_) first_active_in(*r, pick);
    return out;
}

// Changes only the owner and the parent link. The object must already be out of its old list, and
// its activity is left as it was.
void scene::adopt_root(std::unique_ptr<object> o) {
    o->parent_ = nullptr;
    roots_.push_back(std::move(o));
}

// Ownership passes to the caller, so dropping the result deletes the object and its subtree.
// parent_ still names the old parent afterwards; null means o was not in the list it should be in.
std::unique_ptr<object> scene::release(object& o) {
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &o) {
            auto owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    return nullptr;
}

// --- activity --------------------------------------------------------------------------

void scene::bring_up(component& c) {
    if (c.destroyed_ || !c.owner_->active_in_hierarchy_) return;
    // on_create runs once in a component's life, the first time it is brought up on an active
    // object.
    if (!c.created_) {
        c.created_ = true;
        c.on_create();
    }
    // on_create may have destroyed or disabled the component or switched its object off, so every
    // condition is tested again.
    if (!c.destroyed_ && c.enabled_ && !c.live_ && c.owner_->active_in_hierarchy_) {
        c.live_ = true;
        c.on_enable();
        // on_enable may have switched the component off again, and one that is not live must not
        // enter the lists.
        if (c.live_) component_enabled(c);
    }
}

void scene::propagate_activity(object& top, bool on) {
    std::vector<handle<object>> objects;
    collect_following(top, objects);
    // The whole subtree gets its new state before the first callback runs, so a callback that
    // looks at a neighbour does not see a half-switched tree.
    for (auto& h : objects) h->active_in_hierarchy_ = on;
    for (auto& h : objects) {
        object* o = h.get();
        // A callback on an earlier object may have destroyed this one or switched it back; either
        // way it is passed over.
        if (!o || o->active_in_hierarchy_ != on) continue;
        std::vector<handle<component>> list;
        for (auto& c : o->components_) list.emplace_back(c.get());
        for (auto& ch : list) {
            component* c = ch.get();
            if (!c) continue;
            if (on) {
                bring_up(*c);
            } else {
                // Routines stop even on a component that is not live.
                c->stop_all_routines();
                if (c->live_) {
                    c->live_ = false;
                    component_disabled(*c);
                    c->on_disable();
                }
            }
        }
    }
}

void scene::component_enabled(component& c) {
    // An unstarted component gets no frame callbacks yet. run_starts calls back here after
    // on_start, and that second call reaches the lists below. start_pending_ keeps it from being
    // queued twice.
    if (!c.started_) {
        if (!c.start_pending_) {
            c.start_pending_ = true;
            pending_starts_.emplace_back(&c);
        }
        return;
    }
    for (int i = 0; i < 3; ++i)
        if ((c.callbacks_ & list_bits[i]) && c.list_index_[i] < 0) {
            c.list_index_[i] = static_cast<int>(lists_[i].size());
            lists_[i].push_back(&c);
        }
}

void scene::component_disabled(component& c) {
    for (int i = 0; i < 3; ++i)
        if (c.list_index_[i] >= 0) {
            // Blanked, not erased, so a run_list pass in progress keeps its positions. With A, B,
            // C in the list, disabling B leaves A, null, C; enabling B again before compaction
            // appends it: A, null, C, B.
            lists_[i][static_cast<std::size_t>(c.list_index_[i])] = nullptr;
            c.list_index_[i] = -1;
            list_dirty_[i] = true;
        }
}

// --- destruction -----------------------------------------------------------------------

void scene::destroy(object& o, double delay) {
    // Minus infinity is due whatever the clock reads, so zero and negative delays go at the next
    // run_destructions. At time 10 a delay of 2.5 gives 12.5. The queue holds a handle, as the
    // object may be gone by then.
    double when = delay > 0 ? clock_.now() + delay : -std::numeric_limits<double>::infinity();
    destroy_queue_.push_back({when, handle<object>(&o), {}});
}

void scene::destroy(component& c, double delay) {
    double when = delay > 0 ? clock_.now() + delay : -std::numeric_limits<double>::infinity();
    destroy_queue_.push_back({when, {}, handle<component>(&c)});
}

void scene::end_component(component& c) {
    c.stop_all_routines();
    if (c.live_) {
        c.live_ = false;
        component_disabled(c);
        c.on_disable();
    }
}

void scene::destroy_now(component& c) {
    if (c.destroyed_) return;
    end_component(c);
    c.destroyed_ = true;
    // A component whose object was never active had no on_create, so it gets no on_destroy either.
    if (c.created_) c.on_destroy();
    // Again, since on_disable or on_destroy may have started new routines.
    c.stop_all_routines();
    detail::slot_table::get().release(c.slot_);
    auto& list = c.owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Only parked: the caller may be one of this component's own methods, which still
            // needs the memory.
            dead_components_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void scene::destroy_now(object& o) {
    if (o.destroyed_) return;
    std::vector<object*> all;
    collect_all(o, all);
    std::vector<object*> mine;
    for (object* x : all)
        if (!x->destroyed_) {
            // The whole subtree is marked before any callback, so a nested destroy_now on one of
            // its objects returns at once, and objects already being destroyed are not taken
            // twice.
            x->destroyed_ = true;
            mine.push_back(x);
        }
    // Disable everything first, then destroy: a component's on_destroy can still read the
    // rest of its tree.
    for (object* x : mine)
        for (std::size_t i = 0; i < x->components_.size(); ++i) end_component(*x->components_[i]);
    for (object* x : mine)
        for (std::size_t i = 0; i < x->components_.size(); ++i) {
            component& c = *x->components_[i];
            if (c.destroyed_) continue;
            c.destroyed_ = true;
            if (c.created_) c.on_destroy();
            c.stop_all_routines();
        }
    // This loop holds iterators, so object_destroyed must not add or remove systems.
    for (auto* s : systems_)
        for (object* x : mine) s->object_destroyed(*x);
    // Slots are released only after the callbacks and the systems are done, so handles into the
    // tree still resolve while those run.
    for (object* x : mine) {
        x->active_in_hierarchy_ = false;
        for (auto& c : x->components_) detail::slot_table::get().release(c->slot_);
        detail::slot_table::get().release(x->slot_);
    }
    // Only the top is detached; its descendants go with it, still owned by their parents.
    if (auto owned = release(o)) dead_objects_.push_back(std::move(owned));
}

void scene::free_destroyed() {
    // A scene that runs no frames has no other call that squeezes out the blanked entries.
    compact_lists();
    // Taken out first: a destructor that lets go of a prefab comes back here with more.
    auto components = std::move(dead_components_);
    auto objects = std::move(dead_objects_);
    dead_components_.clear();
    dead_objects_.clear();
    // Components go first, while an owner that is itself among the dead objects still exists.
    components.clear();
    objects.clear();
}

void scene::run_destructions() {
    double now = clock_.now();
    // Destroying can queue more destruction; keep going until nothing due is left.
    for (bool again = true; again;) {
        again = false;
        std::vector<timed_destroy> due;
        // Entries to keep move to the front, due ones to the back. At time 5, entries for 5 and
        // minus infinity are due and one for 7.5 stays. partition does not preserve order, so due
        // entries may run in another order than they were queued.
        auto keep = std::partition(destroy_queue_.begin(), destroy_queue_.end(),
                                   [now](const timed_destroy& d) { return d.when > now; });
        due.assign(std::make_move_iterator(keep), std::make_move_iterator(destroy_queue_.end()));
        // Taken out of the queue before any destruction runs, because callbacks may push new
        // entries onto it.
        destroy_queue_.erase(keep, destroy_queue_.end());
        for (auto& d : due) {
            if (object* o = d.target_object.get()) destroy_now(*o);
            if (component* c = d.target_component.get()) destroy_now(*c);
            again = true;
        }
    }
}

// --- the loop --------------------------------------------------------------------------

void scene::run_starts() {
    // A component enabled by another's on_start lands in a new batch and is started within this
    // same call.
    while (!pending_starts_.empty()) {
        auto batch = std::move(pending_starts_);
        pending_starts_.clear();
        for (auto& h : batch) {
            component* c = h.get();
            if (!c) continue;
            // Cleared before the live test: a component disabled while waiting is skipped here and
            // can queue again when it is next enabled.
            c->start_pending_ = false;
            if (!c->live_ || c->started_) continue;
            c->started_ = true;
            c->on_start();
            // on_start may have disabled the component; otherwise it joins its callback lists now.
            if (c->live_) component_enabled(*c);
        }
    }
}

void scene::run_list(int list, void (component::*call)()) {
    auto& l = lists_[list];
    // Components added during the pass wait for the next one.
    const std::size_t n = l.size();
    for (std::size_t i = 0; i < n; ++i)
        if (component* c = l[i]) (c->*call)();
}

void scene::compact_lists() {
    for (int i = 0; i < 3; ++i) {
        if (!list_dirty_[i]) continue;
        auto& l = lists_[i];
        std::size_t w = 0;
        for (std::size_t r = 0; r < l.size(); ++r)
            if (l[r]) {
                // Survivors keep their order and learn their new position: A, null, C becomes A,
                // C, and C's index goes from 2 to 1. A stale index would make component_disabled
                // blank someone else's entry.
                l[r]->list_index_[i] = static_cast<int>(w);
                l[w++] = l[r];
            }
        l.resize(w);
        list_dirty_[i] = false;
    }
}

namespace {
using steady = std::chrono::steady_clock;
double seconds_between(steady::time_point a, steady::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
}  // namespace

void scene::step(double frame_seconds) {
    steady::time_point began;
    if (timing_) {
        cost_ = {};
        began = steady::now();
    }
    // Lets a scene be stepped while another is current: callbacks see this one, and the other is
    // put back at the end.
    scene* outer = current_scene;
    current_scene = this;
    for_each_system(&scene_system::frame_begin);
    run_starts();

    // The clock decides how many fixed steps this frame owes; with none, on_fixed_update is not
    // called.
    int steps = clock_.begin_frame(frame_seconds);
    for (int i = 0; i < steps; ++i) {
        clock_.begin_fixed_step();
        run_list(fixed_list, &component::on_fixed_update);
        for_each_system_timed(&scene_system::fixed_step, cost_.physics);
        routines_.resume_fixed_step(clock_.now());
        clock_.end_fixed_step();
        // What a fixed step brought up is started before the next fixed step or on_update. What
        // on_update brings up waits for the next frame.
        run_starts();
    }

    run_list(update_list, &component::on_update);
    routines_.resume_frame(clock_.now());
    run_list(late_list, &component::on_late_update);
    for_each_system(&scene_system::after_update);

    // Destruction comes before compaction so that the entries it blanks go too, and before drawing
    // so that the draw hooks no longer meet what was due.
    run_destructions();
    compact_lists();
    dead_components_.clear();
    dead_objects_.clear();

    for_each_system_timed(&scene_system::draw, cost_.draw);
    current_scene = outer ? outer : this;
    if (timing_) cost_.total = seconds_between(began, steady::now());
}

void scene::for_each_system_timed(void (scene_system::*hook)(scene&), double& into) {
    if (!timing_) return for_each_system(hook);
    auto began = steady::now();
    for_each_system(hook);
    // Adds up, since the physics hook runs once per fixed step: three steps of 2 ms give 6 ms for
    // the frame.
    into += seconds_between(began, steady::now());
}

void scene::for_each_system(void (scene_system::*hook)(scene&)) {
    // By index: a system may add or remove systems from its hook.
    for (std::size_t i = 0; i < systems_.size(); ++i) (systems_[i]->*hook)(*this);
}

void scene::set_focus(bool focused) {
    focused_ = focused;
    std::vector<object*> all;
    for (auto& r : roots_) collect_all(*r, all);
    // Handles, because an on_focus callback may destroy components further down the list; live_ is
    // tested again just before each call for the same reason.
    std::vector<handle<component>> list;
    for (object* o : all)
        if (o->active_in_hierarchy())
            for (auto& c : o->components_) list.emplace_back(c.get());
    for (auto& h : list)
        if (component* c = h.get(); c && c->live_) c->on_focus(focused);
}

void scene::add_system(scene_system& s) {
    // Adding a system twice has no effect, so its hooks run once per round, in the order systems
    // were added.
    if (std::find(systems_.begin(), systems_.end(), &s) == systems_.end()) systems_.push_back(&s);
}

void scene::remove_system(scene_system& s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &s), systems_.end());
}

// Goes to the scene that owns the object, which need not be the current one.
void destroy(object& o, double delay) { o.owner_scene().destroy(o, delay); }
void destroy(component& c, double delay) { c.owner_scene().destroy(c, delay); }

}  // namespace engine
