#pragma once
// The stickman: a unit with fighting numbers whose object carries a body of up to thirteen
// named parts. Alive, the parts are posed by the animation and their bodies follow without
// being simulated; dead, every part is a simulated body hinged to its neighbour, the body is
// knocked over, fades out and is removed. Winged stickmen float up and down while alive.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/time/routine.hpp"
#include "units/unit_with_props.hpp"

namespace engine {
class collider;
class hinge_joint;
class object;
class rigidbody;
class sprite;
}  // namespace engine

namespace game {

enum class part_name : int {
    none = -1,
    head = 0,
    body = 1,
    arm1 = 2,
    arm2 = 3,
    leg1 = 4,
    leg2 = 5,
    armsad1 = 6,
    armsad2 = 7,
    legsad1 = 8,
    legsad2 = 9,
    hand1 = 10,
    hand2 = 11,
    jnah = 12,
    ROOT = 13,
    ALL = 14,
};

enum class man_type : int { normal = 0, player = 1, giant = 2, fly = 3, tall = 4, fat = 5 };

class man : public unit_with_props {
public:
    static constexpr int part_count = 13;
    static constexpr int body_count = 10;

    // Authored.
    std::vector<engine::handle<engine::sprite>> spriteRenderers;
    man_type type = man_type::normal;
    engine::color color{0, 0, 0, 1};
    float massFactor = 1;

    // Set up before the first frame.
    std::vector<engine::handle<engine::hinge_joint>> joints;
    std::array<engine::handle<engine::object>, part_count> all;
    std::array<engine::handle<engine::rigidbody>, body_count> rigidbodies;
    std::vector<engine::handle<engine::collider>> disabledColliders;
    std::array<engine::vec3, part_count> originComplexes;
    std::vector<engine::handle<engine::collider>> colliders;
    // The damage the stickman's own asset gives, before a bow adds to it: the player set-up
    // keeps it here the first time it hands the guard a bow and rebuilds the damage from it
    // for every bow after, so upgrades and bow changes in a level never add up.
    std::optional<float> ownDamage;

    bool physicsApplied() const { return physicsApplied_; }

    // The parts by name.
    engine::object* head() const { return part(part_name::head); }
    engine::object* body() const { return part(part_name::body); }
    engine::object* arm1() const { return part(part_name::arm1); }
    engine::object* arm2() const { return part(part_name::arm2); }
    engine::object* leg1() const { return part(part_name::leg1); }
    engine::object* leg2() const { return part(part_name::leg2); }
    engine::object* armsad1() const { return part(part_name::armsad1); }
    engine::object* armsad2() const { return part(part_name::armsad2); }
    engine::object* legsad1() const { return part(part_name::legsad1); }
    engine::object* legsad2() const { return part(part_name::legsad2); }
    engine::object* hand1() const { return part(part_name::hand1); }
    engine::object* hand2() const { return part(part_name::hand2); }
    engine::object* jnah() const { return part(part_name::jnah); }
    void head(engine::object* o) { set_part(part_name::head, o); }
    void body(engine::object* o) { set_part(part_name::body, o); }
    void arm1(engine::object* o) { set_part(part_name::arm1, o); }
    void arm2(engine::object* o) { set_part(part_name::arm2, o); }
    void leg1(engine::object* o) { set_part(part_name::leg1, o); }
    void leg2(engine::object* o) { set_part(part_name::leg2, o); }
    void armsad1(engine::object* o) { set_part(part_name::armsad1, o); }
    void armsad2(engine::object* o) { set_part(part_name::armsad2, o); }
    void legsad1(engine::object* o) { set_part(part_name::legsad1, o); }
    void legsad2(engine::object* o) { set_part(part_name::legsad2, o); }
    void hand1(engine::object* o) { set_part(part_name::hand1, o); }
    void hand2(engine::object* o) { set_part(part_name::hand2, o); }
    void jnah(engine::object* o) { set_part(part_name::jnah, o); }

    // all[index]; nullptr outside the table. A number indexes the parts; the factors stay
    // reachable through their own index type (m[unit_prop::speed]).
    engine::object* operator[](int index) const;
    engine::object* operator[](int index) { return std::as_const(*this)[index]; }
    // none gives nullptr, ROOT the root, the parts their slot. ALL is not a part: asking for
    // it fails a check, and a build that carries on gets nullptr.
    engine::object* operator[](part_name p) const;
    engine::object* operator[](part_name p) { return std::as_const(*this)[p]; }
    using unit_with_props::operator[];
    // Child 0 of the stickman's object.
    engine::object* root() const;

    void apply_color();
    // Switches the ragdoll on or off.
    void physx(bool value);
    void kill() override;
    // Puts every part back in its set-up pose and restarts the wings' animation.
    void respawn();

    // The rigid body of the body part (slot 1 of a complete body); knocks and throws go here.
    engine::rigidbody* body_rigidbody() const;

    // Where the head-shot effect shows.
    std::optional<engine::vec3> head_position() const override;

    void on_start() override;

private:
    engine::object* part(part_name p) const { return all[static_cast<int>(p)].get(); }
    void set_part(part_name p, engine::object* o) {
        all[static_cast<int>(p)] = engine::handle<engine::object>(o);
    }
    // The body set-up; runs once, before the first frame or at the death if that comes first.
    void set_up_body();
    void find_parts();
    void add_bodies();
    void add_joints();
    void restore_pose();
    engine::routine freeze_anchors();
    engine::routine float_wings();

    bool physicsApplied_ = false;
    bool set_up_ = false;
    // From the resolved shape, by part: only drawn (a hand), or a lower half of a limb.
    std::array<bool, part_count> drawn_only_{};
    std::array<bool, part_count> lower_half_{};
};

// A skin for a stickman as a tree of parts and the objects to hang on them. Nothing in the
// game applies one yet.
struct manSkin {
    std::vector<manSkin> children;
    part_name part = part_name::none;
    std::string resource;
};

struct manSkinApplier {
    const manSkin* currentSkin = nullptr;
    std::vector<manSkinApplier> children;
    engine::handle<engine::object> createdObject;
    engine::handle<man> targetMan;

    void applyFrom(const manSkin& m, man* /*target*/) {
        currentSkin = &m;
        children.clear();
    }
};

// Marks the player's stickman asset; no behaviour of its own.
class player_man_fixer : public engine::behaviour {};

}  // namespace game
