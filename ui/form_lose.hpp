#pragma once
// The lose panel: the gold the lost level still paid. Its buttons stay centred under it
// whether or not the skip offer is among them.
#include <vector>

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class object;
class ui_rect;
class ui_text;
}  // namespace engine

namespace game {

class form_lose : public form {
public:
    engine::handle<engine::ui_text> earnGoldText;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void refresh() override;
    void on_late_update() override;

private:
    // The row as authored, with the skip offer at its right end.
    struct placed {
        engine::handle<engine::ui_rect> rect;
        float x = 0;
    };
    std::vector<placed> row_;
    engine::handle<engine::object> ski_;
    float ski_x_ = 0;
};

}  // namespace game
