#pragma once
// The upgrade box: how far the item the player is looking at has been upgraded, and what its
// next step costs and improves, one row per improvement.

#include <vector>

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class object;
class ui_button;
class ui_image;
class ui_text;
}  // namespace engine

namespace game {

class form_upgrade : public form {
public:
    bool inited = false;
    engine::handle<engine::object> image;
    engine::handle<engine::ui_text> label;
    engine::handle<engine::ui_image> progressPointer;
    engine::handle<engine::ui_text> progressText;
    engine::handle<engine::object> textsParent;
    engine::handle<engine::ui_text> costText;
    engine::handle<engine::ui_button> upgradeButton;
    engine::handle<engine::ui_button> laterButton;
    std::vector<engine::handle<engine::ui_text>> labelTexts;
    std::vector<engine::handle<engine::ui_text>> valuesTexts;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void show() override;
    void hide() override;
    void refresh() override;

private:
    engine::object* backdrop() const;
};

}  // namespace game
