#include "units/fallen_unit.hpp"

#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "units/clip_player.hpp"
#include "units/enemy_controller.hpp"
#include "units/unit.hpp"

namespace game {

namespace {

void play(game::unit* u, bool on, const char* clip) {
    if (!on || !u) return;
    if (game::clip_player* p = u->clip_player.get()) p->playClip(clip);
}

}  // namespace

void fallen_unit::on_start() {
    u = engine::handle<game::unit>(owner().get_component<game::unit>());
    play(u.get(), play_clips, "fallen");
    owner().set_parent(nullptr);
    // Walking in mid-air would carry the unit off while it drops.
    if (game::unit* unit = u.get())
        if (auto* ec = unit->em()) ec->set_enabled(false);
}

void fallen_unit::on_fixed_update() {
    game::unit* unit = u.get();
    if (!unit) return;
    auto dt = static_cast<float>(engine::game_clock::fixed_delta);
    y_velocity += 10 * dt;
    engine::vec3 p = owner().position();
    owner().set_position(engine::vec3{p.x, p.y - y_velocity * dt, p.z});
    if (unit->bounds().min().y <= info::land_y()) land();
}

void fallen_unit::land() {
    game::unit* unit = u.get();
    // Standing on the ground line, not wherever the last step of the fall left the feet.
    float sink = info::land_y() - unit->bounds().min().y;
    engine::vec3 p = owner().position();
    owner().set_position(engine::vec3{p.x, p.y + sink, p.z});
    play(unit, play_clips, "grounded");
    if (auto* ec = unit->em()) {
        ec->freeze = 1;
        ec->set_enabled(true);
    }
    set_enabled(false);
    unit->take_damage(1);
}

}  // namespace game
