#pragma once
// The level list: one button per level asset, paged in three stages; a level can be started
// once it is unlocked, and a level won shows the most stars it was won with. Coming up, it is
// a break for a due interstitial.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class ui_button;
class ui_scroll_view;
class ui_text;
}  // namespace engine

namespace game {

class form_levels : public form {
public:
    static constexpr int maxSelectedStages = 3;
    static const std::array<const char*, maxSelectedStages> stages;
    // The scroll positions of the stages are this far apart.
    static constexpr float stage_step = 0.33f;

    struct item {
        int target = 0;
        engine::handle<engine::ui_button> button;
        engine::handle<engine::ui_text> text;
        engine::handle<engine::object> lock;  // shown while the level is locked, if present
        // The row of stars under a level once won, and the gold star of each of its places.
        engine::handle<engine::object> stars;
        std::array<engine::handle<engine::object>, 3> gold;
    };

    int selectedStage = 0;
    bool inited = false;
    engine::handle<engine::ui_scroll_view> view;
    engine::handle<engine::ui_text> stageText;
    engine::handle<engine::ui_button> rightButton;
    engine::handle<engine::ui_button> leftButton;
    std::vector<item> levels;

    void init() override;
    void refresh() override;
    void show() override;
    void write(const std::string& key, const std::any& value) override;

    // The levels of stage `stage` when `count` levels are shared out: the first and one past
    // the last level number.
    static std::pair<int, int> stage_levels(int count, int stage);

private:
    void lay_out_buttons(engine::object& content, const engine::object& templ);
};

}  // namespace game
