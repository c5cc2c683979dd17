#pragma once
// The explosion: as it starts it wounds every enemy unit within its radius (less with
// distance), gives nearby bodies one push through the force field among its children and
// removes itself a little later. It is the spell of exploding arrows and the base of thrown
// bombs. Its static reach rules decide for every spell which units it can touch.

#include <any>
#include <string>
#include <string_view>

#include "contracts/bounds.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/time/routine.hpp"
#include "weapons/falloff_curve.hpp"

namespace engine {
class object;
}

namespace game {

class unit;
struct bowConfig;

class expl : public engine::behaviour {
public:
    float damage = 8;  // at distance 0
    float radius = 2;  // from the explosion to a unit's box, world units
    falloff_curve damage_to_distance = falloff_curve::ease_out();  // over distance / radius
    float discrete_life_time = 3;
    bool wasConfiged = false;
    float o_range = 0;
    engine::vec3 o_localScale;

    // The shooter's weapon values grow the blast: spellEffect adds damage, spellTime radius.
    void config(const bowConfig& bc);
    virtual void explode();
    // A bomb removes itself after its blast; the thrown bomb answers true.
    virtual bool is_bomb() const { return false; }

    // The team and state filter of every spell: x lives, is not of the spell's own team
    // (the spell sits on the shooter's unit layer, a bomb four above its thrower's) and can be
    // reached at all.
    static bool globalCheckSpell(const engine::object& spell, const unit* x);
    // Reach of a point (the spell's position plus pivot): d is the distance to x's box, 0
    // inside it; units whose nearest point lies outside the playable view are out of reach.
    static bool globalCheckSpell2(const engine::object& transform, float range, const unit* x,
                                  float& d, engine::vec2 pivot);
    // Reach of a box: d is the gap between the two boxes, 0 when they touch or overlap.
    static bool globalCheckSpell2(const engine::object& transform, const bounds& spellBounds,
                                  float range, const unit* x, float& d);
    // Logs one line about why the box test passes or fails for x.
    static void debug(const engine::object& transform, const bounds& spellBounds, float range,
                      const unit* x);

    // The weapon record a "config" message carries: a std::shared_ptr<bowConfig>, a
    // bowConfig or a const bowConfig*; nullptr for anything else.
    static const bowConfig* config_of(const std::any& arg);

    void on_start() override;
    void on_message(std::string_view name, const std::any& arg) override;

private:
    engine::routine remove_field();
};

}  // namespace game
