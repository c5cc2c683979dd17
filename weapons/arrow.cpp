/*
 * Carries an arrow from the hand to its end in the target. Its two bodies stay switched off until
 * the bow frees them; from then on the fixed update records where they stand and spins them toward
 * their velocity. A contact goes through trigger, which decides between passing on, being
 * destroyed and sticking, and deals damage, effects, spell and sound on the way. The contact
 * counter steers that choice: above zero the arrow stops, otherwise it flies on. Once stuck_ is
 * set, both steering and further contacts are ignored.
 */
#include "weapons/arrow.hpp"

#include <algorithm>

#include "contracts/battle.hpp"
#include "contracts/bow_config.hpp"
#include "contracts/extensions.hpp"
#include "contracts/feel.hpp"
#include "contracts/info.hpp"
#include "contracts/perom.hpp"
#include "contracts/results.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/layer_matrix.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/clock.hpp"
#include "units/damage_markers.hpp"
#include "units/hit_sound.hpp"
#include "units/man.hpp"
#include "units/spell_record.hpp"
#include "units/stuck_body.hpp"
#include "units/trigger.hpp"
#include "units/unit.hpp"
#include "weapons/arrow_shape.hpp"
#include "weapons/drawn_pose.hpp"

namespace game {

namespace {

// Fletching: in flight the arrow turns its point into the wind. Only its spin is changed,
// so its centre of mass keeps the plain ballistic path the aiming relies on.
constexpr float steer_min_speed = 3;    // slower than this it tumbles freely
// The spin is the error divided by this time: 30 degrees off gives 30 / 0.06 = 500 degrees per
// second.
constexpr float steer_time = 0.06f;     // seconds to take up most of a misalignment
// The limit takes hold above 1440 * 0.06 = 86.4 degrees of misalignment.
constexpr float steer_max_spin = 1440;  // degrees per second

// The object's forward (its local up) as drawn, mirroring included.
engine::vec2 forward_of(const engine::object& o) {
    return o.world_matrix().direction({0, 1}).normalized();
}

void set_layer_of_colliders(engine::object& o, int layer) {
    for (auto* c : o.get_components_in_children<engine::collider>(true))
        c->owner().set_layer(layer);
}

}  // namespace

engine::object* arrow::head_part() const { return headPart.get(); }

// Parts missing from the asset leave empty handles, which the rest of the class tests before use.
void arrow::on_create() {
    const arrow_shape shape = resolve_arrow_shape(owner());
    const std::array<engine::object*, 2> parts{shape.shaft, shape.head_part};
    for (std::size_t k = 0; k < 2; ++k) {
        rbs[k] = parts[k] ? parts[k]->get_component<engine::rigidbody>() : nullptr;
        // Nocked, the arrow rides on the hand.
        if (auto* rb = rbs[k].get()) rb->set_simulated(false);
    }
    headPart = shape.head_part;
    effects = shape.effects;
    headMask = shape.mask;
    for (std::size_t k = 0; k < 2; ++k) headSpriteRenderer[k] = shape.head_sprites[k];
}

void arrow::prepare(float hit_damage, const std::string& arrow_ability, int layer,
                    std::shared_ptr<bowConfig> bowc) {
    // Undoes the offset the bow adds: a shooter on layer 8 gets arrows on layer 10, and the spell
    // goes back to 8.
    abilityLayer = layer - 2;
    if (layer != owner().layer()) {
        set_layer_of_colliders(owner(), layer);
        owner().set_layer(layer);
    }
    damage = hit_damage;
    arrowEffect.reset();
    // Leaves active just the effect child named after the ability and remembers it, so stick() can
    // change its particles.
    if (engine::object* all = effects.get()) {
        for (int k = 0; k < all->child_count(); ++k) {
            engine::object* e = all->child(k);
            bool mine = e->name() == arrow_ability;
            e->set_active(mine);
            if (mine) arrowEffect = e;
        }
    }
    ability = arrow_ability;
    const info& cfg = info::i();
    const ability_info& kind = cfg.ability(ability);
    ARROWKEEP_CHECK_AT(kind.known, "unknown ability \"" + ability + "\"", &owner());
    strike_ = kind.strike;
    triple_ = kind.triple;
    // Adds to the current count, and the head scaling below multiplies the current size, so
    // prepare() must run once per arrow. With the default 4 and a targetsCount of 2, six units can
    // be passed.
    if (strike_ && bowc) strikeMaxCount += bowc->targetsCount;
    // Has to follow the layer change above, which would otherwise overwrite the shaft's layer.
    // Colliders on an object named "head" keep the arrow's layer.
    for (auto* c : owner().get_components_in_children<engine::collider>(true)) {
        engine::object& o = c->owner();
        if (o.name() != "head") {
            o.set_layer(engine::physics_layers::arrow_shaft);
        } else if (strike_) {
            // A polygon is enlarged twice, by its object's scale and by its own points; other
            // shapes are just refreshed after the scale change.
            o.set_local_scale(o.local_scale() * cfg.strikeArrowScale);
            if (auto* poly = dynamic_cast<engine::polygon_collider*>(c)) {
                std::vector<engine::vec2> points = poly->points();
                for (auto& p : points) p = p * cfg.strikeArrowScalePolygon;
                poly->set_points(std::move(points));
            } else {
                c->refresh();
            }
        }
    }
    subBowConfig = std::move(bowc);
}

void arrow::smoothRotate(float targetRotation) { start_routine(turn(targetRotation)); }

// Closes a growing share of the remaining angle on each fixed step. With steps of an eighth of a
// second and a goal of 10 degrees it passes 2.5, 6.25 and 9.06, and the last step has k = 1, so it
// lands on the goal whatever the step length.
engine::routine arrow::turn(float targetRotation) {
    const float start = owner().local_rotation();
    const float fixed = static_cast<float>(engine::game_clock::fixed_delta);
    float t = 0;
    while (t < turn_time) {
        t += fixed;
        float now = owner().local_rotation();
        float goal = start + targetRotation;
        float k = std::min(1.0f, t / turn_time);
        owner().set_local_rotation(now + engine::delta_angle(now, goal) * k);
        co_await engine::next_fixed_step();
    }
}

// True only when both bodies exist and are simulated, which is why on_fixed_update() and steer()
// use rbs without testing them.
bool arrow::flying() const {
    if (stuck_) return false;
    for (auto& h : rbs)
        if (!h || !h->simulated()) return false;
    return true;
}

void arrow::on_fixed_update() {
    if (!flying()) return;
    // Contacts are found where the step starts and told after it has moved the arrow on;
    // an arrow that sticks goes back to where its tip met the target.
    for (std::size_t k = 0; k < rbs.size(); ++k) {
        const engine::object& o = rbs[k]->owner();
        step_start_[k] = {o.position().xy(), o.rotation()};
    }
    // The stamp ties the saved poses to this step, so that rewind_to_step_start() can refuse older
    // ones.
    step_start_step_ = owner_scene().clock().fixed_step_count();
    steer();
}

void arrow::rewind_to_step_start() {
    // Without a pose from the current step the arrow stays where it is; an empty stamp never
    // equals a step count.
    if (step_start_step_ != owner_scene().clock().fixed_step_count()) return;
    for (std::size_t k = 0; k < rbs.size(); ++k)
        if (engine::rigidbody* rb = rbs[k].get()) {
            rb->owner().set_position(step_start_[k].position);
            rb->owner().set_rotation(step_start_[k].rotation);
        }
}

void arrow::steer() {
    engine::rigidbody* head = rbs[1].get();
    engine::vec2 v = head->velocity();
    if (v.length() < steer_min_speed) return;
    float error =
        engine::delta_angle(engine::angle_of(forward_of(head->owner())), engine::angle_of(v));
    float spin = std::clamp(error / steer_time, -steer_max_spin, steer_max_spin);
    // Both bodies get the same spin, so shaft and head turn together.
    for (auto& h : rbs) h->set_angular_velocity(spin);
}

// Handles one contact in a fixed order: pass-through, blocker, rewind, damage, effects, then
// sticking. Contacts without a collider, or after the arrow has stuck, are dropped.
void arrow::trigger(game::trigger& c) {
    engine::collider* col = c.collider.get();
    if (!col && c.collision) col = c.collision->other.get();
    if (!col || stuck_) return;
    engine::object& col_obj = col->owner();

    // A strike arrow with pass-throughs left flies on through everything but the ground.
    if (strike_ && col_obj.name() != "#land" && static_cast<int>(strikes.size()) < strikeMaxCount)
        c.resetCounterOnly();

    engine::object* hit = nullptr;
    auto* u = dynamic_cast<unit*>(info::get_unit(*col, hit));
    if (!hit) hit = &col_obj;

    // A blocker ends the arrow before damage, spell or sound. The return must follow at once,
    // because destroy_now takes this component with it.
    if (c.counter > 0)
        if (auto* blocker = col_obj.get_component<destroy_projectile_when_collide>();
            blocker && blocker->destroy_arrows) {
            owner().owner_scene().destroy_now(owner());
            return;
        }

    // This contact will stop the arrow: put it back where the contact was found first, so
    // the spark, the spell and the arrow itself all sit where the tip met the target.
    if (c.counter > 0) rewind_to_step_start();

    if (u) {
        if (strike_) {
            const std::string& first = info::i().ability(ability).unit_sound;
            if (!first.empty()) results::sound(first);
            results::sound("strikeSound");
        }
        // A unit with several colliders is wounded once; a repeated contact also skips the effect,
        // the spell and the sticking.
        for (auto& s : strikes)
            if (s.get() == u) return;
        strikes.emplace_back(u);
        if (strike_) {
            if (c.counter <= 0) spell_record::strike_passes() += 1;
            spell_record::strike_most() =
                std::max(spell_record::strike_most(), static_cast<int>(strikes.size()));
        }
        float d = damage;
        const bool players = is_player_arrow(*this);
        if (players) battle::statics().totalGeneralHit += 1;
        bool head = false;
        // A damage marker on the collider replaces the head and "shape2" tests. Without one the
        // two multiply: damage 10 on a head whose parent is "shape2" becomes 10 * 2 * 1.5 = 30.
        if (auto* f = col_obj.get_component<custom_damage_factor>()) {
            d *= f->factor;
        } else {
            engine::object* parent = col_obj.parent();
            head = parent && parent->name() == "head";
            if (head) {
                u->wasLastHeadShot = true;
                d *= 2;
                if (players) battle::statics().totalHeadShot += 1;
            } else {
                u->wasLastHeadShot = false;
            }
            if (parent && parent->parent() && parent->parent()->name() == "shape2") d *= 1.5f;
        }
        u->take_damage(d);
        // The note is built in the capture, so it holds the tip, damage and head flag of this
        // contact whenever the posted function runs.
        if (players)
            results::post(
                [n = feel_note{feel_note::kind::hit, tip_position(), d, head}] { feel::note(n); });
    }

    if (hit->name() == "#land")
        if (auto* mask = headMask.get()) mask->set_active(true);
    for (auto& s : headSpriteRenderer)
        if (auto* sp = s.get()) sp->sorting_layer = "arrow_head";

    // These three also run when the arrow flies on, so a strike arrow leaves its effect on each
    // new unit it passes.
    impact_effect(dynamic_cast<man*>(u) != nullptr);
    create_spell(c.owner());
    impact_sound(col_obj);

    if (c.counter <= 0) return;
    stick(*hit, col_obj);
}

engine::vec2 arrow::tip_position() const {
    if (engine::sprite* tip = headSpriteRenderer[0].get()) return tip->owner().position().xy();
    engine::object* head = rbs[1] ? &rbs[1]->owner() : head_part();
    return head ? head->position().xy() : owner().position().xy();
}

// Picks blood for a man and the plain hit effect for everything else. The rotation is measured
// from up, hence the 90 subtracted: an arrow flying right yields a quarter turn, and the effect's
// up points left.
void arrow::impact_effect(bool on_stickman) {
    const std::string path = std::string("effects/") + (on_stickman ? "blood" : "hit");
    auto prefab = engine::assets::load_prefab(path);
    engine::object* head = rbs[1] ? &rbs[1]->owner() : head_part();
    if (!prefab || !head) return;
    engine::vec2 at = tip_position();
    // Its up points back where the arrow came from.
    float turn = engine::angle_of(-forward_of(*head)) - 90;
    engine::instantiate(*prefab, at, turn);
}

void arrow::create_spell(engine::object& at) {
    if (ability.empty()) return;
    const std::string path = "spells/" + ability;
    // Strike and triple abilities may go without a spell asset; for others its absence is logged.
    if (!engine::assets::exists(path)) {
        if (!strike_ && !triple_) engine::log::error("no spell found  " + ability, this);
        return;
    }
    auto prefab = engine::assets::load_prefab(path);
    if (!prefab) return;
    engine::object& spell = engine::instantiate(*prefab, at.position().xy(), 0);
    spell_record::casts()[ability] += 1;
    EXTENSIONS::changeLayer(&spell, abilityLayer);
    if (subBowConfig) spell.send_message("config", subBowConfig);
}

// Plays for the first contact that gets this far, so later hits of a strike arrow are silent here.
// An ability that is not listed adds the sound of the struck object.
void arrow::impact_sound(const engine::object& struck) {
    if (playedSounds) return;
    const ability_info& ab = info::i().ability(ability);
    for (const auto& s : ab.ground_sounds) results::sound(s);
    if (!ab.listed) results::sound(hit_sound::of(struck, "arrow_hit1"));
    playedSounds = true;
}

void arrow::stick(engine::object& into, engine::object& collider_object) {
    // Set first, so that flying() turns false and later contacts are ignored.
    stuck_ = true;
    if (strike_)
        if (engine::object* e = arrowEffect.get())
            if (auto* ps = e->get_component_in_children<engine::particle_system>(true)) {
                ps->rate_over_distance = 0;
                ps->rate_over_time = 5;
            }
    // The loosed bodies are no longer children of the root, so root and bodies are each attached
    // to the target. A body is stopped and switched off before its move, leaving physics nothing
    // to carry on with.
    set_parent_keeping_drawn_pose(owner(), &into);
    for (auto& h : rbs) {
        engine::rigidbody* rb = h.get();
        if (!rb) continue;
        rb->set_velocity({0, 0});
        rb->set_angular_velocity(0);
        rb->set_simulated(false);
        set_parent_keeping_drawn_pose(rb->owner(), &into);
        tell_body_stuck(collider_object, *rb);
    }
    // Timing the root is enough, since on_destroy() then takes the bodies along.
    engine::destroy(owner(), 5 * perom::die_lasting_factor());
}

void arrow::on_destroy() {
    // Loosed, the bodies are no longer below the root.
    for (auto& h : rbs)
        if (engine::rigidbody* rb = h.get())
            if (!rb->owner().destroyed() && !rb->owner().is_child_of(owner()))
                engine::destroy(rb->owner());
}

}  // namespace game
