/*
 * Builds the market's screens as JSON scene objects and starts a test game on them. The free
 * functions return object trees and item assets; start_market() hangs the trees under #UI in the
 * test scene, writes that scene, starts the game and then installs the market's screens. A test
 * therefore writes its item assets first, calls start_market() next, and only then uses the
 * accessors, which read the running forms, the item list and the preferences.
 */
#pragma once
// The market's screens in the game's test world: small trees with the child names the screens
// look up, a catalogue written per test, and the recording tool tip of the game fixture.

#include <utility>

#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/game_fixture.hpp"
#include "game/pref_keys.hpp"
#include "ui/form_buy.hpp"
#include "ui/form_enemy.hpp"
#include "ui/form_market.hpp"
#include "ui/form_screens.hpp"
#include "ui/form_upgrade.hpp"
#include "ui/form_viewer.hpp"
#include "ui/market_screens.hpp"
#include "ui/sub_market_item.hpp"

namespace game_test {

inline json node(const std::string& name, json components = json::array(),
                 json children = json::array(), bool active = true) {
    // Appended to a by-value copy, so the caller's array stays as it was and each node gets a 100
    // by 100 rect after its own components.
    components.push_back({{"type", "ui_rect"}, {"size", {100, 100}}});
    return {{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}
// The braces count: array's list, then the object, then its key and value. With one pair fewer the
// element would turn into the array ["type", "ui_text"] instead of an object.
inline json text_node(const std::string& name) {
    return node(name, json::array({{{"type", "ui_text"}}}));
}
inline json button_node(const std::string& name, json children = json::array()) {
    return node(name, json::array({{{"type", "ui_image"}}, {{"type", "ui_button"}}}),
                std::move(children));
}
// Only one tile goes under Content, yet the tests find a tile for each listed item, so this one
// acts as the pattern for the rest.
inline json scroll_of(const json& tile) {
    return node(
        "Scroll View", json::array(),
        json::array({node("Viewport", json::array(),
                          json::array({node("Content", json::array(), json::array({tile}))}))}));
}

// Both the root and the tile's onclick panel are written inactive: the market shows once _store()
// opens it, and a panel once its owned tile is clicked.
inline json market_tree() {
    json tile =
        node("tile", json::array({{{"type", "sub_marketItem"}}}),
             json::array({button_node("button"),
                          node("onclick", json::array(),
                               json::array({button_node("select", json::array({text_node("t")})),
                                            button_node("upgrade")}),
                               false),
                          text_node("name"), text_node("lock at"), node("Image"), node("lock"),
                          node("selectedImage"), text_node("cost")}));
    return node("market", json::array({{{"type", "form_market"}}}), json::array({scroll_of(tile)}),
                false);
}

// Shared by the buy box and the real viewer. The price text is one level deeper than the others, a
// cost inside a node that is also called cost.
inline json card_children() {
    return json::array({text_node("disc"), text_node("name"),
                        node("cost", json::array(), json::array({text_node("cost")})),
                        node("item")});
}

inline json upgrade_tree() {
    json rows = json::array();
    // One row more than the two contents of the upgrade test's item, so that test can see an
    // unused row being hidden.
    for (int r = 0; r < 3; ++r)
        rows.push_back(node("row", json::array(), json::array({text_node("l"), text_node("v")})));
    return node(
        "upgrade box", json::array({{{"type", "form_upgrade"}, {"formType", "mini"}}}),
        json::array({node("inspimg"), text_node("label"),
                     node("progress", json::array(),
                          json::array({node("Image (0)"),
                                       node("Image (1)", json::array({{{"type", "ui_image"}}}),
                                            json::array({text_node("p")}))})),
                     node("texts", json::array(), rows), text_node("cost"), button_node("upgrade"),
                     button_node("later", json::array({text_node("t")}))}),
        false);
}

inline json enemy_tree() {
    // Here the tile itself carries the image and the button, unlike the market tile, whose button
    // is a child.
    json tile = node("tile", json::array({{{"type", "ui_image"}}, {{"type", "ui_button"}}}),
                     json::array({text_node("Text"), text_node("selected"), node("lock")}));
    return node("enemies", json::array({{{"type", "form_enemy"}}}), json::array({scroll_of(tile)}),
                false);
}

// The item asset of a market test.
inline json market_item(const std::string& name, const std::string& group, int unlock_at, int cost,
                        json extra = json::object()) {
    // The whole item sits under the key "item". Entries of extra are copied in last, so they can
    // add keys such as default_count or replace one set here.
    json it = {{"name", name},
               {"group", group},
               {"unlock_at", unlock_at},
               {"cost", cost},
               {"shownName", name + " shown"},
               {"discreption", name + " story"}};
    for (auto& [k, v] : extra.items()) it[k] = v;
    return {{"item", it}};
}

// A weapon that every new player owns and holds.
inline json starting_weapon(const std::string& name) {
    // These two defaults make the item owned and selected with nothing saved: its tile starts with
    // the status selected, although its cost is 0 and nobody bought it.
    return market_item(name, "weabon", 1, 0, {{"default_count", 1}, {"default_selected", true}});
}

// The market's screens by class, the others as the game fixture records them.
class market_test_screens final : public game::form_screens {
public:
    // The market's own lookup goes first; only a screen it does not know, for which it gives null,
    // falls through to the recording ones.
    game::form* find(game::screen s) override {
        if (game::form* f = game::market_screens::find_own(s)) return f;
        return find_test_screen(s);
    }
    static market_test_screens& instance() {
        // One object for the whole run, so the pointer handed to services::install stays valid
        // from test to test.
        static market_test_screens one;
        return one;
    }
};

class market_world : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // The two upgrade costs are the prices of the first and second step in the upgrade test.
        // The selected colour is pure green and the other white, which the tile test tells apart
        // by their red.
        assets.write("info", {{"bowUpgradesCosts", {80, 150}},
                              {"interactableAlpha", 0.7},
                              {"selectedColor", {0, 1, 0, 1}},
                              {"nonSelectedColor", {1, 1, 1, 1}}});
    }

    // The test scene with the market's screens; `real_viewer` puts the viewer in place of the
    // recording one.
    void start_market(bool real_viewer = false) {
        json scene_json = test_scene();
        for (auto& o : scene_json["objects"])
            if (o["name"] == "#UI") {
                json& kids = o["children"];
                // Replaces a child by position, so it relies on the viewer being the seventh child
                // of #UI in test_scene(). The additions below go at the end and leave the earlier
                // positions alone.
                if (real_viewer)
                    kids[6] = node("viewer", json::array({{{"type", "form_viewer"}}}),
                                   card_children(), false);
                kids.push_back(market_tree());
                kids.push_back(enemy_tree());
                kids.push_back(node("buy panel", json::array(), json::array(), false));
                kids.push_back(
                    node("buy box", json::array({{{"type", "form_buy"}}}), card_children(), false));
                kids.push_back(upgrade_tree());
            }
        // The edited scene has to be written before start(), or the game would come up without the
        // market's trees.
        assets.write("scenes/test", scene_json);
        start();
        // The controller finds the market's screens as the program's lookup does.
        game::services::install(&market_test_screens::instance());
        // The tool tip never closes a window or a box.
        tip().type = game::formType::status;
        game::market_screens::install();
    }

    // An unknown name fails the test but lets it run on with null, whereas tile() returns a
    // reference and so has to throw.
    std::shared_ptr<game::itemType> item(const std::string& name) {
        for (auto& it : game::king::items())
            if (it->name == name) return it;
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
    engine::prefs& store() { return engine::prefs::global(); }
    test_form& tip() { return screen(game::screen::form_toolTip); }
    // Keeps the order of writing and skips values that are not strings: any_cast on a pointer
    // gives null for another type instead of throwing.
    std::vector<std::string> tip_texts() {
        std::vector<std::string> out;
        for (auto& [k, v] : tip().writes)
            if (auto* s = std::any_cast<std::string>(&v)) out.push_back(*s);
        return out;
    }
    game::form_market& market_form() { return *game::form::getForm<game::form_market>(); }
    game::sub_marketItem& tile(const std::string& name) {
        for (auto& h : market_form().myItems)
            if (h && h->m_item && h->m_item->name == name) return *h;
        throw std::runtime_error("no tile " + name);
    }
    static std::string text(const engine::handle<engine::ui_text>& t) {
        return t ? t->text : "<none>";
    }
};

}  // namespace game_test
