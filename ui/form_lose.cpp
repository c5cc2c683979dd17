/*
 * Shows the earned gold and keeps the button row centred. init records where the buttons were
 * authored, and on_late_update places them from those records every frame, according to whether
 * the skip offer is active.
 */
#include "ui/form_lose.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/form_toolTip.hpp"
#include "ui/screen_parts.hpp"

namespace game {

using namespace screen_parts;

void form_lose::init() {
    earnGoldText = label_under(owner().find_child("coinsearnedvalue2"));
    row_.clear();
    // The order matters: the last entry found is taken as the right end of the row once the offer
    // is gone.
    for (const char* name : {"levels", "retry"})
        if (engine::object* o = owner().find_child(name))
            if (auto* r = o->get_component<engine::ui_rect>())
                row_.push_back({engine::handle<engine::ui_rect>(r), r->anchored_position.x});
    engine::object* ski = owner().find_child("ski");
    ski_ = engine::handle<engine::object>(ski);
    if (auto* r = ski ? ski->get_component<engine::ui_rect>() : nullptr)
        ski_x_ = r->anchored_position.x;
}

void form_lose::write(const std::string& key, const std::any& value) {
    if (key == "goldEarn") set_text(earnGoldText, form_toolTip::text_of(value));
}

void form_lose::refresh() { write("goldEarn", king::goldEarned()); }

// The skip offer comes or goes after the panel shows; without it the row would hang left.
void form_lose::on_late_update() {
    const engine::object* ski = ski_.get();
    if (!ski || row_.empty()) return;
    // Half the gap the offer leaves: with buttons at -200 and 0 and the offer at 200, the shift is
    // 100 and they sit at -100 and 100.
    const float shift = ski->active_self() ? 0 : (ski_x_ - row_.back().x) / 2;
    // Adding to the authored x, not the current one, keeps the shift from piling up over frames.
    for (placed& p : row_)
        if (engine::ui_rect* r = p.rect.get()) r->anchored_position.x = p.x + shift;
}

}  // namespace game
