#include "game/screen_reader.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_text.hpp"

namespace game {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An icon button carries no text: a player goes by its picture ("icons/ui/arrow_right" reads
// "arrow_right"). The icon kind belongs to the screens, above this layer, so its picture is
// read as the registered field it is.
std::string picture_name(const engine::object& o) {
    const auto& registry = engine::component_registry::get();
    for (const auto& c : o.components()) {
        const engine::component_type* type = registry.find(typeid(*c));
        const engine::field_info* field =
            type && type->name == "ui_icon" ? type->find_field("picture") : nullptr;
        if (!field || !c->active_and_enabled()) continue;
        const auto* path = static_cast<const std::string*>(field->address(*c));
        return path->substr(path->rfind('/') + 1);
    }
    for (int i = 0; i < o.child_count(); ++i)
        if (const engine::object* ch = o.child(i); ch->active_in_hierarchy())
            if (std::string name = picture_name(*ch); !name.empty()) return name;
    return "";
}

}  // namespace

std::vector<seen_button> read_buttons(const engine::scene& s) {
    std::vector<seen_button> out;
    auto canvases = engine::ui_canvas::sorted(s);
    std::reverse(canvases.begin(), canvases.end());
    for (engine::ui_canvas* c : canvases) {
        engine::rect screen{{0, 0}, c->size()};
        for (const engine::ui_placed& p : engine::lay_out(*c)) {
            auto* b = p.target->get_component<engine::ui_button>();
            if (!b || !b->active_and_enabled()) continue;
            engine::rect r = p.frame.area.intersect(screen);
            if (p.clipped) r = r.intersect(p.clip);
            // Half hidden behind a scroll view's edge is not a button one would press.
            if (r.size.x < p.frame.area.size.x * 0.9f || r.size.y < p.frame.area.size.y * 0.9f)
                continue;
            seen_button seen;
            seen.area = r;
            seen.enabled = b->interactable;
            if (auto* t = p.target->get_component_in_children<engine::ui_text>();
                t && !t->text.empty())
                seen.name = lower(t->text);
            else
                seen.name = picture_name(*p.target);
            out.push_back(std::move(seen));
        }
    }
    return out;
}

const seen_button* find_button(const std::vector<seen_button>& seen, const std::string& name) {
    for (const seen_button& b : seen)
        if (b.enabled && b.name == name) return &b;
    return nullptr;
}

}  // namespace game
