#include "ui/market_parts.hpp"

#include "ui/ui_icon.hpp"

namespace game::market_parts {

namespace {
// The picture of an object: its own icon, else the icon of its child "picture".
ui_icon* icon_of(engine::object* o) {
    if (!o) return nullptr;
    if (auto* i = o->get_component<ui_icon>()) return i;
    engine::object* p = o->find_child("picture");
    return p ? p->get_component<ui_icon>() : nullptr;
}
}  // namespace

void set_picture(engine::object* o, const std::string& picture) {
    if (ui_icon* i = icon_of(o)) i->picture = picture;
}

void set_picture_alpha(engine::object* o, float alpha) {
    if (ui_icon* i = icon_of(o)) i->color.a = alpha;
}

}  // namespace game::market_parts
