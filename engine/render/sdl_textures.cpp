#include "engine/render/sdl_textures.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/log/log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool font_warning_given = false;

std::string text_key(const text_request& r) {
    return r.text + '\x1f' + std::to_string(r.pixel_size) + (r.bold ? "b" : "r") +
           std::to_string(r.wrap_width) + std::to_string(static_cast<int>(r.align));
}

texture_ref ref_of(const auto& c) { return {c.texture, c.width, c.height}; }

}  // namespace

std::string find_font_file(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<fs::path> places;
    if (const char* env = std::getenv("ARROWKEEP_FONT_DIR")) places.emplace_back(env);
    std::error_code ec;
    if (!assets::root().empty()) places.push_back(assets::root() / "fonts");
    for (const char* dir :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
          "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/Library/Fonts"})
        places.emplace_back(dir);
    for (const auto& dir : places)
        if (fs::exists(dir / name, ec)) return (dir / name).string();
    // Phones carry their own families under other names.
    for (const char* file :
         {bold ? "/system/fonts/Roboto-Bold.ttf" : "/system/fonts/Roboto-Regular.ttf",
          "/system/fonts/DroidSans.ttf"})
        if (fs::exists(file, ec)) return file;
    return {};
}

sdl_textures::sdl_textures(SDL_Renderer* renderer) : renderer_(renderer) {}

sdl_textures::~sdl_textures() {
    for (auto& [key, c] : images_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    for (auto& [key, c] : texts_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    if (regular_) TTF_CloseFont(regular_);
    if (bold_ && bold_ != regular_) TTF_CloseFont(bold_);
}

texture_ref sdl_textures::image(const std::string& path) {
    if (path.empty()) return {};
    auto it = images_.find(path);
    if (it != images_.end()) return ref_of(it->second);
    cached c;
    fs::path file = fs::path(path).is_absolute() ? fs::path(path) : assets::root() / path;
    if (SDL_Surface* s = IMG_Load(file.string().c_str())) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, s);
        c.width = s->w;
        c.height = s->h;
        SDL_FreeSurface(s);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    }
    if (!c.texture) log::error("cannot load image " + file.string() + ": " + IMG_GetError());
    return ref_of(images_.emplace(path, c).first->second);
}

TTF_Font* sdl_textures::font(bool bold) {
    if (!fonts_tried_) {
        fonts_tried_ = true;
        std::string regular = find_font_file(false), heavy = find_font_file(true);
        if (!regular.empty()) regular_ = TTF_OpenFont(regular.c_str(), 16);
        if (!heavy.empty() && heavy != regular) bold_ = TTF_OpenFont(heavy.c_str(), 16);
        if (!bold_) bold_ = regular_;
        if (!regular_ && !font_warning_given) {
            font_warning_given = true;
            log::warning("no font found (looked for DejaVuSans.ttf); text is not drawn");
        }
    }
    return bold ? bold_ : regular_;
}

texture_ref sdl_textures::text(const text_request& r) {
    if (r.text.empty() || r.pixel_size <= 0) return {};
    std::string key = text_key(r);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.last_used = frame_;
        return ref_of(it->second);
    }
    TTF_Font* f = font(r.bold);
    if (!f) return {};
    TTF_SetFontSize(f, r.pixel_size);
    int align = r.align == text_align::center  ? TTF_WRAPPED_ALIGN_CENTER
                : r.align == text_align::right ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(f, align);
    const SDL_Color white{255, 255, 255, 255};
    bool lines = r.wrap_width > 0 || r.text.find('\n') != std::string::npos;
    SDL_Surface* s =
        lines ? TTF_RenderUTF8_Blended_Wrapped(f, r.text.c_str(), white,
                                               static_cast<Uint32>(std::max(0, r.wrap_width)))
              : TTF_RenderUTF8_Blended(f, r.text.c_str(), white);
    cached c;
    c.last_used = frame_;
    if (s) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, s);
        c.width = s->w;
        c.height = s->h;
        SDL_FreeSurface(s);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    }
    return ref_of(texts_.emplace(std::move(key), c).first->second);
}

void sdl_textures::end_frame() {
    ++frame_;
    constexpr std::uint64_t keep_frames = 300;
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.last_used > keep_frames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
