#pragma once
// What a player reads without reading: the damage of every hit rising from where the arrow
// struck (head shots bigger, in red, with a "!"), "+N" gold rising from every kill (kills that
// come together in one place, as a spell's or a volley's, add up in one number), a
// "HEAD SHOT!" that holds still on screen for a moment with a short slow motion, and at the
// level's deciding death "Victory!" with fireworks or "Defeat" until the result panel comes.
//
// It takes the notes the rules leave (contracts/feel.hpp) once a frame. The rising texts are
// a fixed set of world texts, made once and reused oldest first, so a busy level makes no
// objects. The slow motion only ever lowers the time scale from 1 and only gives back 1 when
// the scale is still its own: a pause or a box that stops time always wins. It counts real
// time, which headless runs step by a constant frame, so a seed still repeats a run.

#include <array>
#include <string>
#include <vector>

#include "contracts/feel.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class object;
class world_text;
}  // namespace engine

namespace game {

class feedback : public engine::behaviour {
public:
    static constexpr int rising_texts = 24;
    static constexpr float head_shot_slow = 0.4f;          // time scale
    static constexpr float head_shot_slow_seconds = 0.4f;  // real time
    static constexpr float head_shot_rest = 4.0f;          // real seconds before the next one
    static constexpr float banner_seconds = 1.2f;
    // A kill's gold joins a gold text risen from this near, this soon after its last kill.
    static constexpr float gold_join_reach = 2.5f;     // world units
    static constexpr float gold_join_seconds = 0.35f;  // real time

    // One rising text.
    struct rising {
        engine::handle<engine::world_text> text;
        engine::vec2 from;
        float rise = 1.5f;  // world units per second
        float age = 0, life = 0;
        engine::color color;
        int gold = 0;         // the gold it shows, 0 for a damage number
        float joined_at = 0;  // its age at the last kill it took in
    };

    const std::array<rising, rising_texts>& texts() const { return texts_; }

    void on_start() override;
    void on_update() override;

private:
    void take(const feel_note& n);
    rising& next_text();
    rising& say(engine::vec2 at, const std::string& text, float size, engine::color c, float life,
                float rise);
    void say_gold(engine::vec2 at, int gold);
    // Shows a banner with a pop; step_banner holds it, then fades it over its last moment.
    void banner(const engine::handle<engine::object>& b);
    void slow_down(float scale, float seconds);
    void step_slow(float dt);
    void step_banner(engine::handle<engine::object>& b, float& left, float dt);

    std::array<rising, rising_texts> texts_;
    std::size_t next_ = 0;
    std::vector<feel_note> notes_;
    engine::handle<engine::object> head_banner_, win_banner_, lose_banner_, result_banner_;
    float head_left_ = 0, result_left_ = 0;
    float slow_left_ = 0, slow_rest_ = 0;
    double slow_scale_ = 1;
    unsigned jitter_ = 0;
};

}  // namespace game
