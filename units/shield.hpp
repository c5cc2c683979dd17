#pragma once
// A shield carried by a stickman: a unit of its own that takes the arrows meant for its
// carrier, slows the carrier and swaps in its own clips. It drops when either of them dies.
#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "units/clip_player.hpp"
#include "units/unit.hpp"

namespace engine {
class collider;
class rigidbody;
}  // namespace engine

namespace game {

class shield : public unit {
public:
    float decSpeed = 0.7f;
    clip_header_list newTable;
    clip_header_list origins;
    engine::handle<unit> myMan;
    engine::handle<engine::rigidbody> rb;
    std::vector<engine::handle<engine::collider>> colliders;

    void kill() override;
    void on_start() override;
    void on_destroy() override;

    void drop();

private:
    void set_up();
    void restore_clips();
    bool set_up_ = false;
    bool dropped_ = false;
    event::token carrier_killed_ = 0;
};

// Marks an equipment slot in an asset; no behaviour.
class shield_equip : public engine::behaviour {};

}  // namespace game
