/*
 * Runs a stickman's body from set-up to death. The one-time set-up resolves the parts, records
 * their pose, gives them kinematic bodies and hinges neighbours together, so the animation can
 * pose them while the unit lives. Death goes through kill, which makes sure that set-up has
 * happened, turns the same bodies dynamic and hands the object to a fader. The bodies left lying
 * form a queue in the game state, and a new one past the limit hurries the oldest. Winged units
 * also run a routine that bobs the whole object until they are killed.
 */
#include "units/man.hpp"

#include <algorithm>
#include <deque>

#include "contracts/data.hpp"
#include "contracts/extensions.hpp"
#include "contracts/game_state.hpp"
#include "contracts/info.hpp"
#include "contracts/meta.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/layer_matrix.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/clock.hpp"
#include "units/fading.hpp"
#include "units/unit_shapes.hpp"

namespace game {

namespace {

// Scales the authored massFactor: a giant authored at 1 ends up at 5, so its body part weighs 25
// and its other simulated parts 5 each.
float mass_multiplier(man_type t) {
    switch (t) {
        case man_type::giant:
            return 5;
        case man_type::fat:
            return 1.6f;
        case man_type::tall:
            return 1.05f;
        default:
            return 1;
    }
}

// A project without a layer of that name gives a negative index, and the built-in number is used
// instead.
int layer_out2() {
    int l = engine::layers::from_name("out2");
    return l >= 0 ? l : engine::physics_layers::out2;
}

// The wings' own animation, if they have one.
engine::clip_animation* wings_animation(engine::object* wings) {
    return wings ? wings->get_component_in_children<engine::clip_animation>(true) : nullptr;
}

// The dead still lying about, oldest first (a part of the game state); past info's
// `most_lying_bodies` the oldest starts to fade at once.
struct lying_bodies_part {
    std::deque<engine::handle<fading>> list;
};
std::deque<engine::handle<fading>>& lying_bodies() { return part<lying_bodies_part>().list; }
// Bodies already removed are dropped first, so they don't count against the limit. With a limit of
// 3, a fourth body hurries the first and takes it off the list, though it still fades at its own
// pace. The limit is at least 1, so the newcomer itself is not hurried.
void lay_down(fading& f) {
    auto& list = lying_bodies();
    std::erase_if(list, [](const engine::handle<fading>& h) { return !h.get(); });
    list.emplace_back(&f);
    const auto most = static_cast<std::size_t>(std::max(1, info::i().most_lying_bodies));
    while (list.size() > most) {
        if (fading* oldest = list.front().get()) oldest->hurry();
        list.pop_front();
    }
}

}  // namespace

engine::object* man::operator[](int index) const {
    return index >= 0 && index < part_count ? all[index].get() : nullptr;
}

engine::object* man::operator[](part_name p) const {
    if (p == part_name::none) return nullptr;
    if (p == part_name::ROOT) return root();
    if (!ARROWKEEP_CHECK_AT(p != part_name::ALL, "ALL is not a single body part", &owner()))
        return nullptr;
    return (*this)[static_cast<int>(p)];
}

engine::object* man::root() const { return owner().child(0); }

// Sprites are gathered from the root only when none were authored. The colour replaces each
// sprite's own, alpha included.
void man::apply_color() {
    if (spriteRenderers.empty())
        if (engine::object* r = root())
            for (engine::sprite* s : r->get_components_in_children<engine::sprite>())
                spriteRenderers.emplace_back(s);
    for (auto& h : spriteRenderers)
        if (engine::sprite* s = h.get()) s->color = color;
}

void man::on_start() { set_up_body(); }

// The order matters: parts must be known before their poses are recorded, and bodies must exist
// before joints can connect them. The flag is set first because massFactor is multiplied in place,
// and a second run would multiply it again.
void man::set_up_body() {
    if (set_up_) return;
    set_up_ = true;
    // Opaque black, the default, means the sprites keep the colours they have.
    if (color != engine::color{0, 0, 0, 1}) apply_color();
    all = {};
    massFactor *= mass_multiplier(type);
    find_parts();
    for (int i = 0; i < part_count; ++i)
        if (engine::object* p = all[i].get()) originComplexes[i] = EXTENSIONS::getLocalComplex(*p);

    disabledColliders.clear();
    for (engine::object* arm : {arm1(), arm2()})
        if (arm)
            for (engine::collider* c : arm->get_components_in_children<engine::collider>(true)) {
                disabledColliders.emplace_back(c);
                // Arms swing in front of the body while alive; they catch nothing until the
                // body falls.
                c->set_enabled(false);
            }
    // Kept for physx, which moves the objects of these colliders to the layer of the dead.
    colliders.clear();
    for (engine::collider* c : owner().get_components_in_children<engine::collider>())
        colliders.emplace_back(c);

    add_bodies();
    if (jnah()) start_routine(float_wings());
    add_joints();
    start_routine(freeze_anchors());
}

void man::find_parts() {
    const man_shape shape = resolve_man_shape(owner());
    for (int i = 0; i < part_count; ++i) set_part(static_cast<part_name>(i), shape.parts[i]);
    drawn_only_ = shape.drawn_only;
    lower_half_ = shape.lower_half;
}

// Bodies are packed in part order with no gaps, so an index into rigidbodies is not a part number.
// Of the 13 parts the wings never get a body, which leaves 12 candidates for 10 places; a complete
// figure fits only if two of them are merely drawn.
void man::add_bodies() {
    rigidbodies = {};
    int next = 0;
    for (int i = 0; i < part_count; ++i) {
        engine::object* p = all[i].get();
        if (!p || drawn_only_[i] || i == static_cast<int>(part_name::jnah)) continue;
        if (next == body_count) {
            // The body stays without a simulated part here rather than overrun the table.
            engine::log::error(
                "too many body parts in " + owner().name() + "; " + p->name() + " gets no body",
                this);
            continue;
        }
        engine::rigidbody* rb = p->get_component<engine::rigidbody>();
        if (!rb) rb = &p->add_component<engine::rigidbody>();
        rb->set_kind(engine::body_type::kinematic);
        rb->set_mass(i == static_cast<int>(part_name::body) ? massFactor * 5 : massFactor);
        rigidbodies[static_cast<std::size_t>(next++)] = engine::handle<engine::rigidbody>(rb);
    }
}

// Builds a tree around the body part: lower limbs hang from their upper halves, the rest from the
// body. A part that got no rigidbody is passed over.
void man::add_joints() {
    joints.clear();
    auto body_of = [](engine::object* o) {
        return o ? o->get_component<engine::rigidbody>() : nullptr;
    };
    for (int i = 0; i < part_count; ++i) {
        engine::object* p = all[i].get();
        auto pn = static_cast<part_name>(i);
        if (!p || pn == part_name::body || pn == part_name::jnah || drawn_only_[i]) continue;
        engine::rigidbody* own = body_of(p);
        if (!own) continue;
        engine::object* to = body();
        if (pn == part_name::armsad1) to = arm1();
        if (pn == part_name::armsad2) to = arm2();
        if (pn == part_name::legsad1) to = leg1();
        if (pn == part_name::legsad2) to = leg2();
        engine::rigidbody* other = body_of(to);
        // Without its neighbour the part would hang from a point in the world.
        if (!other) continue;
        auto& j = p->add_component<engine::hinge_joint>();
        j.set_connected_body(other);
        if (pn == part_name::head) {
            j.set_use_limits(true);
            // The head turns up to 60 degrees either way, legs and lower limb halves up to 90.
            // Upper arms get no limits unless the shape marks them as lower halves.
            j.set_limits(-60, 60);
        } else if (lower_half_[i] || pn == part_name::leg1 || pn == part_name::leg2) {
            j.set_use_limits(true);
            j.set_limits(-90, 90);
        }
        joints.emplace_back(&j);
    }
}

// Waits one and a half fixed steps so the joints can work out their connected anchors first, then
// stops them from doing it again as the parts move.
engine::routine man::freeze_anchors() {
    co_await engine::seconds(1.5 * engine::game_clock::fixed_delta);
    for (auto& h : joints)
        if (engine::hinge_joint* j = h.get()) j->set_auto_configure_connected_anchor(false);
}

// The height is written as an offset from the one at the start, so errors don't add up, but
// another change to local y is overwritten on the next step. A period covers one way only: with
// min 0, max 2 and period 1, a quarter period gives 0.5 going up and 1.5 coming back.
engine::routine man::float_wings() {
    float originY = owner().local_position().y;
    constexpr float step = static_cast<float>(engine::game_clock::fixed_delta);
    while (!is_killed) {
        const _fly_float& f = meta::obj().m_fly_float;
        if (!(f.period > 0)) {
            // A cycle of no length would never wait; the wings hold still instead.
            engine::log::warning("wings need a positive m_fly_float period", this);
            co_return;
        }
        for (int half = 0; half < 2; ++half)
            for (float t = 0; t < f.period; t += step) {
                // A dead flyer stops bobbing at once, so its wreck does not drift.
                if (is_killed) co_return;
                float k = half == 0 ? t / f.period : 1 - t / f.period;
                engine::vec3 p = owner().local_position();
                p.y = originY + engine::lerp(f.min, f.max, k);
                owner().set_local_position(p);
                co_await engine::next_fixed_step();
            }
    }
}

// Poses belong to slots, so a part put into a slot after set-up takes the pose recorded for that
// slot.
void man::restore_pose() {
    for (int i = 0; i < part_count; ++i)
        if (engine::object* p = all[i].get()) EXTENSIONS::setLocalComplex(p, originComplexes[i]);
}

// Asking for the present state does nothing, so the knock is given once per switch to the ragdoll.
void man::physx(bool value) {
    if (value == physicsApplied_) return;
    physicsApplied_ = value;
    for (auto& h : disabledColliders)
        if (engine::collider* c = h.get()) c->set_enabled(value);
    int out2 = layer_out2();
    for (auto& h : colliders)
        if (engine::collider* c = h.get()) c->owner().set_layer(out2);
    for (auto& h : rigidbodies)
        if (engine::rigidbody* rb = h.get()) {
            rb->set_kind(value ? engine::body_type::dynamic : engine::body_type::kinematic);
            // The dead meet only the ground: once a body lies still it leaves the pair search.
            rb->set_parks_when_asleep(value);
        }
    // A clip still playing would go on posing parts that the simulation now moves.
    if (auto* anim = owner().get_component<engine::clip_animation>()) anim->stop();
    // The knock grows with massFactor just as the part masses do, so heavy types topple much like
    // light ones.
    if (value)
        if (engine::rigidbody* rb = body_rigidbody())
            rb->add_angular_impulse(-(info::i().stickman_kill_add_force * massFactor));
}

void man::kill() {
    if (is_killed) return;
    // Death may come before on_start, and the ragdoll needs the bodies and joints.
    set_up_body();
    if (data::player().get() == this) restore_pose();
    if (auto* wings = wings_animation(jnah())) {
        wings->stop();
        wings->set_enabled(false);
    }
    unit::kill();
    physx(true);
    for (engine::object* arm : {arm1(), arm2()})
        if (arm)
            for (engine::sprite* s : arm->get_components_in_children<engine::sprite>()) {
                // Puts the arms behind sprites of order 0 and up in the body's layer, now that
                // they no longer swing in front.
                s->sorting_layer = "body";
                s->order = -1;
            }
    // The wait before a fade of one second, so a body is gone after about 6 seconds, or 8 for this
    // name, unless the queue hurries it.
    float wait = owner().name() == "shape2" ? 7.0f : 5.0f;
    lay_down(fading::CreateSimple(owner(), wait, 1).activate(true, {}));
    if (engine::object* w = weabon_created_object.get(); w && !w->destroyed())
        w->owner_scene().destroy(*w, 5);
}

// The wings' animation was disabled by kill, so it is enabled before its clip is started. Without
// an automatic clip the wings stay still.
void man::respawn() {
    restore_pose();
    if (auto* wings = wings_animation(jnah())) {
        wings->set_enabled(true);
        if (!wings->play_automatically.empty()) wings->play(wings->play_automatically);
    }
}

// Looks on the part itself, because the packed rigidbodies table has no fixed place for it.
engine::rigidbody* man::body_rigidbody() const {
    engine::object* b = body();
    return b ? b->get_component<engine::rigidbody>() : nullptr;
}

std::optional<engine::vec3> man::head_position() const {
    if (engine::object* h = head()) return h->position();
    return std::nullopt;
}

}  // namespace game
