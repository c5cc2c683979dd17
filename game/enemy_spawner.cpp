/*
 * Releases a level's enemy waves from a spot set against the right edge of the world. Each fixed
 * step advances one clock shared by the waves; a wave whose start has come is announced through
 * king, then sends its enemies a period apart until its count is reached. create_enemy builds and
 * places each one, and ground_pos repeats its placement sum for a given unit.
 */
#include "game/enemy_spawner.hpp"

#include <algorithm>

#include "contracts/info.hpp"
#include "contracts/item_type.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "game/king.hpp"
#include "weapons/sword.hpp"

namespace game {

void enemy_spawner::on_create() { local() = engine::handle<enemy_spawner>(this); }

void enemy_spawner::on_start() {
    engine::vec3 p = owner().position();
    // The placed x is replaced outright, while the placed y is kept and only shifted.
    p.x = info::world_rect().max().x + offset.x;
    p.y += offset.y;
    owner().set_position(p);
}

namespace {

std::string unit_path(enemy_name e) { return "units/" + name_of(e); }

}  // namespace

void enemy_spawner::read_ahead(const wave_list& waves) {
    std::vector<std::string> paths;
    for (const auto& w : waves)
        if (w && w->name != enemy_name::none) paths.push_back(unit_path(w->name));
    engine::assets::read_ahead(paths);
}

void enemy_spawner::reset_timer() {
    in_timer = 0;
    for (auto& w : waves) {
        w->counter = 0;
        w->timer = 0;
    }
}

void enemy_spawner::on_fixed_update() {
    float dt = static_cast<float>(engine::time::delta());
    in_timer += dt;
    // The list is held for the whole pass: a wave's announcement may start another level.
    wave_list running = waves;
    for (auto& w : running) {
        if (w->counter >= w->count) continue;
        w->timer = std::max(0.0f, w->timer - dt);
        bool may_run =
            w->wait_after_offset ? in_timer >= w->offset + w->period : in_timer >= w->offset;
        if (!may_run) continue;
        if (!w->hasStarted) {
            const std::string& kind = name_of(w->name);
            std::shared_ptr<itemType> item;
            for (auto& it : king::items())
                if (it->name == kind) {
                    item = it;
                    break;
                }
            king::showNewUnit(item.get());
            w->hasStarted = true;
        }
        // After reset_timer the timer is 0, so the first enemy comes as soon as the wave may run.
        // With period 1 and a step of 0.25 the timer then goes 0.75, 0.5, 0.25, 0, and the fourth
        // step releases the next.
        if (w->timer < dt) {
            // Counted before creation, so a unit that cannot be made still uses up its place in
            // the wave.
            w->counter += 1;
            w->timer = w->period;
            create_enemy(*w);
        }
    }
}

unit_contract* enemy_spawner::create_enemy(const wave& e) {
    std::string path = unit_path(e.name);
    auto asset = engine::assets::exists(path) ? engine::assets::load_prefab(path) : nullptr;
    if (!asset) {
        engine::log::error("no " + path, this);
        return nullptr;
    }
    engine::object& made = engine::instantiate(*asset);
    unit_contract* u = made.get_component<unit_contract>();
    if (!u) {
        engine::log::error("no unit in " + path, this);
        return nullptr;
    }
    bounds b = u->world_bounds();
    engine::vec3 pivot = made.position() - b.center;
    engine::vec3 spot = owner().position();
    if (u->space_layer() == 1) {
        // A layer 1 unit starts at a random child; with no children the spawner's own position
        // stands.
        int n = owner().child_count();
        if (n > 0)
            spot = owner().child(engine::random::range(0, n))->position();
        else
            engine::log::error("no spawn in " + owner().name(), this);
    }
    // The centre of the bounds lands at spot plus extents, wherever the prefab's pivot lies: with
    // the centre 1 above the pivot and extents of 1, the height is spot + 1 - 1.
    made.set_position(spot + b.extents + pivot);
    // A sword keeps its authored reach.
    if (float* range = u->attack_range();
        range && !u->is_force_mele() && !made.get_component<sword>())
        *range = engine::random::range(*range * (1 - range_def), *range);
    if (e.ultra != ultraType::none) {
        // Stays empty when no entry matches, and set_ultra is still called with it.
        std::optional<ultraUnitProp> chosen;
        for (const auto& entry : info::i().ultras)
            if (entry.type == e.ultra) {
                chosen = entry;
                break;
            }
        u->set_ultra(std::move(chosen));
    }
    return u;
}

engine::vec2 enemy_spawner::ground_pos(const unit_contract& u) {
    // With no spawner alive the position is counted from the origin.
    enemy_spawner* s = local().get();
    engine::vec3 base = s ? s->owner().position() : engine::vec3{};
    bounds b = u.world_bounds();
    engine::vec3 p = base + b.extents + (u.owner().position() - b.center);
    return p.xy();
}

}  // namespace game
