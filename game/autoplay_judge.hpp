#pragma once
// The built-in player's judgement between levels. It reads only what is on screen (buttons,
// the words and numbers on them and beside the coins, the lock and selection marks) and
// remembers what it has seen there, as a person does: the prices in the market, what it paid
// for its bow and castle, how far its bow is upgraded. From that it decides the next tap:
// close an ad, take the gift on the menu, the x3 bonus after a win, a skip after repeated
// losses, shop when the gold it holds buys something better, and otherwise play on.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/screen_reader.hpp"

namespace game {

// One market card as read off the screen.
struct seen_tile {
    const seen_button* button = nullptr;
    std::string name;          // the item's shown name, lower case
    std::optional<int> price;  // shown only while it is for sale
    int opens_at = 0;          // "lvl N" on a locked card
    bool locked = false, soon = false, owned = false, selected = false;
};

std::vector<seen_tile> read_tiles(const seen_screen& s);

// What a card's name says it is, as a player guesses it.
enum class ware { other, bow, castle };
ware ware_of(const std::string& shown_name);

struct screen_action {
    enum class kind { none, wait, tap, swipe };
    kind what = kind::none;     // none: nothing on screen asks for a tap (play on)
    const seen_button* button;  // for a tap
    engine::vec2 from, to;      // for a swipe, canvas units
    std::string why;
};

// Which rewarded offers the player takes: as a person usually does (the gift on each visit
// to the menu, an x3 after a win, a skip after two losses in a row), every one of them (the
// x2 after a win too), or none at all.
enum class offers { usual, all, none };

class autoplay_judge {
public:
    offers take_offers = offers::usual;

    // The next thing to do on this screen. Deterministic: the same screens in the same order
    // give the same taps.
    screen_action choose(const seen_screen& s);
    // Whether this screen asks for the player's hands at all (the battle alone does not).
    static bool has_business(const seen_screen& s);

    // What it has noted, for tests: the prices it paid by ware, the upgrade it saw next for
    // its bow (empty when it saw the last step done).
    int paid_for(ware w) const;
    bool bow_maxed() const { return bow_maxed_; }

private:
    enum class place {
        other,
        ad,
        viewer,
        buy,
        upgrade,
        market,
        menu,
        levels,
        win,
        lose,
        paused,
        box,
        battle
    };
    static place where(const seen_screen& s);
    bool wants_market(int gold) const;
    screen_action in_market(const seen_screen& s, int gold);
    screen_action on_menu(const seen_screen& s, int gold);
    screen_action on_levels(const seen_screen& s, int gold);
    screen_action on_win(const seen_screen& s, int gold);
    screen_action on_lose(const seen_screen& s, int gold);
    void after_result();
    bool may_upgrade(int gold) const;

    // Market memory: the price of every card it saw for sale, and what it bought.
    std::map<std::string, int> prices_seen_;
    std::map<ware, int> paid_;
    bool market_seen_ = false;
    // A visit looks along the whole row of cards: back to the first, then on to the last.
    enum class sweep { to_start, along, done };
    sweep sweep_ = sweep::along;
    int swipes_ = 0;
    std::string view_before_swipe_;  // the cards in sight before the last swipe
    std::string buying_;             // the card it asked to buy
    int buying_price_ = 0;           // and the price the card showed
    std::string selecting_;          // a bought card still to select
    bool upgrading_ = false;         // it opened its bow's card to upgrade
    std::optional<int> upgrade_price_;
    bool bow_maxed_ = false;
    bool upgrade_done_this_visit_ = false;
    int upgrades_since_purchase_ = 0;
    // Around the levels.
    bool gift_taken_ = false;
    bool bonus_taken_ = false;
    int wins_ = 0;
    int highest_won_ = 0;                  // as the top bar named it on the win panel
    std::map<std::string, int> opens_at_;  // locked bows and castles, by the level they open
    int losses_in_row_ = 0;
    bool skip_taken_ = false;
    bool leave_for_menu_ = false;  // on the way to the market (or a look at the menu)
    bool result_counted_ = false;  // the result panel in sight has been counted
    bool shopped_since_result_ = false;
    bool paged_back_ = false;  // the level list was paged back from a stage with nothing open
};

}  // namespace game
