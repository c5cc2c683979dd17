#pragma once
// The parts of the game that are built on their own (the screens, the ads client, the market,
// the player's set-up and control, the sound) are reached through one small
// interface each. Until the program installs a part, its service is the null one: every
// operation answers `outcome::absent`, does nothing, and logs one warning per operation the
// first time it is called ("no screens service: write gold"). `services::missing()` names the
// services still on their null implementation.
//
// Installing: `services::install(&impl)` for any of the interfaces below; the caller keeps
// ownership and installs nullptr (or calls services::reset) before destroying it. What is
// installed belongs to the engine's current context, not to a game: it stays through a new
// game state.

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace game {

class form;
class gain;
class itemType;
class unit_contract;
struct wave;

// The screens the controller drives.
enum class screen : int {
    form_main,
    form_status,
    form_levels,
    form_win,
    form_lose,
    form_toolTip,
    form_viewer,
    form_market,
    form_buy,
    form_upgrade,
    form_enemy,
};
const char* screen_name(screen s);

// What became of an operation asked of a service.
enum class outcome : int {
    done,    // it happened
    failed,  // the service is there and could not do it
    absent,  // no service is installed: nothing happened
};
inline bool done(outcome o) { return o == outcome::done; }

class screens_service {
public:
    virtual ~screens_service() = default;
    // The form of a screen kind, or nullptr.
    virtual form* find(screen s) = 0;
    virtual outcome show(screen s) = 0;
    virtual outcome hide(screen s) = 0;
    virtual outcome write(screen s, const std::string& key, const std::any& value) = 0;
    virtual outcome refresh(screen s) = 0;
    // Hides the current full window, whichever it is: with go_back, the screen it covered
    // comes back; without, nothing does and what it covered is forgotten (a level starts).
    virtual outcome close_window(bool go_back) = 0;
    // Redraws every shown form, in the order they were shown.
    virtual outcome refresh_all_shown() = 0;
    // The next hide of the window brings nothing back (a level starts).
    virtual outcome keep_main_hidden() = 0;
    // Whether the screen is on show now; without screens nothing is.
    virtual bool shown(screen) { return false; }
};

class ads_service {
public:
    virtual ~ads_service() = default;
    // Initialises the ads client with the app id and subscribes the rewarded-video handlers.
    virtual outcome start(const std::string& appID) = 0;
    virtual outcome Contin_loadRewardAd() = 0;
    virtual outcome CONT_loadInterAd() = 0;
    // Shows the interstitial if one is loaded.
    virtual outcome showAd() = 0;
    // A moment that interrupts nothing: a result panel's button was pressed and `next` brings
    // the next screen, or the main menu or the level list has just come up (`next` empty);
    // `where` says which, for the run report. Shows the interstitial if the pressure has made
    // one due and one is loaded: done, and `next` runs once the ad has closed. Otherwise
    // nothing shows and `next` has not run.
    virtual outcome interstitial_break(const std::string& where, std::function<void()> next) = 0;
    // Shows a rewarded video for the offer `which` ("gift", "bon", "ski", ...).
    virtual outcome _showAd(const std::string& which) = 0;
};

class purchases_service {
public:
    virtual ~purchases_service() = default;
    // Shows a new enemy kind to the player once (item may be nullptr: an unknown kind).
    virtual outcome showNewUnit(itemType* item) = 0;
};

class player_service {
public:
    virtual ~player_service() = default;
    // Places a castle, guard or weapon item; may throw std::exception on a set-up error.
    virtual outcome applySession(itemType& item) = 0;
    // One frame of the player's touch control of the guard's bow.
    virtual outcome control() = 0;
};

// What units ask of the level flow above them.
class flow_service {
public:
    virtual ~flow_service() = default;
    // A death that counts: gold, kills, the win or the loss.
    virtual outcome gainInstance(gain& g) = 0;
    // Whether the level has a spawner to make enemies.
    virtual bool spawning() = 0;
    // One enemy of the wave's kind from the level's spawner, placed and tuned; nullptr when
    // there is no spawner or no such unit.
    virtual unit_contract* create_enemy(const wave& w) = 0;
    // Where u stands with the lower-left corner of its bounds on the spawner.
    virtual engine::vec2 ground_pos(const unit_contract& u) = 0;
};

class sound_service {
public:
    virtual ~sound_service() = default;
    // Plays the sound named `name` once.
    virtual outcome play(const std::string& name) = 0;
};

namespace services {

screens_service& screens();
ads_service& ads();
purchases_service& purchases();
player_service& player();
sound_service& sound();
flow_service& flow();

// Puts an implementation behind its service; nullptr brings back the null one.
void install(screens_service* s);
void install(ads_service* s);
void install(purchases_service* s);
void install(player_service* s);
void install(sound_service* s);
void install(flow_service* s);

// The names of the services on their null implementation ("screens", "ads", "purchases",
// "player", "sound", "flow"), in that order.
std::vector<std::string> missing();
// One line for the log and the asset check: "services on their null implementation: ads,
// screens" or "... : none".
std::string missing_line();
// How many first-call warnings the null implementations have logged.
int null_warnings();

// Puts `text` on the tool tip and pops it up; absent when the scene has no tool tip.
outcome show_tip(const std::string& text);

// `next` after the interstitial due at this break, or at once when none shows.
void after_interstitial(const std::string& where, const std::function<void()>& next);

// Every service back to its null implementation, every first-call warning armed again.
void reset();

}  // namespace services
}  // namespace game
