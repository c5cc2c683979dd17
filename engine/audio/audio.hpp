#pragma once
// The sound output. The program picks one: the sound device through SDL2_mixer, or the silent
// backend for headless runs and tests. Until it does, sound is silent. Under the silent backend
// a playing sound still lasts as long as it would be heard, so game code behaves the same.

namespace engine::audio {

void use_silent_backend();
// Opens the default sound device. Without one, logs one warning, plays silently and returns
// false.
bool open_device();
// Stops every sound and closes the device (if open); sound is silent afterwards.
void close();

bool silent();
// Samples per second that sound clips are rendered at.
int sample_rate();

}  // namespace engine::audio
