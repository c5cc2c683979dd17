#pragma once
// Text inside its rect: font_size in canvas units, aligned across and up-down, wrapped at
// the rect's width when wrap is on. With capitals on, the letters are drawn as capitals while
// `text` keeps the words as written (for what reads them).

#include <string>

#include "engine/anim/alpha_target.hpp"
#include "engine/render/painter.hpp"
#include "engine/ui/ui_element.hpp"

namespace engine {

enum class vertical_align : int { top, middle, bottom };

class ui_text : public ui_element, public alpha_target {
public:
    std::string text;
    float font_size = 32;
    engine::color color = engine::color::white();
    text_align align = text_align::center;
    vertical_align valign = vertical_align::middle;
    bool wrap = true;
    bool bold = false;
    bool capitals = false;

    // Clips fade the colour through this.
    void set_alpha(float a) override { color.a = a; }
    float alpha() const override { return color.a; }

    void build_ui(painter& p, const ui_frame& f) override;

private:
    // The drawn form of `text` under capitals, made again only when the text changes.
    std::string drawn_, drawn_from_;
};

}  // namespace engine
