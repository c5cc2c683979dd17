#pragma once
// The player's weapon, also carried by enemy archers. It hangs its visual on the stickman's
// front hand, nocks one or more arrows on the draw hand when loaded, bends the archer's arms,
// head and string while aiming and looses the arrows with an impulse proportional to the
// pull.
//
// How a release maps the aiming joystick to the launch (for anyone who aims by the flight):
//   - The touch control calls when_man_aim(90 + atan2(y, x) in degrees, |(x, y)|) with the
//     joystick deflection (x, y), |(x, y)| <= 1. The bow arm points along (x, y); the draw arm
//     points from the shoulder to info.bow_T_pivot on the bow arm, and the nocked arrows lie
//     along it, so the centre arrow points along the deflection (the fan arrows are turned
//     by +-info.bow_triple_angle from it). The arms are measured as they stood before the
//     call, so the arrow follows the aim one frame later.
//   - attack() gives the first body of each arrow an impulse along the arrow of magnitude
//     J = impulse_per_pull() x pull, pull being the last deflection length (not clamped).
//   - The arrow's two bodies are joined rigidly, so its centre of mass leaves at
//     v0 = J / arrow_flight().mass along the arrow, from where it sat on the hand, and then
//     falls with gravity x arrow_flight().gravity_scale (the world's gravity is (0, -9.81)).
//     In flight the arrow turns its point along its path by spin alone, which leaves that
//     path a plain parabola.

#include <string>
#include <vector>

#include "contracts/weabon.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class line;
class object;
}  // namespace engine

namespace game {

class arrow;
class man;

class bow : public firing_weabon, public icontrol_weabon {
public:
    // The arrow as physics flies it.
    struct flight {
        float mass = 1;           // both bodies together
        float gravity_scale = 1;  // of the head part
    };

    // Extra arrows on each side of the centre one, and arrows left out at the positive end.
    int extra = 0;
    int minusExatra = 0;
    // Kind suffix of the bow ("triple", "fire", ...): its visual, its arrows' ability and the
    // shot sound.
    std::string type;
    bool enemy_archer_behaviour = false;
    float current_pull = 0;
    float reloading_timer = 0;
    engine::handle<game::man> man;
    engine::handle<engine::object> created;
    // Rest position of the draw arm in the stickman's root.
    engine::vec3 _arm2OriginPos;
    engine::handle<engine::line> line;
    // The arrows on the string, in the order they were made.
    std::vector<engine::handle<arrow>> loaded_arrows;

    // icontrol_weabon.
    void when_man_aim(float angle, float pull) override;
    float loading_progress() const override;
    bool loaded() const override;
    // iweabon.
    void load() override;
    void attack() override;
    // The release with impulse f.
    void attack(float f);

    // The player set-up's rule for bought extra arrows: with h = bowExtra / 2 (truncated)
    // and r = |2h - bowExtra|, extra grows by max(h, r) and minusExatra by r, so a plain bow
    // with bowExtra 0, 1, 2, 3, 4 nocks 1, 2, 3, 2, 5 arrows.
    void add_bowExtra(int bowExtra);
    // The arrows one load nocks: 2 x extra - minusExatra + 1.
    int arrow_count() const { return 2 * extra - minusExatra + 1; }
    // The owner's throw force with its factor: the impulse of a full pull.
    float impulse_per_pull() const;
    // Mass and gravity scale of the arrow asset.
    static flight arrow_flight();

    void on_start() override;
    void on_disable() override;
    void on_destroy() override;

private:
    void set_up();
    void set_string_to_hand();
    engine::routine follow_string();
    void shot_sound();
    void drop_visual();

    bool set_up_ = false;
    // Where the bow arm's lower part and the draw arm's lower part rest on their parents.
    engine::vec3 armsad1_rest_, armsad2_rest_;
};

}  // namespace game
