#pragma once
// One tile of the market: the item's picture, name and price or lock, a marker when owned,
// and an action panel with the select and upgrade buttons for owned items.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class object;
class ui_button;
class ui_image;
class ui_text;
}  // namespace engine

namespace game {

class itemType;

class sub_marketItem : public engine::behaviour {
public:
    std::shared_ptr<itemType> m_item;

    engine::handle<engine::ui_image> back;
    engine::handle<engine::ui_button> mainButton;
    engine::handle<engine::object> onClickObj;
    engine::handle<engine::ui_button> selectButton;
    engine::handle<engine::ui_button> upgradeButton;
    engine::handle<engine::ui_text> nameText;
    engine::handle<engine::ui_text> unlockAtText;
    engine::handle<engine::object> image;
    engine::handle<engine::object> locked;
    engine::handle<engine::object> selected;
    engine::handle<engine::ui_text> costText;

    engine::ui_button* button() const;

    // Finds the controls and wires the buttons; safe to call again.
    void find_controls();
    // Shows the item as its status has it.
    void setFrom(const std::shared_ptr<itemType>& item);

    void _click();
    void _select();
    void _upgrade();

    void on_create() override { find_controls(); }

private:
    bool wired_ = false;
};

}  // namespace game
