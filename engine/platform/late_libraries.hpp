#pragma once
// SDL_mixer and SDL_image, opened the first time they are needed instead of at process
// start. Linked, they bring some forty libraries of codecs and sound servers that the
// loader maps and binds before main, on every run: a headless run never plays a sound or
// reads a picture file, and a window opens its sound device only after the first frame.

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <string>

namespace engine::late {

struct mixer_api {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_GroupAvailable) GroupAvailable;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_GetChunk) GetChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_Volume) Volume;
};

struct image_api {
    decltype(&IMG_Init) Init;
    decltype(&IMG_Load) Load;
    decltype(&IMG_SavePNG_RW) SavePNG_RW;
};

// The library's functions, opened on the first call (from any thread); nullptr when it
// cannot be opened, with the reason in `why`.
const mixer_api* mixer(std::string* why = nullptr);
const image_api* image(std::string* why = nullptr);

}  // namespace engine::late
