// The level flow of the controller: starting a level, counting kills, declaring the result.

#include <algorithm>
#include <exception>

#include "contracts/feel.hpp"
#include "contracts/gain.hpp"
#include "contracts/info.hpp"
#include "contracts/meta.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/enemy_spawner.hpp"
#include "game/king.hpp"
#include "weapons/effect_life.hpp"

namespace game {

namespace {

void show(screen s) { services::screens().show(s); }
void refresh(screen s) { services::screens().refresh(s); }

// The offer buttons carry their offer in their first text label.
void set_label(const engine::handle<engine::object>& button, const std::string& text) {
    if (engine::object* o = button.get())
        if (auto* label = o->get_component_in_children<engine::ui_text>(true)) label->text = text;
}

king* controller() { return king::local().get(); }

// Where a player sees a unit fall: its head, or the top of its box, as they were when it
// died.
engine::vec2 feel_point(const gain::death_seen& d) {
    // The head is used when its place was recorded. Otherwise the point is the top middle of the
    // box: a centre at y 2 with an extent of 0.5 gives y 2.5.
    if (d.head) return d.head->xy();
    return engine::vec2{d.box.center.x, d.box.center.y + d.box.extents.y};
}

// A null `at` creates the effect without giving it a position. A path with no asset is logged and
// skipped, so a missing effect never stops the level flow.
void create_effect(const std::string& path, const engine::vec3* at) {
    if (!engine::assets::exists(path)) {
        engine::log::error("no " + path);
        return;
    }
    if (auto p = engine::assets::load_prefab(path)) {
        if (at)
            engine::instantiate(*p, at->xy(), 0);
        else
            engine::instantiate(*p);
    }
}

void send_effect(const char* which) {
    if (engine::object* effects = king::mainEffectsObject().get())
        effects->send_message("effect", std::string(which));
}

// What is left of the castle when a result comes, for the run report.
float castle_left() {
    // A castle that is gone counts as 0, and health driven below zero by the last hit is raised to
    // 0.
    const unit_contract* c = king::currentCastle().get();
    return c ? std::max(0.0f, c->health()) : 0.0f;
}

}  // namespace

int king::promisedGold(std::string_view label) {
    int gold = 0;
    // Without a "+", find returns npos and adding 1 wraps k to 0, so the k > 0 test ends the loop
    // and the result is 0. For "+150 gift" k starts at 1, gold goes 1, 15, 150, and the space
    // stops it.
    for (std::size_t k = label.find('+') + 1; k > 0 && k < label.size(); ++k) {
        if (label[k] < '0' || label[k] > '9') break;
        gold = gold * 10 + (label[k] - '0');
    }
    return gold;
}

void king::playLevel(int i) {
    // Level 0 is accepted and opens the main menu. A number out of range returns before anything
    // of the running level is touched.
    if (i < 0 || i > maxLevels()) return;
    currentGlobalLevelID() =
        static_cast<int>(static_cast<std::uint32_t>(engine::random::next_u64()));
    enemy_spawner* spawner = enemy_spawner::local().get();
    // Emptied before the new level is loaded, so that a failed load does not leave the old level's
    // waves running.
    if (spawner) spawner->waves = {};
    currentLevelStatics() = {};
    feel::reset();
    currentLevel() = i;
    // A result still pending from the level being left belongs to that level.
    declareValue().reset();
    toDeclare() = 0;
    declaredResult().reset();

    if (engine::scene* s = engine::scene::current()) effect_life::end_level_effects(*s);
    // While this is set, a marker's on_destroy leaves the list alone. Erasing from it there would
    // invalidate the iterators of the loop below; the list is emptied in one go afterwards.
    isRemoveAllGameos() = true;
    for (auto& g : gameos())
        if (gameo* marker = g.get()) engine::destroy(marker->owner());
    gameos() = {};
    isRemoveAllGameos() = false;
    // The castle and the guard of the level being left go with it: the selected items below
    // build the new level's whole, and a castle placed while one still stands would take over
    // its damage.
    for (engine::handle<unit_contract>* standing : {&currentCastle(), &currentGuard()}) {
        if (unit_contract* u = standing->get()) u->owner_scene().destroy_now(u->owner());
        standing->reset();
    }

    currentLevelInfo() = level::load(i);
    if (currentLevelInfo()) {
        enemy_spawner::read_ahead(currentLevelInfo()->waves);
        if (spawner) {
            spawner->waves = currentLevelInfo()->waves;
            spawner->reset_timer();
        }
        // The number of kills at which gainInstance declares the win.
        currentLevelMaxEnemys() = level::getEnemiesCount(currentLevelInfo()->waves);
        currentLevelMaxTime() = level::getWavesLength(currentLevelInfo()->waves);
    }
    isGameFinish() = false;
    isPause() = false;

    // With isGame off in the menu, delcareWin and delcareLose return at once and the periodic gold
    // saving rests.
    if (i <= 0) {
        if (king* k = controller()) set_label(k->gift, giftLabel);
        currentAdName() = "gift";
        // The label and currentAdName change together, so the offer the player reads is the one
        // the name stands for.
        if (engine::random::value() < meta::obj().precentToShowGift2) {
            if (king* k = controller()) set_label(k->gift, gift2Label);
            currentAdName() = "gift2";
        }
        isGame() = false;
        show(screen::form_main);
    } else {
        isGame() = true;
        services::screens().close_window(false);
    }
    refresh(screen::form_status);
    // A level can be started from a pause, which holds the time scale at 0; without this the new
    // level would stand still.
    engine::time::set_scale(1);
    changeBackground();
    goldEarned() = 0;
    // The loop runs over a copy, so the list may change while a session is applied without
    // invalidating the iteration.
    for (auto& item : std::vector<std::shared_ptr<itemType>>(items())) {
        if (!item->selected) continue;
        try {
            applySession(*item);
        } catch (const std::exception& e) {
            // A set-up error ("never apply guard without castle") stops the remaining items.
            engine::log::error(e.what(), controller());
            break;
        }
    }
}

void king::gainInstance(gain& g) {
    // Only a pending win stops here: the guard falling in the half second before it is declared
    // cannot turn it into a loss. A pending loss lets kills go on counting, and the last one
    // needed replaces it with a win.
    if (declareValue() == true) return;
    unit_contract* u = g.unit.get();
    // The fall of the castle neither counts as a kill nor ends the level; the guard's does end it,
    // below.
    if (u && u == currentCastle().get()) return;
    const engine::vec2 at = u ? feel_point(g.death) : engine::vec2{};
    if (u && u == currentGuard().get()) {
        // Once declared, a level's result stands.
        if (!isGameFinish()) {
            // on_fixed_update counts this down and then declares the result; with steps of 0.02
            // seconds that takes about 25 of them.
            toDeclare() = 0.5f;
            declareValue() = false;
            feel::note({feel_note::kind::lost, at});
        }
    } else {
        currentKilled() = add_saturated(currentKilled(), 1);
        // A unit already gone still counts in the total and pays its gold, but has no name to be
        // counted under. The first kill of a kind creates its entry at 0.
        if (u) currentLevelStatics().killsByKind[u->owner().name()] += 1;
        setGoldGain(g.gold_on_kill);
        services::sound().play("coin");
        feel::note({feel_note::kind::kill, at, static_cast<float>(g.gold_on_kill),
                    u && g.death.head_shot});
        if (currentKilled() >= currentLevelMaxEnemys() && !isGameFinish()) {
            toDeclare() = 0.5f;
            declareValue() = true;
            feel::note({feel_note::kind::won, at});
        }
        if (u && g.death.head_shot && g.death.head)
            create_effect("effects/headshot", &*g.death.head);
    }
    refresh(screen::form_status);
}

void king::delcareWin() {
    if (!isGame()) return;
    // The stars, the next level and the bonus are saved together or not at all.
    engine::prefs::transaction one_commit;
    isGameFinish() = true;
    declaredResult() = true;
    // Recorded before setGold adds the bonus, since the report keeps gold without it.
    results().push_back({currentLevel(), true, currentLevelStarCount(), goldEarned(), gold(),
                         castle_left(), engine::time::get().real_time()});
    adTimer() += info::i().aDS_Show_Set.win;
    recordLevelStars(currentLevel(), currentLevelStarCount());
    if (unlockedLevel() < maxLevels()) setUnlockedLevel(unlockedLevel() + 1);
    currentAdName() = "bon";
    if (engine::random::value() < meta::obj().precentToShowSkipLevel) {
        currentAdName() = "bon2";
        if (king* k = controller()) set_label(k->bonus, "x3");
    } else if (king* k = controller()) {
        set_label(k->bonus, "x2");
    }
    refresh(screen::form_status);
    if (done(services::screens().show(screen::form_win))) refresh(screen::form_win);
    // Without level info the bonus is 0, but the call still saves the gold of kills, which until
    // then may be only in memory. The sum stops at the int maximum.
    setGold(add_saturated(gold(), currentLevelInfo() ? currentLevelInfo()->bonus : 0));
    send_effect("win");
    if (currentLevel() > 32) create_effect("effects/firew", nullptr);
    // The star count picks the sound: three stars play "stars3".
    services::sound().play("stars" + std::to_string(currentLevelStarCount()));
}

void king::delcareLose() {
    if (!isGame()) return;
    isGameFinish() = true;
    declaredResult() = false;
    results().push_back({currentLevel(), false, 0, goldEarned(), gold(), castle_left(),
                         engine::time::get().real_time()});
    adTimer() += info::i().aDS_Show_Set.lose;
    send_effect("lose");
    if (done(services::screens().show(screen::form_lose)))
        services::screens().write(screen::form_lose, "goldEarn", goldEarned());
    // The amount is unchanged; the call saves what the kills brought in since the last save.
    setGold(gold());
    king* k = controller();
    engine::object* ski = k ? k->ski.get() : nullptr;
    if (engine::random::value() < meta::obj().precentToShowSkipLevel) {
        currentAdName() = "ski";
        // The last level has no next one to skip to: with 40 levels the button shows on 39 and
        // stays hidden on 40.
        if (ski) ski->set_active(currentLevel() < maxLevels());
    } else if (ski) {
        // An earlier loss may have left the button showing.
        ski->set_active(false);
    }
    refresh(screen::form_status);
}

}  // namespace game
