#pragma once
// Units ask for actions by name ("move", "attack", ...); the clip player maps an action to a
// header, follows its redirection, picks one of its clips at random, loads it on first use and
// cross-fades to it. One-shot actions are stopped after one play-through.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "contracts/clip_header.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class clip_animation;
class load_context;
}  // namespace engine

namespace game {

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
