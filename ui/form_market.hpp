#pragma once
// The market: one tile per sellable item, cheapest unlocks first and the items still to come
// last. Opened afresh it shows every card closed.

#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace game {

class itemType;
class sub_marketItem;

class form_market : public form {
public:
    // Every item but the enemy kinds and the hidden ones, in the market's order; built once
    // for each game (a part of the game state).
    struct kept {
        std::vector<std::shared_ptr<itemType>> notEnemies;
    };
    static std::vector<std::shared_ptr<itemType>>& notEnemies() {
        return game::part<kept>().notEnemies;
    }
    // The action panel of the tile now open.
    engine::handle<engine::object> currentOnClickObj;
    bool inited = false;
    std::vector<engine::handle<sub_marketItem>> myItems;

    // The market's order of a catalogue.
    static std::vector<std::shared_ptr<itemType>> market_order(
        const std::vector<std::shared_ptr<itemType>>& items);

    void init() override;
    void show() override;
    void refresh() override;
};

}  // namespace game
