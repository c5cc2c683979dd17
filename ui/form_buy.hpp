#pragma once
// The buy box: the picture, name, description and price of the item the player is about to
// buy, over the shared dark backdrop.

#include <memory>

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class object;
class ui_text;
}  // namespace engine

namespace game {

class itemType;

// The controls the buy box and the viewer share, under the same child names.
struct item_card {
    engine::handle<engine::ui_text> discreptText, nameText, costText;
    engine::handle<engine::object> image;

    void find(engine::object& root);
    // The item that the controller is looking at, else the one shown before.
    static std::shared_ptr<itemType> pick(const std::shared_ptr<itemType>& shown);
};

class form_buy : public form {
public:
    std::shared_ptr<itemType> currentItem;
    item_card card;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void show() override;
    void hide() override;
    void refresh() override;
};

}  // namespace game
