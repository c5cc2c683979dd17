#pragma once
// A scene with the enemy brains registered, a stand-in weapon that notes when it is loaded
// and fired, and small enemies and targets built in code so timings are exact.

#include <any>
#include <string_view>
#include <vector>

#include "contracts/weabon.hpp"
#include "engine/anim/clip_animation.hpp"
#include "unit_fixture.hpp"
#include "units/clip_player.hpp"
#include "units/enemy_controller.hpp"
#include "units/enemy_register.hpp"
#include "units/unit_with_props.hpp"

namespace units_test {

class noting_weapon : public game::weabon, public game::iweabon {
public:
    bool essential = false;
    std::vector<double> loads, attacks;

    bool is_essential_toload() const override { return essential; }
    engine::object& placement() override { return owner(); }
    engine::object& scene_object() override { return owner(); }
    void load() override { loads.push_back(engine::time::now()); }
    void attack() override { attacks.push_back(engine::time::now()); }
};

// Notes when its object reports reaching the target.
class reach_listener : public engine::behaviour {
public:
    std::vector<double> reached;
    void on_message(std::string_view name, const std::any&) override {
        if (name == "on_reach_target") reached.push_back(engine::time::now());
    }
};

class enemy_fixture : public unit_fixture {
protected:
    enemy_fixture() { game::register_enemy_components(); }
    ~enemy_fixture() override { king::currentCastle().reset(); }

    // A target standing with its box centred on x.
    unit_with_props& target_at(float x) {
        auto& t = make_unit<unit_with_props>("castle");
        t.bounds_header = "stickman";
        t.local_bounds(bounds{{0, 1.6f, 0}, {0.5f, 1.6f, 0}});
        t.owner().set_position(engine::vec2{x, 0});
        king::currentCastle() = engine::handle<unit_contract>(&t);
        return t;
    }

    struct enemy {
        unit_with_props* u;
        game::enemy_controller* ec;
        noting_weapon* w;
        reach_listener* reach;
        engine::clip_animation* anim;
    };

    // An enemy whose box edge stands `gap` beyond range from the target's box edge.
    template <class C = game::enemy_controller>
    enemy enemy_at(const unit_with_props& target, float gap, float speed = 1) {
        auto& u = make_unit<unit_with_props>("enemy");
        u.bounds_header = "stickman";
        u.local_bounds(bounds{{0, 1.6f, 0}, {0.5f, 1.6f, 0}});
        u.speed = speed;
        u.range = 0.5f;
        u.first_attack = 0.8f;
        u.attack_offset = 0.5f;
        u.reload = 1.2f;
        u.reload_effacti = 0.05f;
        // Stickman boxes are measured 0.4 wide each side of the centre.
        float x = target.owner().position().x + 0.8f + u.range + gap;
        u.owner().set_position(engine::vec2{x, 0});
        auto& anim = u.owner().add_component<engine::clip_animation>();
        auto& player = u.owner().add_component<game::clip_player>();
        u.clip_player = engine::handle<game::clip_player>(&player);
        auto& w = u.owner().add_component<noting_weapon>();
        auto& ec = u.owner().add_component<C>();
        auto& r = u.owner().add_component<reach_listener>();
        return {&u, &ec, &w, &r, &anim};
    }

    static constexpr float dt = 0.02f;
};

}  // namespace units_test
