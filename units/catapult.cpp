/*
 * Runs the machine from creation to wreck. Creation links nested workers to it; the start detaches
 * those workers, resolves the parts and begins a routine that turns the wheels and redraws the
 * rope each frame. Killing it hands the same parts to physics and starts a fade that ends by
 * destroying the whole object, while the routine goes on drawing the rope.
 */
#include "units/catapult.hpp"

#include <vector>

#include "contracts/perom.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/line.hpp"
#include "engine/time/clock.hpp"
#include "units/fading.hpp"
#include "units/machine_worker.hpp"
#include "units/siege_parts.hpp"
#include "units/unit_shapes.hpp"

namespace game {

namespace {
constexpr float wreck_wait = 7;
constexpr float wreck_fade = 0.5f;
}  // namespace

void catapult::find_parts() {
    // Both on_start() and kill() come here, so a kill before the start still has its parts; the
    // flag keeps the second call from resolving the shape again.
    if (found_) return;
    found_ = true;
    const catapult_shape shape = resolve_catapult_shape(owner());
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = shape.parts[i];
    // What the frame lacks may have been given to the machine directly.
    if (shape.rope) robe = shape.rope;
    if (shape.seat) spawn = shape.seat;
    if (shape.rope_start) con1 = shape.rope_start;
    if (shape.rope_end) con2 = shape.rope_end;
}

void catapult::on_create() {
    unit_with_props::on_create();
    // A worker carried in the machine's own asset cannot name the machine there (handles in
    // a nested prefab stay inside it), so the machine introduces itself.
    for (int i = 0; i < owner().child_count(); ++i) {
        auto* w = owner().child(i)->get_component<machine_worker>();
        if (!w || w->machine) continue;
        w->machine = engine::handle<unit_with_props>(this);
        // This worker was enabled before it had a machine; switching it off and on lets its
        // enabling run again with the link set.
        if (w->enabled() && w->owner().active_in_hierarchy()) {
            w->set_enabled(false);
            w->set_enabled(true);
        }
    }
}

void catapult::on_start() {
    unit_with_props::on_start();
    // The worker walks, works and dies on its own; it only came in the machine's asset.
    std::vector<engine::object*> workers;
    // Gathered first, because unparenting inside the loop would change the child list being
    // indexed and could skip a worker.
    for (int i = 0; i < owner().child_count(); ++i)
        if (owner().child(i)->get_component<machine_worker>()) workers.push_back(owner().child(i));
    for (engine::object* w : workers) w->set_parent(nullptr);
    find_parts();
    start_routine(shape());
}

void catapult::turn_wheels(float dt) {
    const float step = siege::wheel_turn(speed, (*this)[unit_prop::speed], dt);
    for (int w : {wheel1, wheel2})
        if (engine::object* o = parts[static_cast<std::size_t>(w)].get())
            o->set_local_rotation(o->local_rotation() + step);
}

engine::routine catapult::shape() {
    for (;;) {
        engine::line* l = robe.get();
        if (!l || owner().destroyed()) co_return;
        // Loose wheels of a wreck roll by physics alone.
        if (!is_killed) turn_wheels(static_cast<float>(engine::time::delta()));
        engine::object *a = con1.get(), *b = con2.get();
        if (a && b) {
            // The set_point() calls below need slots 0 and 1 to exist.
            if (l->point_count() < 2) l->set_points({{0, 0}, {0, 0}});
            if (l->world_space) {
                l->set_point(0, a->position().xy());
                l->set_point(1, b->position().xy());
            } else {
                l->set_point(0, l->owner().inverse_transform_point(a->position().xy()));
                l->set_point(1, l->owner().inverse_transform_point(b->position().xy()));
            }
        }
        co_await engine::next_frame();
    }
}

void catapult::kill() {
    if (is_killed) return;
    find_parts();
    unit_with_props::kill();
    // shape() still reads con2 after death, so tying it to this part makes the rope follow the
    // loose piece.
    if (engine::object* end = con2.get(), *to = parts[bakr].get(); end && to) end->set_parent(to);
    for (int w : {wheel1, wheel2})
        if (engine::object* o = parts[static_cast<std::size_t>(w)].get())
            if (auto* c = o->get_component_in_children<engine::collider>(true))
                c->set_enabled(true);
    for (auto& h : parts) {
        engine::object* p = h.get();
        if (!p) continue;
        // Directly under the machine, a part no longer follows another part it was nested in, yet
        // stays among the children whose sprites the fade collects.
        p->set_parent(&owner());
        if (auto* rb = p->get_component<engine::rigidbody>()) {
            rb->set_kind(engine::body_type::dynamic);
            rb->set_simulated(true);
        }
    }
    // Only the wait is scaled: a factor of 0.5 gives 3.5 seconds of lying, then the full
    // half-second fade.
    fading::CreateSimple(owner(), wreck_wait * perom::die_lasting_factor(), wreck_fade).activate();
}

}  // namespace game
