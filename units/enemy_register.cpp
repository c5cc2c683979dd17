/*
 * Ties component names used in assets to the classes behind them and lists the fields an asset may
 * set. The single entry point registers the unit kinds first, then adds the enemy components one
 * by one to the shared registry. A field left out of a list here can't be set through that
 * component's name.
 */
#include "units/enemy_register.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/sprite.hpp"
#include "units/ballon2.hpp"
#include "units/enemy_controller.hpp"
#include "units/fallen_unit.hpp"
#include "units/fly_float.hpp"
#include "units/jumber_controller.hpp"
#include "units/machine_worker.hpp"
#include "units/miner.hpp"
#include "units/unit_fields.hpp"
#include "units/units_register.hpp"

namespace game {

namespace {

// {"center": [x, y(, z)], "extents": [x, y(, z)]}
void read_bounds(game::bounds& b, const nlohmann::json& j, engine::load_context& ctx) {
    // Anything but an object is reported and leaves the bounds as they were.
    if (!j.is_object()) {
        ctx.error("expected an object with center and extents");
        return;
    }
    engine::json_read::read_member(j, "center", b.center, ctx);
    engine::json_read::read_member(j, "extents", b.extents, ctx);
}

// The miner is a stickman; it carries every field a man asset may set.
void miner_fields(engine::type_builder<miner>& b) {
    // man_fields comes first and hands back the builder, so the miner's own fields chain onto the
    // shared ones. dig_bounds passes its own reader, because its value is an object with two
    // vectors.
    man_fields(b)
        .field("dig_speed", &miner::dig_speed)
        .field("shape", &miner::shape)
        .field("ground_effect", &miner::ground_effect)
        .field("dig_bounds", &miner::dig_bounds,
               std::function<void(game::bounds&, const nlohmann::json&, engine::load_context&)>(
                   read_bounds))
        .field("use_reload_proj_at", &miner::use_reload_proj_at)
        .field("reload_proj_at", &miner::reload_proj_at)
        .field("timer", &miner::timer)
        .field("is_moving", &miner::is_moving)
        .field("freeze", &miner::freeze);
}

}  // namespace

void register_enemy_components() {
    // Called from here, so a caller needs only this one function to get the order right.
    register_units_components();
    auto& r = engine::component_registry::get();

    // Running state is listed beside the authored settings, so an asset can start an enemy
    // partway: a freeze of 2 holds it for about two seconds from its first fixed step. The
    // abandoned flag and the stall counters are not listed.
    r.add<enemy_controller>("enemy_controller")
        .field("use_reload_proj_at", &enemy_controller::use_reload_proj_at)
        .field("reload_proj_at", &enemy_controller::reload_proj_at)
        .field("timer", &enemy_controller::timer)
        .field("timer_to_reload", &enemy_controller::timer_to_reload)
        .field("is_moving", &enemy_controller::is_moving)
        .field("freeze", &enemy_controller::freeze)
        .field("freezeFromSpell", &enemy_controller::freezeFromSpell);

    // The inherited fields need the casts: &enemy_controller::timer is a pointer to a member of
    // the base, while this builder works on jumber_controller. The late-loading fields are not
    // offered under this name.
    r.add<jumber_controller>("jumber_controller")
        .field("jump_at_dist", &jumber_controller::jump_at_dist)
        .field("timer", static_cast<float jumber_controller::*>(&enemy_controller::timer))
        .field("is_moving", static_cast<bool jumber_controller::*>(&enemy_controller::is_moving))
        .field("freeze", static_cast<float jumber_controller::*>(&enemy_controller::freeze))
        .field("freezeFromSpell",
               static_cast<float jumber_controller::*>(&enemy_controller::freezeFromSpell))
        .field("start_posx", &jumber_controller::start_posx);

    // Kept in a variable because miner_fields takes the builder by non-const reference, which
    // can't bind to a temporary.
    auto m = r.add<miner>("miner");
    miner_fields(m);

    r.add<machine_worker>("machine_worker")
        .field("machine", &machine_worker::machine)
        .field("touch_machine", &machine_worker::touch_machine);

    r.add<fallen_unit>("fallen_unit")
        .field("y_velocity", &fallen_unit::y_velocity)
        .field("play_clips", &fallen_unit::play_clips);

    r.add<fly_float>("fly_float")
        .field("height", &fly_float::height)
        .field("period", &fly_float::period)
        .field("switch_done", &fly_float::switch_done)
        .field("originY", &fly_float::originY)
        .field("t", &fly_float::t);

    r.add<ballon2>("ballon2")
        .field("worker", &ballon2::worker)
        .field("bombs", &ballon2::bombs)
        .field("my_control", &ballon2::my_control)
        .field("worker_control", &ballon2::worker_control)
        .field("my_colliders", &ballon2::my_colliders);
}

}  // namespace game
