#pragma once
// The SDL backend's textures: images loaded with SDL2_image, cached on the renderer that uses
// them, and text set from glyphs that SDL2_ttf renders once per font and size into shared
// atlas pages. Fonts, pages and glyphs are made when first needed. Layouts nobody drew for a
// while are dropped; glyphs stay.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/painter.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's name

namespace engine {

class sdl_textures final : public texture_source {
public:
    explicit sdl_textures(SDL_Renderer* renderer);
    ~sdl_textures() override;
    sdl_textures(const sdl_textures&) = delete;
    sdl_textures& operator=(const sdl_textures&) = delete;

    texture_ref image(const std::string& path) override;
    const text_layout* text(const text_request& request) override;
    // Drops text layouts not drawn in the last few hundred frames.
    void end_frame();
    // Atlas pages made so far (one unless the glyphs outgrew it).
    int atlas_pages() const { return static_cast<int>(pages_.size()); }

private:
    struct cached {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    struct laid_out {
        text_layout layout;
        std::uint64_t last_used = 0;
    };
    // A glyph's place in the atlas and how it sits on the line (pixels).
    struct glyph {
        int page = -1;  // -1: nothing to draw (a space, or a glyph the font lacks)
        int x = 0, y = 0, w = 0, h = 0;
        int offset = 0;  // from the pen to the left edge of the cell
        int advance = 0;
    };
    struct page {
        SDL_Texture* texture = nullptr;
        int shelf_x = 0, shelf_y = 0, shelf_h = 0;  // where the next glyph goes
    };
    TTF_Font* font(bool bold);
    const glyph& glyph_for(TTF_Font* f, bool bold, int px, std::uint32_t codepoint);
    bool place(int w, int h, int& page_index, int& x, int& y);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, cached> images_;
    std::unordered_map<std::string, laid_out> texts_;
    std::unordered_map<std::uint64_t, glyph> glyphs_;
    std::vector<page> pages_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    bool fonts_tried_ = false;
    std::uint64_t frame_ = 0;
};

// The font files text is drawn with: the asset folder's fonts/, then the system's usual
// places. Empty if none is found.
std::string find_font_file(bool bold);

}  // namespace engine
