#include "engine/render/display.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/log/log.hpp"
#include "engine/platform/late_libraries.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/overlay.hpp"
#include "engine/render/renderer_choice.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sdl_textures.hpp"
#include "engine/render/soft_raster.hpp"

namespace engine {
namespace {

// submit() passes the painter's colours to SDL in place as SDL_Color, so size and alignment must
// agree or SDL would read the wrong bytes.
static_assert(sizeof(rgba8) == sizeof(SDL_Color) && alignof(rgba8) == alignof(SDL_Color));
static_assert(offsetof(vertex, c) == offsetof(SDL_Vertex, color) &&
              offsetof(vertex, u) == offsetof(SDL_Vertex, tex_coord) &&
              sizeof(vertex) == sizeof(SDL_Vertex));

using steady = std::chrono::steady_clock;
double seconds_since(steady::time_point t) {
    return std::chrono::duration<double>(steady::now() - t).count();
}

bool start_libraries() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log::error(std::string("SDL_ttf cannot start: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

struct display::impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Software drawing (off-screen, or a window on the software path): the picture itself,
    // which the window's surface gets a copy of to show.
    SDL_Surface* surface = nullptr;
    SDL_Texture* target = nullptr;  // accelerated window: the picture, kept for screenshots
    int width = 0, height = 0;
    bool video_started = false;
    std::unique_ptr<sdl_textures> textures;
    painter paint;
    frame_stats stats;
    bool warned_no_camera = false;

    impl() : paint(nullptr) {}
    // The order matters: the painter points at the textures, the textures were made for the
    // renderer, and the software renderer draws into the surface, so each goes before what it
    // depends on. Null members are skipped, which lets a half-opened display clean up after a
    // failed open.
    ~impl() {
        paint = painter(nullptr);
        textures.reset();
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void attach_textures() {
        textures = std::make_unique<sdl_textures>(renderer);
        paint = painter(textures.get());
        // This mode governs untextured geometry, so translucent shapes mix with what is already
        // drawn.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    // A picture of its own with SDL's software renderer on it; false (nothing made) if SDL
    // cannot make one.
    bool make_software_picture(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
        if (!r) {
            if (s) SDL_FreeSurface(s);
            return false;
        }
        // Textures belong to the renderer they were made on: they go with it.
        paint = painter(nullptr);
        textures.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        // Shown by a plain copy: its alpha is the picture's, not a blend with the window.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        surface = s;
        renderer = r;
        width = w;
        height = h;
        attach_textures();
        return true;
    }

    // The window's drawable size can change under us (resizing, rotation, high DPI).
    void follow_window_size() {
        if (!window) return;
        if (surface) {
            SDL_Surface* shown = SDL_GetWindowSurface(window);
            if (shown && (shown->w != width || shown->h != height) && shown->w > 0 &&
                shown->h > 0 && !make_software_picture(shown->w, shown->h))
                log::error(std::string("cannot follow the window's size: ") + SDL_GetError());
            return;
        }
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
        if (w == width && h == height && target) return;
        width = w;
        height = h;
        if (target) SDL_DestroyTexture(target);
        target =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    }

    void submit(const color& background) {
        auto b = to_rgba8(background);
        if (target) SDL_SetRenderTarget(renderer, target);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, b.r, b.g, b.b, 255);
        SDL_RenderClear(renderer);
        const auto& v = paint.vertices();
        const auto& idx = paint.indices();
        int calls = 0;
        clip_rect current;
        for (const batch& bt : paint.batches()) {
            if (bt.index_count == 0) continue;
            if (!(bt.clip == current)) {
                current = bt.clip;
                SDL_Rect r{bt.clip.x, bt.clip.y, bt.clip.w, bt.clip.h};
                SDL_RenderSetClipRect(renderer, bt.clip.on ? &r : nullptr);
            }
            const vertex* base = v.data();
            ++calls;
            if (surface && !bt.texture) {
                // Shapes without a texture are drawn here, straight into the picture, once
                // what SDL still holds of the frame is in it.
                SDL_RenderFlush(renderer);
                argb_picture pic{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4,
                                 surface->w, surface->h};
                fill_triangles(pic, bt.clip, base, idx.data() + bt.first_index, bt.index_count);
                continue;
            }
            SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(bt.texture), &base->x,
                                  sizeof(vertex), reinterpret_cast<const SDL_Color*>(&base->c),
                                  sizeof(vertex), &base->u, sizeof(vertex),
                                  static_cast<int>(v.size()), idx.data() + bt.first_index,
                                  bt.index_count, sizeof(int));
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderFlush(renderer);
        stats.draw_calls = calls;
    }

    void show() {
        if (!window) return;
        if (surface) {
            SDL_Surface* shown = SDL_GetWindowSurface(window);
            if (shown && SDL_BlitSurface(surface, nullptr, shown, nullptr) == 0)
                SDL_UpdateWindowSurface(window);
            return;
        }
        if (target) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, target, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
    }

    // The picture as a surface the caller frees (or the off-screen surface itself).
    SDL_Surface* read_back(bool& owned) {
        owned = false;
        if (surface) {
            SDL_RenderFlush(renderer);
            return surface;
        }
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        SDL_SetRenderTarget(renderer, target);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                 s->pitch) != 0) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        owned = true;
        return s;
    }
};

display::display(std::unique_ptr<impl> p) : impl_(std::move(p)) {}
display::~display() = default;

std::unique_ptr<display> display::open_offscreen(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (!start_libraries()) return nullptr;
    auto p = std::make_unique<impl>();
    if (!p->make_software_picture(width, height)) {
        log::error(std::string("cannot make an off-screen picture: ") + SDL_GetError());
        return nullptr;
    }
    screen::set_size(width, height);
    return std::unique_ptr<display>(new display(std::move(p)));
}

std::unique_ptr<display> display::open_window(int width, int height, const char* title) {
    if (width <= 0 || height <= 0) return nullptr;
    const renderer_choice choice = choose_renderer(observe_renderer_facts());
    log::info(choice.reason);
    if (choice.kind == renderer_kind::software) {
        // Without this SDL makes a hidden GL window and context for the window's surface,
        // only to find out whether GL is quicker, which loads the whole GL driver. Normal
        // priority: what the user sets in the environment still wins.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_NORMAL);
    }
#if defined(__unix__) && !defined(__ANDROID__)
    // Xlib's input method reads the locale's whole table of compose sequences as the video
    // system starts (some 13 ms of CPU), for typed text, which the game never reads. Unless
    // the user names a table of their own, it gets an empty one.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::warning(std::string("no video device: ") + SDL_GetError());
        return nullptr;
    }
    auto p = std::make_unique<impl>();
    p->video_started = true;
    if (!start_libraries()) return nullptr;
    p->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (p->window && choice.kind == renderer_kind::software) {
        SDL_Surface* shown = SDL_GetWindowSurface(p->window);
        if (!shown || !p->make_software_picture(shown->w, shown->h))
            log::warning(std::string("the software renderer cannot draw the window (") +
                         SDL_GetError() + "); trying the accelerated one");
    }
    if (p->window && !p->renderer) p->renderer = SDL_CreateRenderer(p->window, -1, 0);
    if (!p->renderer) {
        log::warning(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    if (!p->surface) p->attach_textures();
    p->follow_window_size();
    screen::set_size(p->width, p->height);
    return std::unique_ptr<display>(new display(std::move(p)));
}

int display::width() const { return impl_->width; }
int display::height() const { return impl_->height; }
bool display::windowed() const { return impl_->window != nullptr; }
const frame_stats& display::stats() const { return impl_->stats; }
const std::vector<batch>& display::batches() const { return impl_->paint.batches(); }

void display::draw(scene& s) {
    if (!auto_draw_) return;
    render(s);
    impl_->show();
}

void display::render(scene& s) {
    impl* d = impl_.get();
    d->follow_window_size();
    screen::set_size(d->width, d->height);
    auto start = steady::now();
    painter& p = d->paint;
    p.clear();
    color background = color::black();
    d->stats.drawables = 0;
    if (camera* cam = camera::of(s)) {
        background = cam->background;
        affine view = cam->world_to_pixels();
        auto list = drawable::sorted(s);
        d->stats.drawables = static_cast<int>(list.size());
        for (drawable* item : list) {
            p.set_layer(item->layer_index());
            p.set_clip({});
            item->build(p, view);
        }
    } else if (!d->warned_no_camera) {
        d->warned_no_camera = true;
        log::warning("the scene has no enabled camera; only its UI is drawn");
    }
    overlays::draw_all(s, p);
    d->stats.build_seconds = seconds_since(start);
    d->stats.batches = static_cast<int>(p.batches().size());
    d->stats.vertices = static_cast<int>(p.vertices().size());
    d->stats.triangles = static_cast<int>(p.indices().size() / 3);

    start = steady::now();
    d->submit(background);
    d->stats.submit_seconds = seconds_since(start);
    d->textures->end_frame();
}

bool display::write_png(const std::string& file) {
    bool owned = false;
    SDL_Surface* s = impl_->read_back(owned);
    std::string why;
    const late::image_api* img = late::image(&why);
    // The file is closed here, not by the encoder, which would not say that the last of it
    // never reached the disk (a full disk is found when the buffer is written out).
    bool ok = false;
    if (s && img) {
        SDL_RWops* out = SDL_RWFromFile(file.c_str(), "wb");
        ok = out && img->SavePNG_RW(s, out, 0) == 0;
        if (out && SDL_RWclose(out) != 0) ok = false;
    }
    if (!ok) log::error("cannot write " + file + ": " + (img ? SDL_GetError() : why));
    if (owned) SDL_FreeSurface(s);
    return ok;
}

color display::pixel(int x, int y) {
    bool owned = false;
    SDL_Surface* s = impl_->read_back(owned);
    color out = color::clear();
    if (s && x >= 0 && y >= 0 && x < s->w && y < s->h) {
        int row = s->h - 1 - y;
        const auto* line = static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t{row} * s->pitch;
        Uint32 value = 0;
        SDL_memcpy(&value, line + std::ptrdiff_t{x} * 4, 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    if (owned) SDL_FreeSurface(s);
    return out;
}

bool render_screenshot(scene& s, const std::string& file, int width, int height) {
    auto d = display::open_offscreen(width, height);
    if (!d) return false;
    // Calling render() directly means the display need not be added to the scene, and the scene is
    // drawn as it stands, without a step.
    d->render(s);
    return d->write_png(file);
}

}  // namespace engine
