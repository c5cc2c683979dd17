#pragma once
// Units ask for actions by name ("move", "attack", ...); the clip player maps an action to a
// header, follows its redirection, picks one of its clips at random, loads it on first use and
// cross-fades to it. One-shot actions are stopped after one play-through.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class clip_animation;
class load_context;
}  // namespace engine

namespace game {

enum class clip_loop : int { none = 0, loop = 1, not_loop = 2 };

// One action of a unit.
struct clip_header {
    std::string name;
    std::string switch_header;  // when set, asking for this header plays that one instead
    clip_loop force_loop = clip_loop::none;
    float _speed = 1;
    std::vector<std::string> clips;  // interchangeable; one is picked at random each time

    float speed() const { return _speed == 0 ? 1 : _speed; }
    bool loop() const;
};

// Tables hold headers by pointer: the configuration's default stickman headers are shared by
// every unit that uses them, so a speed written into one is seen by all of them.
using clip_header_list = std::vector<std::shared_ptr<clip_header>>;

// Reads a JSON array of headers ({"name", "switch_header", "force_loop": "none" | "loop" |
// "not_loop", "_speed", "clips": [...]}); faults, and clips with no asset under "clips/",
// are reported through the context.
void read_clip_headers(clip_header_list& out, const nlohmann::json& j, engine::load_context& ctx);

class clip_player : public engine::behaviour {
public:
    bool use_default_stickman = false;
    engine::handle<engine::clip_animation> _animation;
    clip_header_list table;
    engine::routine_handle _coroAnimationLoop;

    // Plays an action; failures are logged and leave what is playing alone.
    void playClip(const std::string& clipHeader);

    // The first header of that name, or nullptr.
    clip_header* find_header(const std::string& name) const;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
};

}  // namespace game

// Copying a unit gives it its own authored headers; headers stay shared only where the
// defaults are put in front at creation.
template <>
struct engine::remap_traits<std::shared_ptr<game::clip_header>> {
    static std::shared_ptr<game::clip_header> remap(const std::shared_ptr<game::clip_header>& v,
                                                    const copy_map&) {
        return v ? std::make_shared<game::clip_header>(*v) : nullptr;
    }
};
