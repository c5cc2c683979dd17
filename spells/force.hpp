#pragma once
// Spells that move bodies through force fields and animations in their assets, while the
// code here moves and scales them and deals the damage: the rising wind gust that strikes
// each unit once, the tornado that grinds the units near it, and the black hole that pulls
// bodies in, wounds what is inside it, shakes the camera and ends with a strong burst.

#include <any>
#include <string_view>
#include <vector>

#include "contracts/bounds.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "weapons/falloff_curve.hpp"

namespace engine {
class object;
class point_effector;
}  // namespace engine

namespace game {

struct bowConfig;
class unit;

class wind : public engine::behaviour {
public:
    engine::handle<engine::object> damagor;  // the head of the gust; it rises
    float damage = 3;
    float range = 1;
    float upSpeed = 6;
    float lifeTime = 2;
    float accel = 0;
    std::vector<engine::handle<unit>> hits;
    engine::vec2 startPosition;
    float o_range = 0;
    engine::vec3 o_localScale;
    bool wasConfiged = false;

    void config(const bowConfig& bc);
    // From the foot of the gust to its head, widened by range.
    game::bounds gust() const;

    void on_message(std::string_view name, const std::any& arg) override;
    void on_start() override;
    void on_fixed_update() override;
};

class tornado : public engine::behaviour {
public:
    float damage = 1.5f;  // per second at the centre
    float range = 3;
    engine::handle<engine::object> damagor;

    virtual void step();
    void finishAndDestroy();

    void on_start() override;
    void on_fixed_update() override;
};

class blackHole : public engine::behaviour {
public:
    float damage = 4;  // per second at distance 0
    float range = 2.8f;
    float time = 4;
    falloff_curve damage_to_distance = falloff_curve::ease_out();
    float shockFactor = 0.2f;
    engine::handle<engine::point_effector> pe;
    float timer = 0;
    float startPEForce = 0;
    float o_range = 0;
    engine::vec3 o_localScale;
    bool o_wasConfiged = false;

    void config(const bowConfig& bc);
    virtual void step();
    void finishAndDestroy();

    void on_message(std::string_view name, const std::any& arg) override;
    void on_start() override;
    void on_fixed_update() override;
};

}  // namespace game
