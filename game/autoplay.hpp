#pragma once
// The built-in player. It sees what a player sees (where the living enemies are on the
// screen, whether the bow is ready) and plays through the same input as a person: a finger
// on the aiming joystick, pulled back and let go. It never calls a game rule. It aims by the
// arrow's real flight: the launch speed a pull gives, the arrow's mass and gravity, leading
// a moving target. Skill 0 never shoots; skill 1 aims true and reacts at once.
// Around the levels it reads the screen and taps as a person would (autoplay_judge decides):
// the level list from the main menu, the highest open level, next after a win, retry after a
// loss, the market when its gold buys something better, the ad offers.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "game/autoplay_judge.hpp"
#include "game/screen_reader.hpp"

namespace engine {
class scene;
}

namespace game {

class autoplay : public engine::behaviour {
public:
    float skill = 0.8f;
    offers take_offers = offers::usual;  // which rewarded offers it takes

    void on_update() override;

    // What the player taps on a screen showing these buttons; empty for none (play on).
    // `paged_back`: the level list was paged back from a stage with nothing open.
    static std::string choose_tap(const std::vector<seen_button>& seen, bool paged_back = false);

    // The deflection that sends an arrow from `from` through `to` at full draw, or the best
    // long shot when `to` is out of reach. Exposed for tests.
    static engine::vec2 aim_for(engine::vec2 from, engine::vec2 to, float launch_speed,
                                float gravity);

    // Whether the reload bar over the archer says the bow is ready, read as a person reads
    // it: out of sight, or full and on its way out. The bar also hides for the frame a shot
    // empties it; the pause after each shot is longer than that.
    static bool reload_shown_ready(const engine::scene& s);

private:
    enum class state { waiting, drawing };
    bool pick_target(engine::vec2& where, engine::vec2& velocity);
    bool use_screens();
    screen_action next_action(seen_screen& seen);
    state state_ = state::waiting;
    float wait_ = 0.5f;
    int frames_drawn_ = 0;
    engine::vec2 finger_;
    float angle_error_ = 0;
    std::map<const void*, engine::vec2> last_seen_;
    const void* target_ = nullptr;           // the enemy the aim follows
    std::map<const void*, double> covered_;  // enemies with an arrow on its way, until when
    bool tapping_ = false;
    engine::vec2 tap_at_;
    int swipe_frame_ = -1;  // frames into a swipe, -1 when none runs
    engine::vec2 swipe_from_, swipe_to_;
    float menu_wait_ = 0.6f;  // real seconds before the next tap
    screen_memo screen_;      // what it last read off the screen
    // In a battle it glances at the screen every few frames for a panel that came up; its
    // eyes are on the enemies in between.
    int glance_in_ = 0;
    autoplay_judge judge_;
    // A tap that changed nothing on the screen is noticed: after a few, that button is left
    // alone on that screen and something else is tried.
    std::string last_screen_, last_tap_;
    int same_taps_ = 0;
    std::map<std::string, std::set<std::string>> fruitless_;
};

}  // namespace game
