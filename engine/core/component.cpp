/*
 * Gives a component its handle slot for life, switches it on and off, and starts and stops its
 * coroutines through the owner's scene. enabled_ records the wish, while live_ tracks whether
 * on_enable stands without its on_disable. The virtual-base walk tells component_cast whether an
 * offset may be remembered.
 */
#include "engine/core/component.hpp"

#include <cxxabi.h>

#include "engine/core/component_cast.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"

namespace engine {

namespace detail {
slot_id slot_of(const component* c) { return c->slot_; }

// The Itanium C++ ABI's class type information, which every compiler the game is built with
// uses, names each base and whether it is virtual.
bool inherits_virtually(const std::type_info& t) {
    if (const auto* many = dynamic_cast<const abi::__vmi_class_type_info*>(&t)) {
        for (unsigned i = 0; i < many->__base_count; ++i) {
            const abi::__base_class_type_info& base = many->__base_info[i];
            if (base.__is_virtual_p() || inherits_virtually(*base.__base_type)) return true;
        }
        return false;
    }
    // A single public, non-virtual base has no flag to test, so the walk just moves up to it.
    if (const auto* one = dynamic_cast<const abi::__si_class_type_info*>(&t))
        return inherits_virtually(*one->__base_type);
    return false;
}
}  // namespace detail

component::component() : slot_(detail::slot_table::get().issue(this)) {}

component::~component() { detail::slot_table::get().release(slot_, this); }

scene& component::owner_scene() const { return owner_->owner_scene(); }

void component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before creation or under an inactive object only the flag changes; no callback runs.
    if (!owner_ || destroyed_ || !created_ || !owner_->active_in_hierarchy()) return;
    if (on && !live_) {
        // Set before on_enable so that a set_enabled(false) inside it takes the disable branch;
        // live_ is then false and the scene isn't told of an enable.
        live_ = true;
        on_enable();
        if (live_) owner_scene().component_enabled(*this);
    } else if (!on && live_) {
        live_ = false;
        owner_scene().component_disabled(*this);
        on_disable();
    }
}

std::string component::type_name() const {
    if (type_) return type_->name;
    return typeid(*this).name();
}

routine_handle component::start_routine(routine r) {
    if (!owner_ || destroyed_ || !owner_->active_in_hierarchy()) {
        log::warning("routine not started: its owner is inactive", this);
        return {};
    }
    scene& s = owner_scene();
    return routine_handle(s.routines().start(&routines_, std::move(r), s.clock().now()));
}

void component::stop_routine(const routine_handle& r) { r.stop(); }

void component::stop_all_routines() {
    // Iterates a copy, so changes to routines_ during a stop can't upset the loop.
    auto ids = routines_;
    for (auto id : ids) routine_handle(id).stop();
}

}  // namespace engine
