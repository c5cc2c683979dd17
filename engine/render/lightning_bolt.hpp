#pragma once
// A lightning bolt between two points: a jagged line that throws new jags a few times a
// second while it lives, drawn as a bright core over a wider glow. The ends are the
// positions of start_object and end_object when they are set, else the start and end
// points (in world space, or the object's local space when world_space is off).

#include <vector>

#include "engine/anim/alpha_target.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

class object;

class lightning_bolt : public drawable, public alpha_target {
public:
    vec2 start;
    vec2 end{1, 0};
    handle<object> start_object;
    handle<object> end_object;
    bool world_space = true;
    int segments = 12;
    float jag = 0.25f;  // largest sideways offset, world units
    float jags_per_second = 12;
    float width = 0.06f;
    float glow_width = 0.25f;
    engine::color color{0.9f, 0.95f, 1, 1};
    engine::color glow_color{0.5f, 0.7f, 1, 0.35f};

    // Throws a new set of jags at once.
    void rejag();
    // The bolt's current points in world space, start to end.
    std::vector<vec2> points() const;
    int jag_count() const { return jag_count_; }

    void on_enable() override;
    void on_update() override;
    // Clips fade the bolt through this; the glow fades with the core.
    void set_alpha(float a) override;
    float alpha() const override { return color.a; }

    void build(painter& p, const affine& view) override;

private:
    vec2 world_end(const handle<object>& o, vec2 point) const;
    std::vector<float> offsets_;  // sideways offset at each inner point, as a share of jag
    float since_jag_ = 0;
    int jag_count_ = 0;
};

}  // namespace engine
