#pragma once
// Sound clips. The game's sounds are short synthesised clips described in assets under
// "sounds/" (a waveform or noise, a pitch sweep, an envelope); they are rendered to 16-bit
// samples when first loaded, at the rate the sound backend plays at, and shared from then on.
// Where nothing is heard (headless runs, and a window before its sound device is open) a
// clip is only an outline: its length, without the work of rendering what no one hears.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class waveform : int { sine, square, triangle, saw, noise };

// Attack rises from silence to full, decay falls to the sustain level, which holds until the
// release brings it back to silence at the end of the sound. Times in seconds.
struct envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;  // a level from 0 to 1
    float release = 0.02f;
};

struct sound_desc {
    engine::waveform wave = waveform::sine;
    float frequency = 440;      // Hz at the start
    float end_frequency = 440;  // Hz at the end; the pitch slides between the two
    engine::envelope shape;
    float volume = 1;        // 0 to 1
    float length = 0.2f;     // seconds
    std::uint32_t seed = 1;  // noise is the same every time it is rendered
};

// The sound as samples from -1 to 1: round(length x rate) of them.
std::vector<float> synthesise(const sound_desc& d, int sample_rate);
// How many samples synthesise gives, without making them.
std::size_t sample_count(const sound_desc& d, int sample_rate);
std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples);
// Plays `samples` `pitch` times as fast: higher and shorter above 1, lower and longer below.
std::vector<std::int16_t> resample(const std::vector<std::int16_t>& samples, float pitch);

class sound_clip {
public:
    std::string path;  // the asset; empty for a clip made in code
    int sample_rate = 44100;
    std::vector<std::int16_t> samples;  // mono; empty in an outline
    std::size_t length = 0;             // in samples
    bool outline = false;               // only the length: for a backend that plays nothing

    double duration() const;
    // How long it plays at a pitch: duration / pitch.
    double duration_at(float pitch) const;

    static std::shared_ptr<const sound_clip> make(std::string path, const sound_desc& d,
                                                  int sample_rate, bool render = true);
    // The shared clip of an asset ("sounds/hit") at the current backend's rate; nullptr if the
    // asset is missing or not a sound. Faults are logged once with the file and JSON location;
    // a faulty value falls back to its default and the sound still plays.
    static std::shared_ptr<const sound_clip> load(std::string_view path);
    // The same clip as an outline, shared the same way.
    static std::shared_ptr<const sound_clip> load_outline(std::string_view path);
    // Reads the asset afresh and reports its faults (the asset check).
    static void check(std::string_view path);
};

// Pitch is kept inside this range; outside it a sound would be silent or last for minutes.
inline constexpr float min_pitch = 0.1f;
inline constexpr float max_pitch = 10.0f;
float clamp_pitch(float pitch);

}  // namespace engine
