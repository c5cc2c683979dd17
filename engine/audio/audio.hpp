#pragma once
// The sound output. The program picks one: the sound device through SDL2_mixer, or the silent
// backend for headless runs and tests. Until it does, sound is silent. Under the silent backend
// a playing sound still lasts as long as it would be heard, so game code behaves the same.

namespace engine::audio {

void use_silent_backend();
// Opens the default sound device. Without one, logs one warning, plays silently and returns
// false.
bool open_device();
// Opens the sound device on a thread of its own and returns at once: sound stays silent (what
// is played meanwhile is not heard) until the device is ready, and from the next sound on it
// is. Meant for start-up, so the first frame never waits for the device.
void open_device_in_background();
// Whether a background opening is still under way.
bool opening();
// Seconds the last device opening took, once it is done (0 before).
double open_seconds();
// Stops every sound and closes the device (if open); sound is silent afterwards.
void close();

bool silent();
// Samples per second that sound clips are rendered at.
int sample_rate();

}  // namespace engine::audio
