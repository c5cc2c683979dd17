/*
 * Builds the level buttons by copying the list's first child once per level asset, then places
 * them in pages that the scroll view moves between. init binds the controls, makes the copies,
 * lays them out and ends in refresh, which brings the title, arrows, locks and stars in line with
 * selectedStage and the king's progress. The keys "left" and "right" reach write, which moves
 * selectedStage and refreshes again. A tapped level goes straight to the king instead of through
 * write.
 */
#include "ui/form_levels.hpp"

#include <algorithm>
#include <string>

#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/locked_tap.hpp"
#include "ui/screen_parts.hpp"

namespace game {

using namespace screen_parts;

// Indexed by selectedStage. A list shorter than maxSelectedStages would still compile and leave
// null names at its end.
const std::array<const char*, form_levels::maxSelectedStages> form_levels::stages = {
    "rise of war chiefs", "assualt doom", "long dead road"};

namespace {

// A null object gives an empty handle, so the results of a find can be passed in unchecked.
template <class T>
engine::handle<T> component_of(engine::object* o) {
    return engine::handle<T>(o ? o->get_component_in_children<T>(true) : nullptr);
}

}  // namespace

// The share per stage is rounded up, so the last stage takes what is left: 10 levels give 4 a
// stage, as {1, 5}, {5, 9} and {9, 11}. Clamping to count + 1 makes a stage beyond the last level
// empty (first equals end), and the minimum of 1 keeps that true for a count of 0.
std::pair<int, int> form_levels::stage_levels(int count, int stage) {
    int per = std::max(1, (count + maxSelectedStages - 1) / maxSelectedStages);
    int first = 1 + stage * per;
    return {std::min(first, count + 1), std::min(first + per, count + 1)};
}

void form_levels::init() {
    if (inited) return;
    engine::object& o = owner();
    engine::object* content = o.find("Scroll View/Viewport/Content");
    engine::object* templ = content && content->child_count() > 0 ? content->child(0) : nullptr;
    view = component_of<engine::ui_scroll_view>(o.find_child("Scroll View"));
    if (!view) view = component_of<engine::ui_scroll_view>(&o);
    stageText = label_under(o.find_child("stage"));
    rightButton = component_of<engine::ui_button>(o.find_child("right"));
    leftButton = component_of<engine::ui_button>(o.find_child("left"));
    if (!templ) return;  // a scene without the list's template has nothing to build
    // Set only once the template is found, so an init that came too early can run again, while a
    // repeat after a full build adds no second set of buttons.
    inited = true;
    int count = engine::assets::count("lvls");
    for (int target = 1; target <= count; ++target) {
        engine::object& copy = engine::instantiate(*templ, content);
        copy.set_name("level " + std::to_string(target));
        item it;
        it.target = target;
        it.button = component_of<engine::ui_button>(&copy);
        it.text = label_under(&copy);
        it.lock = engine::handle<engine::object>(copy.find_child("lock"));
        it.stars = engine::handle<engine::object>(copy.find_child("stars"));
        for (std::size_t k = 0; k < it.gold.size(); ++k)
            it.gold[k] = engine::handle<engine::object>(
                copy.find("stars/" + std::to_string(k + 1) + "/gold"));
        set_text(it.text, std::to_string(target));
        // The number is captured by value because the loop variable is gone by the time of a tap;
        // the king is looked up at the tap too.
        if (engine::ui_button* b = it.button.get())
            b->add_listener([target] {
                if (king* k = king::local().get()) k->_selectLevel(target);
                king::globalButtonClick();
            });
        // Level n ends up at index n - 1, which lay_out_buttons relies on.
        levels.push_back(it);
    }
    lay_out_buttons(*content, *templ);
    // The template goes only after the layout, which still reads its size. Left in place it would
    // be one more button without a level.
    templ->owner_scene().destroy_now(*templ);
    refresh();
}

// The list has no layout of its own: each stage is one page of the content, as wide as the
// viewport, its levels in a centred grid of the template's size.
void form_levels::lay_out_buttons(engine::object& content, const engine::object& templ) {
    auto* content_rect = content.get_component<engine::ui_rect>();
    auto* templ_rect = templ.get_component<engine::ui_rect>();
    engine::ui_scroll_view* sv = view.get();
    if (!content_rect || !templ_rect || !sv) return;
    auto* view_rect = sv->owner().get_component<engine::ui_rect>();
    engine::object* viewport = content.parent();
    auto* port_rect = viewport ? viewport->get_component<engine::ui_rect>() : view_rect;
    const engine::ui_rect* page_rect = port_rect ? port_rect : view_rect;
    if (!page_rect) return;
    // A page without an area would give the buttons no room and a scale of zero or less, so the
    // layout is left as it is.
    engine::vec2 page = page_rect->canvas_rect().size;
    if (page.x <= 0 || page.y <= 0) return;
    // Pages sit stage_step of the scroll range apart: the range is page / stage_step.
    content_rect->anchor_min = {0, 0};
    content_rect->anchor_max = {0, 1};
    content_rect->pivot = {0, 0.5f};
    content_rect->anchored_position = {0, 0};
    // With a page 800 wide the content is about 3224, so the scroll range is about 2424 and a step
    // of 0.33 moves it by 800, one page.
    content_rect->size = {page.x + page.x / stage_step, 0};
    sv->content = engine::handle<engine::ui_rect>(content_rect);

    engine::vec2 cell = templ_rect->size;
    float gap = 28;
    int count = static_cast<int>(levels.size());
    for (int stage = 0; stage < maxSelectedStages; ++stage) {
        auto [first, end] = stage_levels(count, stage);
        int n = end - first;
        if (n <= 0) continue;
        // A stage of many levels shrinks its buttons to stay on one page: every button must be
        // seen whole to be tapped. The column count that needs the least shrinking wins.
        int columns = 1;
        float scale = 0;
        // Ten 100 by 100 cells on an 800 by 400 page: 3 columns need 4 rows, 484 high, and fit at
        // 0.83; 4 columns need 3 rows, 356 high, and fit at 1.
        for (int c = 1; c <= n; ++c) {
            int r = (n + c - 1) / c;
            float fit = std::min({1.0f, page.x / (c * cell.x + (c - 1) * gap),
                                  page.y / (r * cell.y + (r - 1) * gap)});
            // The small margin keeps the first of equal fits, so the fewest columns win and
            // rounding noise can't change the choice. In the example 5 columns also fit at 1, but
            // 4 stay.
            if (fit > scale + 1e-4f) scale = fit, columns = c;
        }
        int rows = (n + columns - 1) / columns;
        for (int i = 0; i < n; ++i) {
            engine::ui_button* b = levels[first - 1 + i].button.get();
            auto* r = b ? b->owner().get_component<engine::ui_rect>() : nullptr;
            if (!r) continue;
            int row = i / columns, col = i % columns;
            // A short last row is centred by its own length: 10 levels in 4 columns leave 2 for
            // the third row.
            int in_row = std::min(columns, n - row * columns);
            engine::vec2 step = (cell + engine::vec2{gap, gap}) * scale;
            float row_width = in_row * step.x - gap * scale;
            float x = stage * page.x + (page.x - row_width) / 2 + col * step.x + cell.x * scale / 2;
            float block = rows * step.y - gap * scale;
            // y grows upwards from the middle of the page, so later rows get smaller values. Three
            // rows of 100 high cells at full scale make a block of 356 and sit at 128, 0 and -128.
            float y = block / 2 - row * step.y - cell.y * scale / 2;
            r->anchor_min = r->anchor_max = {0, 0.5f};
            r->pivot = {0.5f, 0.5f};
            r->anchored_position = {x, y};
            b->owner().set_local_scale(engine::vec2{scale, scale});
        }
    }
}

void form_levels::refresh() {
    if (engine::ui_scroll_view* sv = view.get())
        sv->set_normalized_position(static_cast<float>(selectedStage) * stage_step);
    set_text(stageText, stages[static_cast<std::size_t>(selectedStage)]);
    if (engine::ui_button* b = leftButton.get()) b->interactable = selectedStage > 0;
    if (engine::ui_button* b = rightButton.get())
        b->interactable = selectedStage < maxSelectedStages - 1;
    for (item& it : levels) {
        bool open = king::unlockedLevel() >= it.target;
        if (engine::ui_button* b = it.button.get()) {
            b->interactable = open;
            // An open level gets an empty text, which replaces the locked message of an earlier
            // refresh.
            locked_tap::on(b->owner()).says = open ? "" : locked_tap::level_text(it.target);
        }
        set_active(it.lock.get(), !open);
        // A best of 2 shows the row with its first two gold stars lit; a best of 0 hides the whole
        // row.
        const int best = king::levelBestStars(it.target);
        set_active(it.stars.get(), best > 0);
        for (std::size_t k = 0; k < it.gold.size(); ++k)
            set_active(it.gold[k].get(), static_cast<int>(k) < best);
    }
}

void form_levels::show() {
    form::show();
    refresh();
    services::ads().interstitial_break("levels", {});
}

// The value is ignored. The bounds tested here keep selectedStage a valid index into stages, which
// refresh uses unchecked.
void form_levels::write(const std::string& key, const std::any&) {
    if (key == "right" && selectedStage < maxSelectedStages - 1) ++selectedStage;
    if (key == "left" && selectedStage > 0) --selectedStage;
    refresh();
}

}  // namespace game
