/*
 * Keeps one random set of sideways offsets and stretches it between the two ends whenever points
 * are asked for. Moving ends therefore carry the same jags along, and only rejag, run on enabling
 * and then on a timer, changes the shape.
 */
#include "engine/render/lightning_bolt.hpp"

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/painter.hpp"
#include "engine/time/random.hpp"

namespace engine {

void lightning_bolt::on_enable() {
    drawable::on_enable();
    rejag();
}

void lightning_bolt::set_alpha(float a) {
    if (color.a > 0) glow_color.a *= a / color.a;
    color.a = a;
}

void lightning_bolt::on_update() {
    since_jag_ += static_cast<float>(owner_scene().clock().delta());
    // A rate of zero or less freezes the bolt, and the test also guards the division.
    if (jags_per_second > 0 && since_jag_ >= 1 / jags_per_second) rejag();
}

void lightning_bolt::rejag() {
    int n = std::max(1, segments);
    // The loop fills inner entries only, so both ends stay at zero and meet their targets exactly.
    offsets_.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    // A random walk pulled back to the line at both ends looks like a discharge, where
    // independent offsets look like noise.
    float walk = 0;
    for (int i = 1; i < n; ++i) {
        walk += random::range(-0.6f, 0.6f);
        walk = std::clamp(walk, -1.0f, 1.0f);
        float t = static_cast<float>(i) / static_cast<float>(n);
        // With 12 segments the first joint gets about 0.51 of the walk and the middle the full
        // walk.
        float taper = std::min(1.0f, 4 * t * (1 - t) + 0.2f);
        offsets_[static_cast<std::size_t>(i)] = walk * taper;
    }
    since_jag_ = 0;
    ++jag_count_;
}

vec2 lightning_bolt::world_end(const handle<object>& o, vec2 point) const {
    if (const object* target = o.get()) return target->position().xy();
    return world_space ? point : owner().transform_point(point);
}

std::vector<vec2> lightning_bolt::points() const {
    vec2 a = world_end(start_object, start), b = world_end(end_object, end);
    vec2 along = b - a, side = vec2{-along.y, along.x}.normalized();
    // Counted from the stored offsets, so a changed segments value shows at the next rejag.
    std::size_t n = offsets_.size() < 2 ? 1 : offsets_.size() - 1;
    std::vector<vec2> out;
    out.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        float off = i < offsets_.size() ? offsets_[i] * jag : 0;
        out.push_back(a + along * t + side * off);
    }
    return out;
}

void lightning_bolt::build(painter& p, const affine& view) {
    std::vector<vec2> pts = points();
    p.set_transform(view);
    p.polyline(pts, glow_width, glow_color);
    p.polyline(pts, width, color);
}

}  // namespace engine
