#pragma once
// The viewer: one enemy kind with its picture, name, description and the gold a kill of it
// pays. It also announces a kind the first time it comes on.

#include <memory>

#include "engine/core/handle.hpp"
#include "ui/form.hpp"
#include "ui/form_buy.hpp"

namespace game {

class form_viewer : public form {
public:
    std::shared_ptr<itemType> currentItem;
    item_card card;

    // The dark backdrop under the boxes: "#UI" -> "buy panel", found once in a game and kept.
    static engine::object* backdrop();

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void show() override;
    void hide() override;
    void refresh() override;

    // The backdrop found, a part of the game state.
    struct kept {
        engine::handle<engine::object> backdrop;
    };
};

}  // namespace game
