#pragma once
// A unit's actions by name, as authored: each header redirects to another or names the
// interchangeable clips it plays.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {
class load_context;
}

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

}  // namespace game
