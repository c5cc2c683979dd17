#pragma once
// Animation clips: keyed curves over time, each driving one property of an object below the
// animated object. A clip asset lives at "clips/<name>"; it is loaded once and shared by every
// object that plays it, so it holds no playback state.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class object;

// What a curve drives. "scale" sets both local scale x and y; "active" switches the object on
// at 0.5 and above; "alpha" sets the colour alpha of every alpha_target on the object.
enum class clip_property : int { x, y, rotation, scale, scale_x, scale_y, active, alpha };
enum class clip_interpolation : int { linear, step };

const char* name_of(clip_property p);
float read_property(const object& o, clip_property p);
void write_property(object& o, clip_property p, float value);

struct clip_key {
    float time = 0;
    float value = 0;
};

struct clip_curve {
    std::string path;  // below the animated object, "a/b"; empty for the object itself
    clip_property property = clip_property::x;
    clip_interpolation interpolation = clip_interpolation::linear;
    std::vector<clip_key> keys;  // in time order

    // Before the first key the first value holds, after the last key the last one.
    float sample(float time) const;
};

class clip {
public:
    std::string path;  // the asset it came from; empty for a clip built in code
    float length = 0;  // seconds
    bool loop = false;
    std::vector<clip_curve> curves;

    // Where `seconds` of playing lands inside the clip: wrapped when looping, else held at
    // the ends.
    float local_time(double seconds) const;
    // Poses the objects under `root` as the clip has them at `time` (a time inside the clip).
    void sample(object& root, float time) const;

    // The shared clip of an asset ("clips/walk"), nullptr if it is missing or not a clip. Faults
    // are logged once, as "<file>: <JSON location>: <what is wrong>"; curves with faults are
    // left out and the rest still plays.
    static std::shared_ptr<const clip> load(std::string_view path);
    // Reads the asset afresh and reports its faults (the asset check).
    static void check(std::string_view path);
};

}  // namespace engine
