#pragma once
// The bow's projectile. Made from "weabons/arrow", nocked on the draw hand, prepared with the
// shooter's damage, ability and layer and turned into its place in the fan; once the bow has
// loosed it, it only reacts to contacts: it wounds units (double on the head), shows blood or
// a spark, makes the spell of its ability where it struck, plays its impact sound once and
// sticks into what it hit at the angle it arrived. A "strike" arrow passes through several
// units before it sticks.
//
// The asset it relies on: the root carries this component and a meta_pivot; its parts are
// found once when it is made (arrow_shape.hpp), the shaft and the head part each with a rigid
// body; the tip's collider object is named "head". A trigger on the head part reports its
// contacts to this component. Forward is the arrow's local up.

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/time/routine.hpp"
#include "units/trigger_receiver.hpp"

namespace engine {
class object;
class rigidbody;
class sprite;
}  // namespace engine

namespace game {

class unit;
class trigger;
struct bowConfig;

// Something the player has loosed.
class icoming_projectile {
public:
    virtual ~icoming_projectile() = default;
    virtual engine::object& scene_object() = 0;
    virtual engine::object& placement() = 0;
    virtual float local_length() const = 0;
};

class arrow : public engine::behaviour, public icoming_projectile, public trigger_receiver {
public:
    // Seconds the fan turn takes.
    static constexpr float turn_time = 0.5f;

    // Distinct units a strike arrow passes through before it may stick.
    int strikeMaxCount = 4;
    // The shooter's own layer; its spell is put there.
    int abilityLayer = 0;
    // The shooter's weapon values, handed to the spell with the message "config" (as this
    // std::shared_ptr<bowConfig>).
    std::shared_ptr<bowConfig> subBowConfig;
    bool playedSounds = false;
    std::vector<engine::handle<unit>> strikes;
    engine::handle<engine::object> arrowEffect;
    std::array<engine::handle<engine::rigidbody>, 2> rbs;  // shaft, head part
    float damage = 0;
    std::string ability;
    engine::handle<engine::object> headMask;
    engine::handle<engine::object> headPart;
    // One child per ability, named after it.
    engine::handle<engine::object> effects;
    std::array<engine::handle<engine::sprite>, 2> headSpriteRenderer;

    // Called once by the bow right after the arrow is made.
    void prepare(float hit_damage, const std::string& arrow_ability, int layer,
                 std::shared_ptr<bowConfig> bowc);
    // Turns the arrow by targetRotation degrees (on its hand) over turn_time seconds.
    void smoothRotate(float targetRotation);
    // One contact reported by the arrow's trigger.
    void trigger(game::trigger& c);
    void lockOff() {}
    void disable_effect_after() {}

    // Flying: loosed (its bodies simulated) and not stuck yet.
    bool flying() const;
    bool stuck() const { return stuck_; }

    engine::object& scene_object() override { return owner(); }
    engine::object& placement() override { return owner(); }
    float local_length() const override { return 1; }

    void on_create() override;
    void on_fixed_update() override;
    void on_destroy() override;
    void on_trigger(game::trigger& t) override { trigger(t); }

private:
    engine::routine turn(float targetRotation);
    engine::object* head_part() const;
    // Where the point is: the tip's sprite, else the tip's body.
    engine::vec2 tip_position() const;
    void impact_effect(bool on_stickman);
    void create_spell(engine::object& at);
    void impact_sound(const engine::object& struck);
    void stick(engine::object& into, engine::object& collider_object);
    void steer();
    void rewind_to_step_start();

    struct pose {
        engine::vec2 position;
        float rotation = 0;
    };
    bool stuck_ = false;
    // The ability's flags, resolved once in prepare().
    bool strike_ = false;
    bool triple_ = false;
    std::array<pose, 2> step_start_;
    // The fixed step step_start_ was taken in; none before the first flying step.
    std::optional<std::uint64_t> step_start_step_;
};

}  // namespace game
