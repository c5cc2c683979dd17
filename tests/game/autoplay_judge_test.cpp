// The built-in player's judgement between levels, on small screens written by hand: what it
// buys with the gold it reads, what it leaves, how it upgrades, and how it goes round the
// result panels and the offers.
#include "game/autoplay_judge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace {

engine::rect at(float x, float y, float w = 200, float h = 240) { return {{x, y}, {w, h}}; }

// A screen as the reader gives it, built up one thing at a time in drawing order.
struct screen_builder {
    seen_screen s;
    std::size_t order = 0;

    screen_builder& text(const std::string& what, engine::rect r) {
        s.texts.push_back({what, r});
        return *this;
    }
    screen_builder& picture(const std::string& what, engine::rect r) {
        s.pictures.push_back({what, r});
        return *this;
    }
    // The gold chip at the top of the screen.
    screen_builder& gold(int g) {
        picture("coin", {{1040, 650}, {40, 40}});
        return text(std::to_string(g), {{1090, 650}, {80, 40}});
    }
    screen_builder& button(const std::string& name, engine::rect r,
                           std::vector<std::string> texts = {},
                           std::vector<std::string> pictures = {}) {
        seen_button b;
        b.name = name;
        b.area = r;
        b.drawn = ++order;
        b.texts = std::move(texts);
        b.pictures = std::move(pictures);
        s.buttons.push_back(std::move(b));
        return *this;
    }
    // A market card: the name, and the price while it is for sale.
    screen_builder& card(int column, const std::string& name, std::vector<std::string> texts,
                         std::vector<std::string> pictures = {}) {
        texts.insert(texts.begin(), name);
        return button("", at(50.0f + 240 * column, 300), std::move(texts), std::move(pictures));
    }
    screen_builder& market(int gold_held) {
        text("market", {{60, 650}, {240, 60}});
        button("close", {{1170, 640}, {80, 80}});
        return gold(gold_held);
    }
};

std::string tapped(const screen_action& a) {
    if (a.what == screen_action::kind::swipe) return "<swipe>";
    if (a.what != screen_action::kind::tap)
        return a.what == screen_action::kind::wait ? "<wait>" : "";
    if (!a.button->name.empty()) return a.button->name;
    return a.button->texts.empty() ? "?" : a.button->texts.front();
}

seen_screen upgrade_box(int gold, const std::string& cost, bool offered) {
    screen_builder b;
    b.gold(gold).text("upgrade plain bow", {{400, 560}, {480, 60}});
    b.picture("coin", {{560, 200}, {40, 40}}).text(cost, {{610, 200}, {160, 40}});
    if (offered) b.button("upgrade", {{700, 100}, {200, 80}});
    b.button(offered ? "later" : "great", {{380, 100}, {200, 80}});
    if (!offered) b.text("completed", {{610, 200}, {160, 40}});
    return b.s;
}

seen_screen buy_box(int gold, int price) {
    screen_builder b;
    b.gold(gold).text("triple bow", {{400, 560}, {480, 60}});
    b.picture("coin", {{560, 200}, {40, 40}}).text(std::to_string(price), {{610, 200}, {90, 40}});
    return b.button("cancel", {{380, 100}, {200, 80}}).button("buy", {{700, 100}, {200, 80}}).s;
}

// Two markets: the plain bow held and the triple bow for sale at 300, with `gold` in hand.
seen_screen market_with_triple_bow(int gold, bool bought = false) {
    screen_builder b;
    b.market(gold)
        .card(0, "plain bow", {}, {bought ? "mark_owned" : "mark_selected"})
        .card(1, "green day", {"60"})
        .card(2, "fire bow", {"lvl 5"}, {"lock"});
    if (bought)
        b.card(3, "triple bow", {}, {"mark_selected"});
    else
        b.card(3, "triple bow", {"300"});
    return b.s;
}

TEST(autoplay_judge, reads_cards_and_the_gold_beside_the_coin) {
    seen_screen m = market_with_triple_bow(275);
    EXPECT_EQ(gold_shown(m), 275);
    auto tiles = read_tiles(m);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_TRUE(tiles[0].selected && tiles[0].owned);
    EXPECT_EQ(tiles[1].price, 60);
    EXPECT_TRUE(tiles[2].locked);
    EXPECT_EQ(tiles[2].opens_at, 5);
    EXPECT_FALSE(tiles[2].price);
    EXPECT_EQ(ware_of(tiles[3].name), ware::bow);
    EXPECT_EQ(ware_of("stone keep"), ware::castle);
    EXPECT_EQ(ware_of(tiles[1].name), ware::other);
}

TEST(autoplay_judge, buys_the_bow_that_costs_exactly_the_gold_it_holds) {
    autoplay_judge judge;
    EXPECT_EQ(tapped(judge.choose(market_with_triple_bow(300))), "triple bow");
    EXPECT_EQ(tapped(judge.choose(buy_box(300, 300))), "buy");
    // The card shows it owned: it is noted as paid for, and the new bow is upgraded next.
    EXPECT_EQ(tapped(judge.choose(market_with_triple_bow(0, true))), "triple bow");
    EXPECT_EQ(judge.paid_for(ware::bow), 300);
}

TEST(autoplay_judge, buys_nothing_it_cannot_pay_for_and_leaves) {
    autoplay_judge judge;
    // It looks at its bow's next step first: 80, with 50 in hand, is for later.
    EXPECT_EQ(tapped(judge.choose(market_with_triple_bow(50))), "plain bow");
    EXPECT_EQ(tapped(judge.choose(upgrade_box(50, "80", true))), "later");
    // Neither the triple bow at 300 nor the background it could pay for is bought; it looks
    // along the cards, finds nothing new and leaves.
    EXPECT_EQ(tapped(judge.choose(market_with_triple_bow(70))), "<swipe>");
    EXPECT_EQ(tapped(judge.choose(market_with_triple_bow(70))), "close");
    EXPECT_EQ(judge.paid_for(ware::bow), 0);
    // A buy box it did not ask for is cancelled.
    EXPECT_EQ(tapped(judge.choose(buy_box(500, 300))), "cancel");
}

TEST(autoplay_judge, upgrades_when_the_gold_allows_and_knows_the_last_step) {
    autoplay_judge judge;
    EXPECT_EQ(tapped(judge.choose(market_with_triple_bow(100))), "plain bow");
    // The card's panel is open over it: its upgrade button.
    screen_builder open{market_with_triple_bow(100)};
    open.order = 10;
    open.button("upgrade", {{80, 320}, {140, 60}});
    EXPECT_EQ(tapped(judge.choose(open.s)), "upgrade");
    EXPECT_EQ(tapped(judge.choose(upgrade_box(100, "80", true))), "upgrade");

    // Past the last step the box shows it completed, with no upgrade button.
    autoplay_judge done;
    done.choose(market_with_triple_bow(5000));
    EXPECT_EQ(tapped(done.choose(upgrade_box(5000, "completed", false))), "great");
    EXPECT_TRUE(done.bow_maxed());
}

// The win panel, with its bonus offer labelled `bonus` ("x2", "x3", or none when empty).
seen_screen win_panel(int gold, const std::string& bonus) {
    screen_builder b;
    b.gold(gold).text("victory", at(500, 600, 280, 60));
    if (!bonus.empty()) b.button(bonus, at(540, 200, 200, 80));
    return b.button("levels", at(300, 80, 200, 80))
        .button("retry", at(540, 80, 200, 80))
        .button("next", at(780, 80, 200, 80))
        .s;
}

seen_screen lose_panel(bool skip) {
    screen_builder b;
    b.gold(0).text("the castle has fallen", at(400, 500, 480, 60));
    if (skip) b.button("skip", at(540, 200, 200, 80));
    return b.button("levels", at(300, 80, 200, 80)).button("retry", at(780, 80, 200, 80)).s;
}

seen_screen menu_screen(int gold) {
    screen_builder b;
    return b.gold(gold)
        .button("play", at(460, 300, 360, 110))
        .button("levels", at(200, 170, 270, 90))
        .button("shop", at(500, 170, 270, 90))
        .button("+150 gift", at(860, 30, 250, 90))
        .s;
}

TEST(autoplay_judge, goes_round_the_results_and_takes_the_offers) {
    auto win = [](int gold, bool x3) { return win_panel(gold, x3 ? "x3" : ""); };
    auto lose = lose_panel;
    auto menu = menu_screen;
    struct step {
        seen_screen screen;
        std::string tap;
    };
    autoplay_judge judge;
    const std::vector<step> steps = {
        {menu(0), "+150 gift"},    // the gift first
        {menu(0), "levels"},       // nothing to spend: on to the levels
        {win(0, true), "x3"},      // the x3 bonus after a win
        {win(0, true), "next"},    // then on
        {lose(true), "retry"},     // a skip is not taken after one loss...
        {lose(true), "skip"},      // ...but after the second in a row it is
        {lose(true), "levels"},    // and the next level is chosen from the list
        {menu(150), "+150 gift"},  // back at the menu, the gift again
        {menu(150), "shop"},       // and a first look at the market
    };
    for (std::size_t k = 0; k < steps.size(); ++k)
        EXPECT_EQ(tapped(judge.choose(steps[k].screen)), steps[k].tap) << "step " << k;

    // An ad over the screen: its close button once it has run, never its skip.
    screen_builder ad;
    ad.text("advertisement", at(400, 500)).button("skip (no reward)", at(500, 100));
    EXPECT_EQ(tapped(judge.choose(ad.s)), "<wait>");
    ad.button("close ad", at(900, 100));
    EXPECT_EQ(tapped(judge.choose(ad.s)), "close ad");
}

// Every offer, or none: the gift, the bonus after a win (x2 as well as x3), the skip after two
// losses in a row.
TEST(autoplay_judge, takes_every_offer_or_none_as_it_is_told) {
    struct scene {
        std::vector<seen_screen> screens;
        std::vector<std::string> usual, all, none;  // the taps, one per screen
    };
    const std::vector<scene> scenes = {
        {{menu_screen(0)}, {"+150 gift"}, {"+150 gift"}, {"levels"}},
        {{win_panel(0, "x2")}, {"next"}, {"x2"}, {"next"}},
        {{win_panel(0, "x3")}, {"x3"}, {"x3"}, {"next"}},
        {{lose_panel(true), lose_panel(true)},
         {"retry", "skip"},
         {"retry", "skip"},
         {"retry", "retry"}},
    };
    for (offers o : {offers::usual, offers::all, offers::none})
        for (std::size_t k = 0; k < scenes.size(); ++k) {
            autoplay_judge judge;
            judge.take_offers = o;
            const scene& sc = scenes[k];
            const auto& want = o == offers::usual ? sc.usual : o == offers::all ? sc.all : sc.none;
            for (std::size_t i = 0; i < sc.screens.size(); ++i)
                EXPECT_EQ(tapped(judge.choose(sc.screens[i])), want[i])
                    << "scene " << k << ", screen " << i << ", offers " << static_cast<int>(o);
        }
}

}  // namespace
