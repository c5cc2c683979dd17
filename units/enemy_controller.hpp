#pragma once
// The standard enemy brain: walk toward the target, stop in range, then strike on a rhythm of
// a first delay, a wind-up, the blow and a reload. The state lives in the unit's life_state so
// spells, machines and the level flow can read what the enemy is doing.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class unit;
class unit_with_props;
class weabon;
class iweabon;

class enemy_controller : public engine::behaviour {
public:
    // Authored: load the weapon late in the wind-up, this fraction of it before the blow.
    bool use_reload_proj_at = false;
    float reload_proj_at = 0;

    engine::handle<game::unit_with_props> unit;
    float timer = 0;
    float timer_to_reload = 0;
    engine::handle<game::weabon> weabon;
    bool is_moving = false;
    float freeze = 0;
    float freezeFromSpell = 0;
    // No level may wait for an enemy the player cannot reach. An abandoned machine (its
    // worker gone) rolls on without attacking until it is in reach, then stands; so does any
    // enemy that stays out of view without coming closer or attacking for `stall_limit`.
    bool abandoned = false;
    static constexpr float stall_limit = 3;
    // Wholly inside the view, where the player can shoot it (always, without a camera).
    bool in_reach() const;

    // The weapon's target.
    game::unit* target() const;
    void target(game::unit* t);
    // The unit's life_state.
    const std::string& status() const;
    void status(const std::string& s);
    float totalFreeze() const { return freeze + freezeFromSpell; }

    virtual void move();
    virtual void reach_target();
    virtual void attack_offset();
    virtual void attack();

    void on_create() override;
    void on_start() override;
    void on_fixed_update() override;
    void on_disable() override;

protected:
    // The weapon through its load-and-fire interface; nullptr without a weapon.
    iweabon* arms() const;
    void play(const std::string& clip);
    // Counts a stun down; true while the unit stays stunned this step.
    bool stunned(float& stun, float dt);
    void animate(bool on);
    // The reload factor: below 1 stretches every wait of the cycle.
    float reload_factor() const;
    // The in-range rhythm once the first delay is set. The jumper loads at every wind-up
    // whatever is authored, and has neither the walking nor the late loading.
    void attack_cycle(float dt, bool load_on_windup, bool late_load);
    // One step along the object's right (+1) or left (-1), at the unit's speed and factor.
    void step_walk(float direction);

    // One step toward the view without attacking; standing once in reach.
    void come_into_reach();

    // Enemies reaching the wall would all stop on the same spot: one that arrives where
    // another already stands and fights walks on while the target stays in its reach, and
    // never past the front of the target's box. False once it stands.
    bool make_room(const game::unit& t);
    // Another enemy of the same target and layer stands fighting within a body's width.
    bool crowded() const;
    // That width, as a fraction of the unit's own distance box.
    static constexpr float spacing = 0.8f;

private:
    // Counts the time spent out of reach without approaching; true once that is too long.
    bool stalled(float dt);

    static const std::string empty_;
    float stalled_for_ = 0;
    bool bringing_in_ = false;
    float last_x_ = 0;
};

}  // namespace game
