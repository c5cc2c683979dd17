/*
 * Opens SDL_mixer and SDL_image at run time and fills a table of function pointers for each.
 * mixer() and image() keep their own static table, once flag, result and failure text, and hand
 * them to one shared path that loads the file, looks up the names and, for SDL_image, calls Init
 * before a caller can see the table. A failed opening is kept too: later calls give the same
 * reason and do not try again.
 */
#include "engine/platform/late_libraries.hpp"

#include <SDL.h>

#include <mutex>

namespace engine::late {
namespace {

#if defined(_WIN32)
constexpr const char* mixer_file = "SDL2_mixer.dll";
constexpr const char* image_file = "SDL2_image.dll";
#elif defined(__APPLE__)
constexpr const char* mixer_file = "libSDL2_mixer-2.0.0.dylib";
constexpr const char* image_file = "libSDL2_image-2.0.0.dylib";
#elif defined(__ANDROID__)
constexpr const char* mixer_file = "libSDL2_mixer.so";
constexpr const char* image_file = "libSDL2_image.so";
#else
constexpr const char* mixer_file = "libSDL2_mixer-2.0.so.0";
constexpr const char* image_file = "libSDL2_image-2.0.so.0";
#endif

// Fills every entry of `api` from the library, in the order `names` gives them; false at the
// first one missing. The library stays open for the rest of the process.
template <class Api, std::size_t N>
bool open_library(const char* file, const char* const (&names)[N], Api& api, std::string& why) {
    // The table is filled by a raw copy, so each field must be one pointer and stand in the same
    // order as its name. Only the total is checked: a swapped pair would still build.
    static_assert(sizeof(Api) == N * sizeof(void*), "one name for each entry");
    void* lib = SDL_LoadObject(file);
    if (!lib) {
        why = SDL_GetError();
        return false;
    }
    void* entries[N];
    for (std::size_t i = 0; i < N; ++i) {
        entries[i] = SDL_LoadFunction(lib, names[i]);
        if (!entries[i]) {
            // Copied before the unload, since a later SDL call may replace the message.
            why = SDL_GetError();
            SDL_UnloadObject(lib);
            return false;
        }
    }
    // Reached only with every name found, so a failure leaves `api` all null.
    SDL_memcpy(&api, entries, sizeof(api));
    return true;
}

// Other threads wait in call_once until the opening ends, and nothing writes these variables
// afterwards, so reading them below needs no lock.
template <class Api, std::size_t N, class Start>
const Api* opened(std::once_flag& once, Api& api, bool& ok, std::string& failure, const char* file,
                  const char* const (&names)[N], std::string* why, Start start) {
    std::call_once(once, [&] {
        ok = open_library(file, names, api, failure);
        if (ok) start(api);
    });
    if (!ok && why) *why = failure;
    return ok ? &api : nullptr;
}

}  // namespace

const mixer_api* mixer(std::string* why) {
    static constexpr const char* names[] = {
        "Mix_OpenAudio",      "Mix_CloseAudio",  "Mix_QuerySpec", "Mix_AllocateChannels",
        "Mix_GroupAvailable", "Mix_LoadWAV_RW",  "Mix_FreeChunk", "Mix_GetChunk",
        "Mix_PlayChannel",    "Mix_HaltChannel", "Mix_Playing",   "Mix_Volume"};
    static std::once_flag once;
    static mixer_api api{};
    static bool ok = false;
    static std::string failure;
    return opened(once, api, ok, failure, mixer_file, names, why, [](mixer_api&) {});
}

const image_api* image(std::string* why) {
    static constexpr const char* names[] = {"IMG_Init", "IMG_Load", "IMG_SavePNG_RW"};
    static std::once_flag once;
    static image_api api{};
    static bool ok = false;
    static std::string failure;
    return opened(once, api, ok, failure, image_file, names, why,
                  [](image_api& img) { img.Init(IMG_INIT_PNG); });
}

}  // namespace engine::late
