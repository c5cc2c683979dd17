#include "game/autoplay_judge.hpp"

#include <algorithm>
#include <cctype>

#include "game/autoplay.hpp"

namespace game {

namespace {

bool has_text(const seen_screen& s, const std::string& what) {
    return std::any_of(s.texts.begin(), s.texts.end(),
                       [&](const seen_mark& t) { return t.what == what; });
}

// The enabled button of that name drawn on top of the others (a box over a screen).
const seen_button* top_button(const seen_screen& s, const std::string& name) {
    const seen_button* top = nullptr;
    // Disabled buttons are skipped, which is how autoplay::next_action withholds a fruitless
    // button before asking again. Between two drawn equally high the earlier one stays.
    for (const seen_button& b : s.buttons)
        if (b.enabled && b.name == name && (!top || b.drawn > top->drawn)) top = &b;
    return top;
}

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

screen_action tap(const seen_button* b, std::string why) {
    // A missing button turns into a wait, so callers may pass the result of top_button without
    // testing it.
    if (!b) return {screen_action::kind::wait, nullptr, {}, {}, "nothing to tap for " + why};
    return {screen_action::kind::tap, b, {}, {}, std::move(why)};
}

screen_action tap(const seen_screen& s, const std::string& name, std::string why) {
    return tap(top_button(s, name), std::move(why));
}

screen_action wait(std::string why) {
    return {screen_action::kind::wait, nullptr, {}, {}, std::move(why)};
}

// The number by a coin lowest on the screen: the price on a box, under the gold at the top.
std::optional<int> price_on_box(const seen_screen& s) {
    std::optional<int> price;
    float lowest = 1e9f;
    for (const seen_mark& coin : s.pictures) {
        if (coin.what != "coin") continue;
        // A reading with this one coin but all the texts makes gold_shown answer for this coin
        // alone. Smaller y is lower: with 1200 by a coin at y 650 and 400 by one at y 300, the
        // price is 400. Without a number by any coin the result is empty.
        seen_screen near_coin;
        near_coin.pictures = {coin};
        near_coin.texts = s.texts;
        if (auto n = gold_shown(near_coin); n && coin.area.centre().y < lowest) {
            lowest = coin.area.centre().y;
            price = n;
        }
    }
    return price;
}

}  // namespace

ware ware_of(const std::string& shown_name) {
    // The match is on part of the name and bow is tried first, so a name holding both "bow" and
    // "keep" counts as a bow. Wares that fall to other are not bought.
    if (contains(shown_name, "bow")) return ware::bow;
    for (const char* w : {"keep", "fort", "castle"})
        if (contains(shown_name, w)) return ware::castle;
    return ware::other;
}

std::vector<seen_tile> read_tiles(const seen_screen& s) {
    std::vector<seen_tile> out;
    for (const seen_button& b : s.buttons) {
        // A card is a button with no label of its own and words drawn over it.
        if (!b.name.empty() || b.texts.empty()) continue;
        seen_tile t;
        // The tile points into s.buttons, so the tiles are valid only as long as the reading they
        // came from.
        t.button = &b;
        for (const std::string& text : b.texts) {
            // The order of these tests sorts the words: a plain number is the price, "lvl 7" sets
            // opens_at to 7, and the first word left that is no button label becomes the name.
            if (auto n = as_number(text)) {
                t.price = n;
            } else if (text.rfind("lvl ", 0) == 0 && as_number(text.substr(4))) {
                t.opens_at = *as_number(text.substr(4));
            } else if (text == "soon") {
                t.soon = true;
            } else if (text != "select" && text != "upgrade" && text != "leave" && t.name.empty()) {
                t.name = text;
            }
        }
        t.locked = b.shows("lock");
        t.selected = b.shows("mark_selected");
        // A selected card counts as owned even without the owned mark.
        t.owned = t.selected || b.shows("mark_owned");
        out.push_back(std::move(t));
    }
    return out;
}

int autoplay_judge::paid_for(ware w) const {
    auto it = paid_.find(w);
    // Zero for a ware not bought yet makes any positive price count as a step up.
    return it == paid_.end() ? 0 : it->second;
}

bool autoplay_judge::has_business(const seen_screen& s) {
    place p = where(s);
    // In these two places use_screens leaves the player to the battle.
    return p != place::battle && p != place::other;
}

autoplay_judge::place autoplay_judge::where(const seen_screen& s) {
    // The order decides, since a reading can hold what lies under a box as well. The buy box is
    // tested before the market it opens over, and the level list before the plain box, because
    // both have a "close" button.
    if (has_text(s, "advertisement")) return place::ad;
    if (top_button(s, "ok")) return place::viewer;
    if (top_button(s, "buy") && top_button(s, "cancel")) return place::buy;
    if (top_button(s, "later") || top_button(s, "great")) return place::upgrade;
    if (has_text(s, "market")) return place::market;
    if (top_button(s, "resume")) return place::paused;
    if (has_text(s, "the castle has fallen")) return place::lose;
    if (has_text(s, "victory")) return place::win;
    if (top_button(s, "play")) return place::menu;
    if (has_text(s, "levels") && top_button(s, "close")) return place::levels;
    if (top_button(s, "close")) return place::box;  // the enemy list, the settings
    if (top_button(s, "pause")) return place::battle;
    return place::other;
}

// Worth a look at the market: never looked yet, or the gold now buys what it saw there.
bool autoplay_judge::wants_market(int gold) const {
    // Set when the shop is tapped and cleared by after_result, so closing the market does not lead
    // straight back into it.
    if (shopped_since_result_) return false;
    // A castle is paid for but not yet taken up, which needs another visit whatever the gold.
    if (!selecting_.empty()) return true;
    if (!market_seen_) return gold > 0;
    for (const auto& [name, price] : prices_seen_) {
        ware w = ware_of(name);
        if (w != ware::other && price > paid_for(w) && price <= gold) return true;
    }
    // The price must be known here, since may_upgrade also accepts an unknown one and would send
    // the player back for nothing certain.
    if (upgrade_price_ && may_upgrade(gold)) return true;
    // A locked card said at which level it opens: with that level open, it looks again.
    for (const auto& [name, level] : opens_at_)
        if (level <= highest_won_ + 1) return true;
    return false;
}

screen_action autoplay_judge::choose(const seen_screen& s) {
    place here = where(s);
    // Gold that cannot be read counts as none, which holds back spending.
    int gold = gold_shown(s).value_or(0);

    switch (here) {
        case place::ad:
            // A rewarded video pays only when it has run: its skip button is never pressed.
            if (auto* b = top_button(s, "close ad")) return tap(b, "close the ad");
            return wait("the ad runs");
        case place::viewer:
            return tap(s, "ok", "a new enemy kind was shown");
        case place::buy: {
            std::optional<int> price = price_on_box(s);
            // The price is read again from the box, and an unreadable one leads to cancel. buying_
            // stays set after the tap, because in_market needs it to recognise the card once
            // owned.
            if (price && *price <= gold && !buying_.empty()) return tap(s, "buy", "buy " + buying_);
            buying_.clear();
            return tap(s, "cancel", "not this one");
        }
        case place::upgrade: {
            // The last step done shows no upgrade button and "great" to close.
            if (has_text(s, "completed") || !top_button(s, "upgrade")) {
                // Holds until in_market sees a newly bought bow, and keeps may_upgrade false
                // meanwhile.
                bow_maxed_ = true;
                upgrade_price_.reset();
                upgrading_ = false;
                return tap(top_button(s, "great") ? top_button(s, "great") : top_button(s, "later"),
                           "fully upgraded");
            }
            // Stored even when the step is not paid for, so wants_market can tell later when the
            // gold has caught up.
            upgrade_price_ = price_on_box(s);
            if (upgrading_ && upgrade_price_ && *upgrade_price_ <= gold) {
                // Cleared with the tap, so one visit pays for one step: with 500 gold and a price
                // of 300 this reading taps "upgrade", and the next finds the flag down, stores the
                // new price and closes the panel with "later".
                upgrading_ = false;
                upgrade_done_this_visit_ = true;
                ++upgrades_since_purchase_;
                return tap(s, "upgrade", "upgrade the bow");
            }
            upgrading_ = false;
            return tap(s, "later", "the upgrade costs more than the gold");
        }
        case place::market:
            return in_market(s, gold);
        case place::paused:
            return tap(s, "resume", "back to the battle");
        case place::win:
            return on_win(s, gold);
        case place::lose:
            return on_lose(s, gold);
        case place::menu:
            return on_menu(s, gold);
        case place::levels:
            return on_levels(s, gold);
        case place::box:
            return tap(s, "close", "nothing to do here");
        case place::battle:
        case place::other:
            break;
    }
    return {};
}

screen_action autoplay_judge::in_market(const seen_screen& s, int gold) {
    market_seen_ = true;
    std::vector<seen_tile> tiles = read_tiles(s);
    for (const seen_tile& t : tiles) {
        if (t.price) prices_seen_[t.name] = *t.price;
        if (t.owned) prices_seen_.erase(t.name);
        if (t.opens_at > 0 && ware_of(t.name) != ware::other)
            opens_at_[t.name] = t.opens_at;
        else
            opens_at_.erase(t.name);
    }
    // A purchase that went through shows the card as owned.
    if (!buying_.empty())
        for (const seen_tile& t : tiles)
            if (t.name == buying_ && t.owned) {
                ware w = ware_of(buying_);
                paid_[w] = std::max(paid_for(w), buying_price_);
                // A bow is taken up as it is bought; a castle waits to be chosen.
                if (w == ware::castle && !t.selected) selecting_ = buying_;
                if (w == ware::bow) {
                    upgrade_price_.reset();
                    bow_maxed_ = false;
                }
                upgrades_since_purchase_ = 0;
                buying_.clear();
            }
    if (!selecting_.empty()) {
        for (const seen_tile& t : tiles) {
            if (t.name != selecting_) continue;
            if (t.selected) {
                selecting_.clear();
                break;
            }
            if (auto* b = top_button(s, "select"); b && t.button->area.contains(b->centre()))
                return tap(b, "take up " + selecting_);
            return tap(t.button, "open the card of " + selecting_);
        }
    }
    // The best it can pay for, of all it has seen: the dearest bow or castle above what it
    // paid for its own. It is bought when its card comes into sight.
    std::string best;
    int best_price = 0;
    for (const auto& [name, price] : prices_seen_) {
        ware w = ware_of(name);
        if (w == ware::other || price > gold || price <= paid_for(w)) continue;
        if (price > best_price) {
            best = name;
            best_price = price;
        }
    }
    for (const seen_tile& t : tiles)
        if (!best.empty() && t.name == best && t.price && !t.locked && !t.owned) {
            buying_ = best;
            buying_price_ = *t.price;
            return tap(t.button, "buy " + best + " for " + std::to_string(buying_price_));
        }
    // Then the bow it holds, one step when the gold allows.
    if (!upgrade_done_this_visit_ && may_upgrade(gold))
        for (const seen_tile& t : tiles) {
            if (ware_of(t.name) != ware::bow || !t.selected) continue;
            if (auto* b = top_button(s, "upgrade"); b && t.button->area.contains(b->centre())) {
                upgrading_ = true;
                return tap(b, "look at the upgrade of " + t.name);
            }
            return tap(t.button, "open the card of " + t.name);
        }
    // The cards run on past the edges: back to the first, then along to the last.
    constexpr int max_swipes = 20;
    std::string view;
    for (const seen_tile& t : tiles) view += t.name + ";";
    bool moved = swipes_ == 0 || view != view_before_swipe_;
    if (sweep_ == sweep::to_start && (!moved || swipes_ >= max_swipes)) {
        sweep_ = sweep::along;
        swipes_ = 0;
        moved = true;
    }
    if (sweep_ == sweep::along && (!moved || swipes_ >= max_swipes)) sweep_ = sweep::done;
    if (sweep_ != sweep::done && !tiles.empty()) {
        view_before_swipe_ = view;
        ++swipes_;
        float left = tiles.front().button->area.min.x, right = left;
        float y = tiles.front().button->centre().y;
        for (const seen_tile& t : tiles) {
            left = std::min(left, t.button->area.min.x);
            right = std::max(right, t.button->area.max().x);
        }
        // Half the cards in sight at a time, so that every card is seen whole on the way.
        screen_action swipe{screen_action::kind::swipe, nullptr, {}, {}, "look along the cards"};
        bool back = sweep_ == sweep::to_start;
        float mid = (left + right) / 2, quarter = (right - left) / 4;
        swipe.from = {back ? mid - quarter : mid + quarter, y};
        swipe.to = {back ? mid + quarter : mid - quarter, y};
        return swipe;
    }
    return tap(s, "close", "done shopping");
}

screen_action autoplay_judge::on_menu(const seen_screen& s, int gold) {
    leave_for_menu_ = false;
    // A gift once a visit: a person takes it, and it is what brings the videos.
    if (!gift_taken_ && take_offers != offers::none)
        for (const seen_button& b : s.buttons)
            if (b.enabled && contains(b.name, "gift")) {
                gift_taken_ = true;
                return tap(&b, "take the gift");
            }
    if (wants_market(gold) && top_button(s, "shop")) {
        shopped_since_result_ = true;
        sweep_ = sweep::to_start;
        swipes_ = 0;
        upgrade_done_this_visit_ = false;
        return tap(s, "shop", "go shopping");
    }
    return tap(s, "levels", "choose a level");
}

screen_action autoplay_judge::on_levels(const seen_screen& s, int gold) {
    if (leave_for_menu_ || wants_market(gold)) return tap(s, "close", "to the menu");
    std::string pick = autoplay::choose_tap(s.buttons, paged_back_);
    // Remembers that the stage just left had nothing open. On the stage before, with all its
    // levels open, choose_tap would otherwise page right again and go back and forth; with the
    // flag it picks the highest number, which then clears it.
    if (pick == "arrow_left") paged_back_ = true;
    if (!pick.empty() && std::isdigit(static_cast<unsigned char>(pick[0]))) paged_back_ = false;
    return tap(s, pick, "play on");
}

screen_action autoplay_judge::on_win(const seen_screen& s, int gold) {
    if (!result_counted_) {
        result_counted_ = true;
        ++wins_;
        // The top bar still names the level just won.
        for (const seen_mark& t : s.texts)
            if (t.what.rfind("level ", 0) == 0)
                if (auto n = as_number(t.what.substr(6))) highest_won_ = std::max(highest_won_, *n);
        losses_in_row_ = 0;
        after_result();
        if (take_offers != offers::none)
            if (auto* b = top_button(s, "x3")) return tap(b, "triple the gold");
        if (take_offers == offers::all)
            if (auto* b = top_button(s, "x2")) return tap(b, "double the gold");
    }
    result_counted_ = false;
    // Back to the menu to shop, and every third win for a look round.
    if (wants_market(gold) || wins_ % 3 == 0 || !top_button(s, "next")) {
        leave_for_menu_ = true;
        return tap(s, "levels", "leave for the menu");
    }
    return tap(s, "next", "the next level");
}

screen_action autoplay_judge::on_lose(const seen_screen& s, int gold) {
    if (!result_counted_) {
        result_counted_ = true;
        ++losses_in_row_;
        after_result();
    }
    if (losses_in_row_ >= 2 && !skip_taken_ && take_offers != offers::none)
        if (auto* b = top_button(s, "skip")) {
            skip_taken_ = true;
            return tap(b, "skip a level lost again and again");
        }
    result_counted_ = false;
    bool shop = wants_market(gold);
    if (skip_taken_ || shop) {
        std::string why = skip_taken_ ? "on past the skipped level" : "to shop";
        if (skip_taken_) losses_in_row_ = 0;
        skip_taken_ = false;
        leave_for_menu_ = shop;
        return tap(s, "levels", why);
    }
    return tap(s, "retry", "again");
}

void autoplay_judge::after_result() {
    gift_taken_ = false;
    shopped_since_result_ = false;
}

bool autoplay_judge::may_upgrade(int gold) const {
    // An unknown price passes, because the panel has to be opened once to learn it; the panel then
    // compares it with the gold. After two steps on the same bow no more are taken until another
    // purchase.
    return !bow_maxed_ && upgrades_since_purchase_ < 2 &&
           (!upgrade_price_ || *upgrade_price_ <= gold);
}

}  // namespace game
