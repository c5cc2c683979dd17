#pragma once
// The trigger kinds the spells put on units: a burn (and, under the name "poison", the
// poison) that wounds by its remaining time and fades its tint as it cools; a freeze that
// stops the unit and lets it thaw linearly; the stun of a lightning strike.

#include <string>

#include "engine/core/handle.hpp"
#include "units/spell_trigger.hpp"

namespace game {

class unit_with_props;

class fireSpell : public spellTrigger {
public:
    float heatingFactor = 0;  // how far inSpell may raise time per call
    float maxTime = 0;        // the most heating reaches; also the scale of the colour fade
    std::string _customName = "fire";
    int myColorIndex = -1;

    std::string name() const override { return _customName; }
    void begin() override;
    void update(float dt) override;
    void inSpell(float dt) override;
    void finish() override;

private:
    engine::color base_color() const;
};

class freezeSpell : public spellTrigger {
public:
    int myColorIndex = -1;
    float maxPeriod = 0;
    engine::handle<unit_with_props> tar;

    std::string name() const override { return "freeze"; }
    void begin() override;
    void update(float dt) override;
    void finish() override;
};

class lightSpell : public spellTrigger {
public:
    std::string name() const override { return "light"; }
    void begin() override;
    void finish() override;
};

}  // namespace game
