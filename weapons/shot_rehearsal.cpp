/*
 * Plays the listed shots in order as a coroutine, sharing one start time so that delays do not add
 * up.
 */
#include "weapons/shot_rehearsal.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "weapons/bow.hpp"

namespace game {

void shot_rehearsal::on_start() { start_routine(play()); }

engine::routine shot_rehearsal::play() {
    const double start = engine::time::now();
    // With shot.x 2 and draw_time 0.4, loading comes at 1.6 s and release at 2 s; at 1.8 s the
    // pull is half of shot.z.
    for (const engine::vec3& shot : shots) {
        while (engine::time::now() - start < shot.x - draw_time) co_await engine::next_frame();
        bow* b = owner().get_component<bow>();
        if (!b) co_return;
        b->load();
        const double drawn_from = engine::time::now();
        while (engine::time::now() - start < shot.x) {
            float k = draw_time > 0
                          ? static_cast<float>(engine::time::now() - drawn_from) / draw_time
                          : 1.0f;
            if (b->loaded()) b->when_man_aim(90 + shot.y, shot.z * std::clamp(k, 0.0f, 1.0f));
            co_await engine::next_frame();
        }
        if (b->loaded()) {
            // Frames rarely land exactly on the release time, so the full pull is set once more
            // before loosing.
            b->when_man_aim(90 + shot.y, shot.z);
            b->attack();
        }
    }
}

}  // namespace game
