/*
 * Picks a level's scenery by its third of the campaign, and each frame shifts a layer against the
 * camera's shake, then slides its children sideways in a loop.
 */
#include "game/backdrop.hpp"

#include <algorithm>
#include <array>

#include "contracts/camera_shocker.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/clock.hpp"

namespace game {

std::string_view stage_backdrop(int level, int level_count) {
    static constexpr std::array<std::string_view, 3> looks{"meadow", "siege", "wastes"};
    constexpr int stages = static_cast<int>(looks.size());
    // Rounded up, so 10 levels give 4 a stage: 1-4, 5-8 and 9-10. The floor of 1 keeps the
    // division below valid when level_count is 0.
    int per = std::max(1, (level_count + stages - 1) / stages);
    int stage = std::clamp((level - 1) / per, 0, stages - 1);
    return looks[static_cast<std::size_t>(level < 1 ? 0 : stage)];
}

void backdrop_layer::on_start() { rest_ = owner().local_position(); }

void backdrop_layer::on_late_update() {
    // The layer rides on the camera, so it takes all of a shake unless moved back against it.
    engine::vec2 shake;
    if (engine::camera* cam = CameraShocker::camera().get(); cam && cam == engine::camera::main())
        shake = cam->owner().position().xy() - CameraShocker::o_origin();
    // Counted from rest_, not from the present position, so the offsets never pile up over frames.
    owner().set_local_position(engine::vec3{rest_.xy() - shake * (1 - follow), rest_.z});

    if (drift == 0 || wrap <= 0) return;
    float step = drift * static_cast<float>(engine::time::delta());
    for (int k = 0; k < owner().child_count(); ++k) {
        engine::object* c = owner().child(k);
        engine::vec3 p = c->local_position();
        p.x += step;
        // With wrap 40, a child at 20.5 goes to -19.5.
        if (p.x > wrap / 2) p.x -= wrap;
        if (p.x < -wrap / 2) p.x += wrap;
        c->set_local_position(p);
    }
}

}  // namespace game
