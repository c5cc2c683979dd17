/*
 * Keeps the bar in step with the game along two paths. refresh reads the king's gold, level and
 * pause state and feeds them through write, which sets labels and icons and may start the gold
 * flash. on_update follows the castle's health every frame without waiting for a refresh. Both
 * work on handles that init binds by child name and, under pause and progress, by child position,
 * so renaming or reordering those scene objects unbinds them.
 */
#include "ui/form_status.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "contracts/info.hpp"
#include "contracts/results.hpp"
#include "contracts/services.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/input/input.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/button_call.hpp"
#include "ui/screen_parts.hpp"
#include "ui/ui_icon.hpp"

namespace game {

using namespace screen_parts;

namespace {

// Accepts a whole number with blanks around it: " 42 " gives 42, while "42x", a blank text or a
// number too large for an int gives nothing.
std::optional<int> parse_int(std::string s) {
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

void form_status::init() {
    engine::object& o = owner();
    market = engine::handle<engine::object>(child(o, "market"));
    goldText = label_under(child(o, "$gold"));
    levelText = label_under(child(o, "currentlvl"));
    quit = engine::handle<engine::object>(child(o, "quit"));
    if (engine::object* pause = child(o, "pause"); pause && pause->child_count() > 0) {
        pauseButton = engine::handle<engine::object>(pause->child(0));
        pauseImage =
            engine::handle<ui_icon>(pause->child(0)->get_component_in_children<ui_icon>(true));
    }
    engine::object* progress = child(o, "progress");
    progressParent = engine::handle<engine::object>(progress);
    progressText = label_under(progress);
    // The bar that fills is the second child, hence the test for more than one.
    if (progress && progress->child_count() > 1)
        progressMove =
            engine::handle<engine::ui_image>(progress->child(1)->get_component<engine::ui_image>());
    pausedPanel = engine::handle<engine::object>(child(o, "paused"));
    if (engine::object* c = child(o, "castle")) {
        castleParent = engine::handle<engine::object>(c);
        if (engine::object* f = child(*c, "fill"))
            castleFill = f->get_component<engine::ui_image>();
        if (engine::object* t = child(*c, "trail"))
            castleTrail = t->get_component<engine::ui_image>();
    }
    if (!listed()) show();
}

void form_status::write(const std::string& key, const std::any& value) {
    if (key == "gold") {
        // The value must hold an int; std::any_cast throws for any other type, so a caller can't
        // pass a float or a string here.
        int n = std::any_cast<int>(value);
        engine::ui_text* label = goldText.get();
        if (!label) return;
        // The label itself remembers the previous amount. A text that isn't a number counts as no
        // change, so the first amount written over a placeholder doesn't flash.
        int old = parse_int(label->text).value_or(n);
        label->text = std::to_string(n);
        if (old == n) return;
        // Two flashes at once would both write the label's colour. The stopped one never reaches
        // its end, so flashing stays set until the new one finishes.
        if (flashing) stop_routine(current_goldChange);
        current_goldChange = start_routine(goldChange(n > old));
    } else if (key == "level") {
        int n = std::any_cast<int>(value);
        // Level 0 blanks the label; a negative number leaves it as it was.
        if (n == 0) set_text(levelText, "");
        if (n > 0) set_text(levelText, "level " + std::to_string(n));
    } else if (key == "showPause") {
        bool on = std::any_cast<bool>(value);
        set_active(pauseButton.get(), on);
        if (ui_icon* icon = pauseImage.get()) icon->picture = info::i().pauseSprite;
        // Only switching off touches the quit button; whether it shows during play is decided by
        // the two pause keys below.
        if (!on) set_active(quit.get(), false);
    } else if (key == "pausePressed") {
        set_active(quit.get(), true);
        if (ui_icon* icon = pauseImage.get()) icon->picture = info::i().unpauseSprite;
    } else if (key == "unpausePressed") {
        set_active(quit.get(), false);
        if (ui_icon* icon = pauseImage.get()) icon->picture = info::i().pauseSprite;
    }
}

engine::routine form_status::goldChange(bool increase) {
    flashing = true;
    engine::color from = increase ? increaseColor : decreaseColor;
    float t = 0;
    // The market changes gold while the game is paused, so the flash runs on real time.
    while (t < flash_seconds) {
        // Time is added before the colour is set, so the last step can pass the end; the clamp
        // holds it at white. At 0.35 of the 0.7 seconds the label is halfway there.
        t += static_cast<float>(engine::time::get().unscaled_delta());
        if (engine::ui_text* label = goldText.get())
            label->color =
                engine::lerp(from, engine::color::white(), std::clamp(t / flash_seconds, 0.f, 1.f));
        // The label is fetched from its handle again after each wait, since it may be gone by the
        // next frame.
        co_await engine::next_frame();
    }
    if (engine::ui_text* label = goldText.get()) label->color = engine::color::white();
    flashing = false;
}

void form_status::on_update() {
    // The status bar is always shown, so it is where the back key is heard.
    if (engine::input::back_pressed()) button_call::press_back();
    const unit_contract* c = king::currentCastle().get();
    // The result and pause panels' titles sit where the bar is, so it makes way for them.
    auto& screens = services::screens();
    const engine::object* paused = pausedPanel.get();
    // The paused panel is switched by refresh, so the castle bar follows the pause state as of the
    // last refresh, while the other conditions are read anew each frame.
    const bool shown = c && king::isGame() && !screens.shown(screen::form_win) &&
                       !screens.shown(screen::form_lose) && !(paused && paused->active_self());
    set_active(castleParent.get(), shown);
    // While the bar is hidden the trail stands still and goes on from its old place when the bar
    // returns.
    if (!shown) return;
    const float h = std::clamp(c->health(), 0.0f, 1.0f);
    if (engine::ui_image* fill = castleFill.get()) {
        fill->fill_amount = h;
        // Green while it stands well, through yellow, to red near its fall.
        constexpr engine::color strong{0.36f, 0.75f, 0.23f, 1}, middle{0.95f, 0.72f, 0.15f, 1},
            weak{0.85f, 0.29f, 0.23f, 1};
        // Each half of the range is stretched to 0..1: a health of 0.75 is halfway from yellow to
        // green, 0.25 halfway from red to yellow. Both halves give yellow at 0.5, so the colour
        // doesn't jump.
        fill->color = h > 0.5f ? engine::lerp(middle, strong, (h - 0.5f) * 2)
                               : engine::lerp(weak, middle, h * 2);
    }
    if (engine::ui_image* trail = castleTrail.get()) {
        // The trail catches up with the health over about half a second of real time.
        float dt = static_cast<float>(engine::time::get().unscaled_delta());
        // A rise in health takes the trail along at once. After a loss it closes the gap at four
        // times the gap per second: from 1 towards 0.5, a frame of 0.016 s takes off 0.032. The
        // floor of 0.02 lets it arrive instead of creeping ever slower, and the outer max stops it
        // from passing the health.
        trail->fill_amount =
            trail->fill_amount <= h
                ? h
                : std::max(h,
                           trail->fill_amount - std::max(0.02f, trail->fill_amount - h) * dt * 4);
    }
}

void form_status::refresh() {
    results::outside_contacts("the status bar refreshed");
    write("gold", king::gold());
    write("level", king::currentLevel());
    bool playing = king::isGame() && !king::isGameFinish();
    // This must come before the pause keys: it puts the plain pause picture on the button, which
    // "pausePressed" then replaces when the game is paused.
    write("showPause", playing);
    // These two keys don't look at their value, so an empty one will do.
    write(king::isPause() ? "pausePressed" : "unpausePressed", std::any{});
    set_active(market.get(), playing && king::isPause());
    set_active(pausedPanel.get(), playing && king::isPause());
    set_active(progressParent.get(), king::isGame());
    // A level without an enemy count keeps the last text and fill, which also avoids a division by
    // zero. With 3 of 12 killed the text is "3/12" and the fill 0.25.
    if (king::currentLevelMaxEnemys() != 0) {
        set_text(progressText, std::to_string(king::currentKilled()) + "/" +
                                   std::to_string(king::currentLevelMaxEnemys()));
        if (engine::ui_image* fill = progressMove.get())
            fill->fill_amount = static_cast<float>(king::currentKilled()) /
                                static_cast<float>(king::currentLevelMaxEnemys());
    }
}

}  // namespace game
