#pragma once
// The input system: a scene_system whose frame_begin gathers the frame's input before
// anything else runs. It polls SDL events (when reading SDL), consumes the scripted queue,
// updates the touch record read through engine/input/input.hpp, hands touches that land on
// the UI to the UI, reports focus lost and regained to scene::set_focus, and notes when the
// program is asked to quit. Add it to the scene before any other system.

#include "engine/core/scene.hpp"

namespace engine {

enum class input_source : int {
    scripted,  // headless runs and tests: only engine::input::script
    sdl,       // a window: SDL's mouse, touch and window events, and the script as well
};

class input_system : public scene_system {
public:
    explicit input_system(input_source source = input_source::scripted);
    ~input_system() override;
    input_system(const input_system&) = delete;
    input_system& operator=(const input_system&) = delete;

    void frame_begin(scene& s) override;

    // The window was closed or the system asked the program to end.
    bool quit_requested() const { return quit_; }
    input_source source() const { return source_; }

private:
    input_source source_;
    bool sdl_started_ = false;
    bool quit_ = false;
};

}  // namespace engine
