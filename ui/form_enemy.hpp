#pragma once
// The enemy screen: every enemy kind as a tile, the kinds still to come first and then from
// the latest to the earliest; an unlocked kind opens the viewer.

#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class object;
class ui_button;
class ui_text;
}  // namespace engine

namespace game {

class itemType;

class form_enemy : public form {
public:
    // One enemy tile.
    struct item {
        engine::handle<engine::object> tile;
        engine::handle<engine::ui_text> nameText;
        engine::handle<engine::ui_text> unlockAtText;
        engine::handle<engine::ui_button> button;
        engine::handle<engine::object> locked;
        std::shared_ptr<itemType> shown;

        void find(engine::object& o);
        void setFrom(const std::shared_ptr<itemType>& it);
    };

    // The enemy kinds in the list's order, built once for each game (a part of the game
    // state).
    struct kept {
        std::vector<std::shared_ptr<itemType>> enemies;
    };
    static std::vector<std::shared_ptr<itemType>>& enemies() { return game::part<kept>().enemies; }
    bool inited = false;
    std::vector<std::shared_ptr<item>> myItems;

    static std::vector<std::shared_ptr<itemType>> enemy_order(
        const std::vector<std::shared_ptr<itemType>>& items);

    void init() override;
    void show() override;
    void refresh() override;
};

}  // namespace game
