#pragma once
// The SDL backend's textures: images loaded with SDL2_image and text rendered with SDL2_ttf,
// each cached on the renderer that uses them. Text nobody drew for a while is dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/painter.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class sdl_textures final : public texture_source {
public:
    explicit sdl_textures(SDL_Renderer* renderer);
    ~sdl_textures() override;
    sdl_textures(const sdl_textures&) = delete;
    sdl_textures& operator=(const sdl_textures&) = delete;

    texture_ref image(const std::string& path) override;
    texture_ref text(const text_request& request) override;
    // Drops text textures not drawn in the last few hundred frames.
    void end_frame();

private:
    struct cached {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t last_used = 0;
    };
    TTF_Font* font(bool bold);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, cached> images_;
    std::unordered_map<std::string, cached> texts_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    bool fonts_tried_ = false;
    std::uint64_t frame_ = 0;
};

// The font files text is drawn with: the asset folder's fonts/, then the system's usual
// places. Empty if none is found.
std::string find_font_file(bool bold);

}  // namespace engine
