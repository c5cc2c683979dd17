// SDL2 and SDL2_ttf, opened the first time the engine calls one of their functions instead of
// at process start. Linked, they bring some thirty libraries (sound servers, X11, Wayland,
// font shaping) that the loader maps and binds before main on every run, about a tenth of a
// whole headless level run; a headless run without a screenshot never calls either.
//
// Each function the engine uses is defined here under its own name and hands the call on to
// the library's, found on the first call. The libraries are looked up by handle, never in
// the process's global scope, so a definition here cannot find itself. Where the library
// cannot be opened, a function returns what SDL returns on failure (-1, null, 0) and
// SDL_GetError the loader's reason.

#if defined(__linux__) && !defined(__ANDROID__)

#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <string>

namespace {

// The outcome of one attempt to open a library. A null `handle` means it failed, and `why` then
// holds the reason; after a success `why` stays empty, which SDL_GetError below uses to tell a
// missing library from a missing function. No destructor closes the handle, so function pointers
// taken from it stay valid until the process ends.
struct library {
    void* handle = nullptr;
    std::string why;
};

// RTLD_NOW resolves the library's undefined symbols while it opens, so one that cannot be found
// makes dlopen fail here, where the reason can be kept, and not in the middle of a later call.
// RTLD_LOCAL keeps its names out of the scope that libraries loaded afterwards search, so the code
// here reaches its functions through the handle.
library open_library(const char* file) {
    library lib;
    lib.handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) {
        // dlerror clears its message as it returns it, so it is called once and the pointer kept:
        // a second call could give null. Null is possible even here, and a std::string must not be
        // built from it.
        const char* reason = dlerror();
        // The std::string on the right makes both branches one type. Without a loader message the
        // text is, for instance, "cannot open libSDL2-2.0.so.0".
        lib.why = reason ? reason : std::string("cannot open ") + file;
    }
    return lib;
}

// The one opening of SDL2 that all its wrappers share. A local static is set up by the first
// caller while other threads wait, so the library is opened once however many functions are first
// called together. A failure is kept like a success: every later call sees the same null handle
// and the same reason, with no new attempt. The reference stays good between calls, and nothing
// changes the object after it is made.
const library& sdl() {
    static const library lib = open_library("libSDL2-2.0.so.0");
    return lib;
}

// Works as sdl() does, with a handle of its own. A run that uses windows or surfaces but no TTF
// function therefore never opens SDL2_ttf, and if SDL2_ttf cannot be opened the SDL wrappers go on
// working.
const library& ttf() {
    static const library lib = open_library("libSDL2_ttf-2.0.so.0");
    return lib;
}

// Finds one function by its exported name, or null when the library did not open or has no such
// name. The wrappers take both cases alike and return their failure value. Each wrapper keeps the
// answer in a static, so the lookup runs once for each function and a null is remembered as well.
void* entry(const library& lib, const char* name) {
    // The test on the handle must stay: on Linux a null handle is RTLD_DEFAULT, which makes dlsym
    // search the global scope. There it could find the definition in this file, and the wrapper
    // would then call itself without end.
    return lib.handle ? dlsym(lib.handle, name) : nullptr;
}

}  // namespace

// Defines `name` with the parameters `params` to call the library's own with `args`;
// `failed` is what it returns when the library or the function is missing.
#define ARROWKEEP_LATE(lib, ret, name, params, args, failed)                               \
    extern "C" ret SDLCALL name params {                                                   \
        static const auto real = reinterpret_cast<decltype(&(name))>(entry(lib(), #name)); \
        if (!real) return failed;                                                          \
        return real args;                                                                  \
    }

// Has three outcomes: SDL's own message when the real function is found, the loader's reason when
// SDL2 could not be opened, and a fixed text when SDL2 opened without this function. It thus
// returns a usable string even with no SDL2 at all, and callers can append it to a log line
// without a null test. It must not report its own failure through another wrapper, as those leave
// the explaining to this function.
extern "C" const char* SDLCALL SDL_GetError(void) {
    // decltype takes the type from SDL's header, so the pointer has the same parameters and
    // calling convention as the declaration. The name in the string is not checked by the compiler
    // and must match the function by hand; in the macro, #name does that.
    static const auto real =
        reinterpret_cast<decltype(&SDL_GetError)>(entry(sdl(), "SDL_GetError"));
    if (real) return real();
    // With SDL2 missing, SDL_LoadObject returns null and this gives the text from dlopen, which is
    // how mixer() and image() come to report why SDL2 itself did not open. The pointer from
    // c_str() stays valid after the return because the string belongs to the static in sdl() and
    // is not changed again.
    return sdl().why.empty() ? "SDL_GetError is missing from libSDL2" : sdl().why.c_str();
}

// Set up and shut down.
ARROWKEEP_LATE(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
ARROWKEEP_LATE(sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
ARROWKEEP_LATE(sdl, Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
ARROWKEEP_LATE(sdl, void, SDL_Quit, (void), (), void())
ARROWKEEP_LATE(sdl, void, SDL_TLSCleanup, (void), (), void())
ARROWKEEP_LATE(sdl, void*, SDL_memcpy, (void* dst, const void* src, size_t len), (dst, src, len),
               nullptr)
ARROWKEEP_LATE(sdl, void*, SDL_LoadObject, (const char* sofile), (sofile), nullptr)
ARROWKEEP_LATE(sdl, void*, SDL_LoadFunction, (void* handle, const char* name), (handle, name),
               nullptr)
ARROWKEEP_LATE(sdl, void, SDL_UnloadObject, (void* handle), (handle), void())
ARROWKEEP_LATE(sdl, SDL_bool, SDL_SetHintWithPriority,
               (const char* name, const char* value, SDL_HintPriority priority),
               (name, value, priority), SDL_FALSE)
ARROWKEEP_LATE(sdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size),
               nullptr)
ARROWKEEP_LATE(sdl, SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode),
               nullptr)
ARROWKEEP_LATE(sdl, int, SDL_RWclose, (SDL_RWops * context), (context), -1)

// Windows and events.
ARROWKEEP_LATE(sdl, SDL_Window*, SDL_CreateWindow,
               (const char* title, int x, int y, int w, int h, Uint32 flags),
               (title, x, y, w, h, flags), nullptr)
ARROWKEEP_LATE(sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window), void())
ARROWKEEP_LATE(sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h),
               void())
ARROWKEEP_LATE(sdl, SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id), nullptr)
ARROWKEEP_LATE(sdl, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
ARROWKEEP_LATE(sdl, int, SDL_UpdateWindowSurface, (SDL_Window * window), (window), -1)
ARROWKEEP_LATE(sdl, int, SDL_PollEvent, (SDL_Event * event), (event), 0)
ARROWKEEP_LATE(sdl, int, SDL_PushEvent, (SDL_Event * event), (event), -1)

// Surfaces.
ARROWKEEP_LATE(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
               (Uint32 flags, int width, int height, int depth, Uint32 format),
               (flags, width, height, depth, format), nullptr)
ARROWKEEP_LATE(sdl, SDL_Surface*, SDL_ConvertSurfaceFormat,
               (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags),
               nullptr)
ARROWKEEP_LATE(sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface), void())
ARROWKEEP_LATE(sdl, int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)
ARROWKEEP_LATE(sdl, void, SDL_UnlockSurface, (SDL_Surface * surface), (surface), void())
ARROWKEEP_LATE(sdl, int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode mode),
               (surface, mode), -1)
ARROWKEEP_LATE(sdl, int, SDL_UpperBlit,
               (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
               (src, srcrect, dst, dstrect), -1)
ARROWKEEP_LATE(sdl, void, SDL_GetRGBA,
               (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b,
                Uint8* a),
               (pixel, format, r, g, b, a), void())

// Renderers and textures.
ARROWKEEP_LATE(sdl, SDL_Renderer*, SDL_CreateRenderer,
               (SDL_Window * window, int index, Uint32 flags), (window, index, flags), nullptr)
ARROWKEEP_LATE(sdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface),
               nullptr)
ARROWKEEP_LATE(sdl, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer), void())
ARROWKEEP_LATE(sdl, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h),
               (renderer, w, h), -1)
ARROWKEEP_LATE(sdl, SDL_Texture*, SDL_CreateTexture,
               (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
               (renderer, format, access, w, h), nullptr)
ARROWKEEP_LATE(sdl, SDL_Texture*, SDL_CreateTextureFromSurface,
               (SDL_Renderer * renderer, SDL_Surface* surface), (renderer, surface), nullptr)
ARROWKEEP_LATE(sdl, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture), void())
ARROWKEEP_LATE(sdl, int, SDL_UpdateTexture,
               (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
               (texture, rect, pixels, pitch), -1)
ARROWKEEP_LATE(sdl, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode mode),
               (texture, mode), -1)
ARROWKEEP_LATE(sdl, int, SDL_SetRenderTarget, (SDL_Renderer * renderer, SDL_Texture* texture),
               (renderer, texture), -1)
ARROWKEEP_LATE(sdl, int, SDL_SetRenderDrawColor,
               (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
               (renderer, r, g, b, a), -1)
ARROWKEEP_LATE(sdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode mode),
               (renderer, mode), -1)
ARROWKEEP_LATE(sdl, int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect),
               (renderer, rect), -1)
ARROWKEEP_LATE(sdl, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
ARROWKEEP_LATE(sdl, int, SDL_RenderCopy,
               (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                const SDL_Rect* dstrect),
               (renderer, texture, srcrect, dstrect), -1)
ARROWKEEP_LATE(sdl, int, SDL_RenderGeometryRaw,
               (SDL_Renderer * renderer, SDL_Texture* texture, const float* xy, int xy_stride,
                const SDL_Color* color, int color_stride, const float* uv, int uv_stride,
                int num_vertices, const void* indices, int num_indices, int size_indices),
               (renderer, texture, xy, xy_stride, color, color_stride, uv, uv_stride, num_vertices,
                indices, num_indices, size_indices),
               -1)
ARROWKEEP_LATE(sdl, int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer), -1)
ARROWKEEP_LATE(sdl, int, SDL_RenderReadPixels,
               (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels,
                int pitch),
               (renderer, rect, format, pixels, pitch), -1)
ARROWKEEP_LATE(sdl, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer), void())

// Fonts: SDL2_ttf needs SDL2 itself, which its own dependencies bring along.
ARROWKEEP_LATE(ttf, int, TTF_Init, (void), (), -1)
ARROWKEEP_LATE(ttf, int, TTF_WasInit, (void), (), 0)
ARROWKEEP_LATE(ttf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize),
               nullptr)
ARROWKEEP_LATE(ttf, void, TTF_CloseFont, (TTF_Font * font), (font), void())
ARROWKEEP_LATE(ttf, int, TTF_SetFontSize, (TTF_Font * font, int ptsize), (font, ptsize), -1)
ARROWKEEP_LATE(ttf, int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
ARROWKEEP_LATE(ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
ARROWKEEP_LATE(ttf, int, TTF_GlyphMetrics32,
               (TTF_Font * font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy,
                int* advance),
               (font, ch, minx, maxx, miny, maxy, advance), -1)
ARROWKEEP_LATE(ttf, int, TTF_GetFontKerningSizeGlyphs32,
               (TTF_Font * font, Uint32 previous_ch, Uint32 ch), (font, previous_ch, ch), 0)
ARROWKEEP_LATE(ttf, SDL_Surface*, TTF_RenderGlyph32_Blended,
               (TTF_Font * font, Uint32 ch, SDL_Color fg), (font, ch, fg), nullptr)

#undef ARROWKEEP_LATE

#endif
