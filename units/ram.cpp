/*
 * Runs the battering ram from its rolling wheels to its wreck. find_parts gathers the children of
 * the ram's first child, and on_update turns those from first_wheel on. kill() uses the same lists
 * to hand the parts over to physics, after letting the soldiers out, and then starts the fade.
 * ram_weabon strikes with the damage of the ram on its own object.
 */
#include "units/ram.hpp"

#include "contracts/gain.hpp"
#include "contracts/info.hpp"
#include "contracts/perom.hpp"
#include "contracts/results.hpp"
#include "contracts/services.hpp"
#include "engine/core/object.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/time/clock.hpp"
#include "units/enemy_weapon_common.hpp"
#include "units/fading.hpp"
#include "units/siege_parts.hpp"

namespace game {

namespace {
constexpr float wreck_wait = 7;
constexpr float wreck_fade = 0.5f;
constexpr int first_wheel = 3;
constexpr int soldiers = 3;
}  // namespace

// Runs once, from on_start or from a kill that comes earlier. Both lists grow together, so an
// index means the same part in each; a part without a rigidbody keeps an empty handle there.
void ram::find_parts() {
    if (found_) return;
    found_ = true;
    parts.clear();
    parts_rb.clear();
    engine::object* root = owner().child_count() > 0 ? owner().child(0) : nullptr;
    if (!root) return;
    for (int i = 0; i < root->child_count(); ++i) {
        engine::object* p = root->child(i);
        parts.emplace_back(p);
        parts_rb.emplace_back(p->get_component<engine::rigidbody>());
    }
}

void ram::on_start() {
    unit_with_props::on_start();
    find_parts();
}

void ram::on_update() {
    // At speed 2 and factor 1, a frame of 0.02 seconds turns a wheel by 3.6 degrees.
    const float step = siege::wheel_turn(speed, (*this)[unit_prop::speed],
                                         static_cast<float>(engine::time::delta()));
    for (std::size_t i = first_wheel; i < parts.size(); ++i)
        if (engine::object* w = parts[i].get()) w->set_local_rotation(w->local_rotation() + step);
}

void ram::release_soldiers() {
    released.clear();
    wave w;
    w.name = spawn_when_dead;
    w.ultra = ultra ? ultra->type : ultraType::none;
    const float x = owner().position().x;
    int missing = soldiers;
    flow_service& flow = services::flow();
    if (spawn_when_dead != enemy_name::none && flow.spawning()) {
        for (int i = -1; i <= 1; ++i) {
            unit_contract* u = flow.create_enemy(w);
            if (!u) break;
            --missing;
            engine::object& o = u->owner();
            // Extents are half sizes, so the soldiers stand one body width apart: with extents.x
            // 0.5 and the ram at x 10, they come out at 9, 10 and 11.
            const float width = 2 * u->world_bounds().extents.x;
            const engine::vec2 ground = flow.ground_pos(*u);
            o.set_position(engine::vec3{x + static_cast<float>(i) * width, ground.y, 0});
            released.emplace_back(&o);
        }
    } else {
        engine::log::error("ram cannot release soldiers", this);
    }
    // A ram counts as four kills; soldiers that could not come still count, or the level
    // could never be won.
    for (int k = 0; k < missing; ++k)
        results::post([] {
            // Posted once for each missing soldier: if only one came out, two of these follow,
            // each with no gold for the kill.
            gain stand_in;
            stand_in.gold_on_kill = 0;
            services::flow().gainInstance(stand_in);
        });
}

void ram::kill() {
    if (is_killed) return;
    find_parts();
    unit_with_props::kill();
    release_soldiers();
    const int out = enemy_weapon::out_not_self_layer();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        engine::object* p = parts[i].get();
        engine::rigidbody* rb = i < parts_rb.size() ? parts_rb[i].get() : nullptr;
        if (!p || !rb) continue;
        p->set_layer(out);
        rb->set_kind(engine::body_type::dynamic);
        rb->set_simulated(true);
        // The loop walks the stored handles, not the root's children, so moving a part out of the
        // root cannot make it skip the next one.
        p->set_parent(&owner());
        if (auto* c = p->get_component_in_children<engine::collider>(true)) c->set_enabled(true);
    }
    // Only the wait is scaled: a factor of 0.5 makes it 3.5, while the fade stays 0.5.
    fading::CreateSimple(owner(), wreck_wait * perom::die_lasting_factor(), wreck_fade).activate();
}

void ram_weabon::on_create() {
    if (!u) u = owner().get_component<ram>();
}

void ram_weabon::attack() {
    if (game::unit* t = target.get(); t && !t->is_killed)
        if (ram* r = u.get()) t->take_damage(r->damage * (*r)[unit_prop::damage]);
    // Applied even when the target is gone or already killed.
    attack_mixer.apply();
}

}  // namespace game
