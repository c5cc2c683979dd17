#pragma once
// A timed condition a spell puts on one unit (burning, poison, freezing, a lightning stun).
// The unit runs its triggers once every fixed step until their time is spent; while one runs
// it shows a looping effect from "se/" + its name on the unit and may tint it through one
// colouring layer of its own. A unit carries at most one trigger of a name: a second one
// only hands its time to the running one.

#include <cstdint>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace game {

class unit;

class spellTrigger {
public:
    virtual ~spellTrigger() = default;

    float time = 0;    // remaining seconds; the creator sets it
    float effect = 1;  // strength; its meaning depends on the kind

    virtual std::string name() const { return {}; }
    virtual void begin();
    virtual void finish();
    virtual void update(float) {}
    virtual void inSpell(float) {}

    unit* target() const { return target_.get(); }
    void target(unit* u) { target_ = engine::handle<unit>(u); }
    bool isCancel() const { return isCancel_; }
    bool hasBegin() const { return hasBegin_; }

    void setShownMyEffect(bool value);
    // Another trigger of the same name on the target, the first in list order.
    bool isThereAnother(spellTrigger*& s) const;
    // The same, also requiring the other to be a T.
    template <class T>
    bool isThereAnother(T*& s) const {
        spellTrigger* other = nullptr;
        s = isThereAnother(other) ? dynamic_cast<T*>(other) : nullptr;
        return s != nullptr;
    }

protected:
    void cancel() { isCancel_ = true; }
    // The trigger's own entry in its target's colouring layers; other entries may come and
    // go in between, so it is found again by owner every time.
    void addColor(engine::color c);
    void setColor(engine::color c, bool recolour);
    void removeColor();
    std::uint64_t colorOwner() const { return color_owner_; }

private:
    engine::handle<unit> target_;
    bool isCancel_ = false;
    bool hasBegin_ = false;
    std::uint64_t color_owner_ = 0;
};

}  // namespace game
