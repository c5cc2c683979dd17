/*
 * Routes calls from the game to the implementation installed behind a service interface, or to a
 * null one that answers absent and warns once per operation. An accessor such as screens() fetches
 * the table from the engine's current context, and the slot there picks the installed pointer or
 * its own null object. The record of warnings already given lives in the same table. A call made
 * before its service is installed ends in the null object and is not replayed later.
 */
#include "contracts/services.hpp"

#include <set>

#include "engine/core/context.hpp"
#include "engine/log/log.hpp"

namespace game {

const char* screen_name(screen s) {
    switch (s) {
        case screen::form_main:
            return "form_main";
        case screen::form_status:
            return "form_status";
        case screen::form_levels:
            return "form_levels";
        case screen::form_win:
            return "form_win";
        case screen::form_lose:
            return "form_lose";
        case screen::form_toolTip:
            return "form_toolTip";
        case screen::form_viewer:
            return "form_viewer";
        case screen::form_market:
            return "form_market";
        case screen::form_buy:
            return "form_buy";
        case screen::form_upgrade:
            return "form_upgrade";
        case screen::form_enemy:
            return "form_enemy";
    }
    // Reached by a value cast from an int outside the enum; with no default above, a compiler that
    // checks enum switches can point out an unnamed screen.
    return "unknown screen";
}

namespace {

// What the null implementations have said so far: one warning per service and operation.
struct null_notices {
    std::set<std::string> warned;
    int logged = 0;
};

// Declared ahead because absent() needs it, while its body needs service_table, which holds the
// null classes that call absent().
null_notices& notices();

// The first call of an operation of a missing service says so; later calls stay quiet.
outcome absent(const char* service, const char* operation, std::string_view detail = {}) {
    null_notices& n = notices();
    // The detail is not part of the key: a first write of "gold" logs "no screens service: write
    // gold", and a later write of "lives" has the same key, "screens:write", and stays quiet.
    if (n.warned.insert(std::string(service) + ":" + operation).second) {
        std::string text = std::string("no ") + service + " service: " + operation;
        if (!detail.empty()) text += " " + std::string(detail);
        engine::log::warning(text);
        ++n.logged;
    }
    return outcome::absent;
}

class null_screens final : public screens_service {
public:
    // A pointer result has no room for an outcome, so the absence shows as nullptr, which
    // show_tip() tests for.
    form* find(screen s) override {
        absent("screens", "find", screen_name(s));
        return nullptr;
    }
    outcome show(screen s) override { return absent("screens", "show", screen_name(s)); }
    outcome hide(screen s) override { return absent("screens", "hide", screen_name(s)); }
    outcome write(screen, const std::string& key, const std::any&) override {
        return absent("screens", "write", key);
    }
    outcome refresh(screen s) override { return absent("screens", "refresh", screen_name(s)); }
    outcome close_window(bool) override { return absent("screens", "close window"); }
    outcome refresh_all_shown() override { return absent("screens", "refresh all shown"); }
    outcome keep_main_hidden() override { return absent("screens", "keep main hidden"); }
};

class null_ads final : public ads_service {
public:
    outcome start(const std::string&) override { return absent("ads", "start"); }
    outcome Contin_loadRewardAd() override { return absent("ads", "Contin_loadRewardAd"); }
    outcome CONT_loadInterAd() override { return absent("ads", "CONT_loadInterAd"); }
    outcome showAd() override { return absent("ads", "showAd"); }
    // The callback is neither run nor kept; answering absent leaves it to after_interstitial() to
    // run it.
    outcome interstitial_break(const std::string& where, std::function<void()>) override {
        return absent("ads", "interstitial_break", where);
    }
    outcome _showAd(const std::string& which) override { return absent("ads", "_showAd", which); }
};

class null_purchases final : public purchases_service {
public:
    outcome showNewUnit(itemType*) override { return absent("purchases", "showNewUnit"); }
};

class null_player final : public player_service {
public:
    outcome applySession(itemType&) override { return absent("player", "applySession"); }
    outcome control() override { return absent("player", "control"); }
};

class null_sound final : public sound_service {
public:
    outcome play(const std::string& name) override { return absent("sound", "play", name); }
};

class null_flow final : public flow_service {
public:
    outcome gainInstance(gain&) override { return absent("flow", "gainInstance"); }
    bool spawning() override {
        absent("flow", "spawning");
        return false;
    }
    unit_contract* create_enemy(const wave&) override {
        absent("flow", "create_enemy");
        return nullptr;
    }
    engine::vec2 ground_pos(const unit_contract&) override {
        absent("flow", "ground_pos");
        return {};
    }
};

// One slot per service: the installed implementation or the null one.
template <class Service, class Null>
struct slot {
    Null null;
    Service* installed = nullptr;
    // Chosen on each call, so an install takes effect at the next accessor call, while a reference
    // taken earlier still points at the former implementation.
    Service& get() { return installed ? *installed : null; }
};

// The services are installed once at start-up and outlive any one game, so their table is a
// part of the engine's context, not of the game state.
struct service_table {
    slot<screens_service, null_screens> screens;
    slot<ads_service, null_ads> ads;
    slot<purchases_service, null_purchases> purchases;
    slot<player_service, null_player> player;
    slot<sound_service, null_sound> sound;
    slot<flow_service, null_flow> flow;
    null_notices notices;
};

// Looked up afresh each time, so a switch of the current context switches services and notices
// together.
service_table& table() { return engine::context::current().part<service_table>(); }

null_notices& notices() { return table().notices; }

}  // namespace

namespace services {

screens_service& screens() { return table().screens.get(); }
ads_service& ads() { return table().ads.get(); }
purchases_service& purchases() { return table().purchases.get(); }
player_service& player() { return table().player.get(); }
sound_service& sound() { return table().sound.get(); }
flow_service& flow() { return table().flow.get(); }

// The pointer's static type selects the overload and so the slot; a bare nullptr would be
// ambiguous, hence the casts in reset().
void install(screens_service* s) { table().screens.installed = s; }
void install(ads_service* s) { table().ads.installed = s; }
void install(purchases_service* s) { table().purchases.installed = s; }
void install(player_service* s) { table().player.installed = s; }
void install(sound_service* s) { table().sound.installed = s; }
void install(flow_service* s) { table().flow.installed = s; }

std::vector<std::string> missing() {
    std::vector<std::string> names;
    if (!table().screens.installed) names.emplace_back("screens");
    if (!table().ads.installed) names.emplace_back("ads");
    if (!table().purchases.installed) names.emplace_back("purchases");
    if (!table().player.installed) names.emplace_back("player");
    if (!table().sound.installed) names.emplace_back("sound");
    if (!table().flow.installed) names.emplace_back("flow");
    return names;
}

std::string missing_line() {
    std::string line = "services on their null implementation:";
    std::vector<std::string> names = missing();
    if (names.empty()) return line + " none";
    // The first name follows a space and later ones a comma: with ads and sound missing, the line
    // ends in ": ads, sound".
    for (std::size_t k = 0; k < names.size(); ++k) line += (k ? ", " : " ") + names[k];
    return line;
}

// Counted since start, like the log's own counts, so the two can be set against each other.
int null_warnings() { return notices().logged; }

// The text is written before the form is shown, so the tip does not pop up with its former text.
// The outcome of the write is dropped and the caller gets that of show(). On the null service
// find() gives nullptr, so just the "find" warning can be logged.
outcome show_tip(const std::string& text) {
    screens_service& s = screens();
    if (!s.find(screen::form_toolTip)) return outcome::absent;
    s.write(screen::form_toolTip, "text", text);
    return s.show(screen::form_toolTip);
}

void after_interstitial(const std::string& where, const std::function<void()>& next) {
    // On done the service has taken over next and runs it when the ad closes, so running it here
    // too would advance twice. Both failed and absent fall through.
    if (done(ads().interstitial_break(where, next))) return;
    // Some breaks pass an empty next, and calling an empty std::function throws.
    if (next) next();
}

void reset() {
    install(static_cast<screens_service*>(nullptr));
    install(static_cast<ads_service*>(nullptr));
    install(static_cast<purchases_service*>(nullptr));
    install(static_cast<player_service*>(nullptr));
    install(static_cast<sound_service*>(nullptr));
    install(static_cast<flow_service*>(nullptr));
    // The logged count is left alone, so null_warnings() keeps growing across resets while the
    // warnings themselves can appear again.
    notices().warned.clear();
}

}  // namespace services
}  // namespace game
