/*
 * Runs a stickman's bow through its cycle: set up once, load when the reload time is over, pose
 * the arms while aiming, then loose. Loading nocks a fan of arrows on the draw hand; aiming stores
 * the pull, which the shot turns into an impulse. Loosing empties the list of nocked arrows and
 * hands them over to physics with a limited life. Disabling the bow drops its visual and lets the
 * nocked arrows fall by the same path with no force.
 */
#include "weapons/bow.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "contracts/data.hpp"
#include "contracts/extensions.hpp"
#include "contracts/info.hpp"
#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/line.hpp"
#include "engine/time/clock.hpp"
#include "units/man.hpp"
#include "units/spell_record.hpp"
#include "weapons/arrow.hpp"
#include "weapons/drawn_pose.hpp"
#include "weapons/meta_pivot.hpp"

namespace game {

namespace {

constexpr float released_life = 20;  // seconds a loosed arrow lives at most
constexpr float dropped_visual_life = 8;

// A layer that is zero or negative counts as not configured and falls back to the one named
// "out2".
int out_not_self_layer() {
    return info::out_not_self() > 0 ? info::out_not_self() : engine::layers::from_name("out2");
}

// man has an indexer of its own (by part), so the factors are read through its base.
float factor(const game::man& m, unit_prop p) { return static_cast<const unit_with_props&>(m)[p]; }

}  // namespace

void bow::on_start() { set_up(); }

// Called from on_start(), load() and when_man_aim(), so whichever comes first does the work. The
// flag is set before anything can fail, so a failed set-up is not repeated.
void bow::set_up() {
    if (set_up_) return;
    set_up_ = true;
    man = owner().get_component<game::man>();
    game::man* m = man.get();
    if (!m) return;  // nobody to hold it: it never loads
    // Rest positions must be read before the first aim moves the arms, as when_man_aim() measures
    // its offsets from them.
    if (engine::object* a2 = m->arm2()) _arm2OriginPos = a2->local_position();
    if (engine::object* s1 = m->armsad1()) armsad1_rest_ = s1->local_position();
    if (engine::object* s2 = m->armsad2()) armsad2_rest_ = s2->local_position();
    auto prefab = engine::assets::load_prefab(type.empty() ? "weabons/bow" : "weabons/bow-" + type);
    if (!prefab) return;  // the loader has said why; the bow still shoots, unseen
    engine::object& visual = engine::instantiate(*prefab);
    created = &visual;
    line = visual.get_component_in_children<engine::line>(true);
    if (auto* pivot = visual.get_component<meta_pivot>()) pivot->parent(m->hand1());
    int layer = m->owner().layer() + 2;
    if (visual.layer() != layer) EXTENSIONS::changeLayer(&visual, layer);
    m->weabon_created_object = &visual;
}

float bow::loading_progress() const {
    const game::man* m = man.get();
    if (!m) return 0;
    // No reload at all: always ready.
    if (m->reload <= 0) return 1;
    return info::get_loading_progress_current(reloading_timer, m->reload);
}

bool bow::loaded() const {
    // An arrow destroyed while nocked leaves an empty handle behind, which does not count as
    // loaded.
    for (auto& a : loaded_arrows)
        if (a) return true;
    return false;
}

float bow::impulse_per_pull() const {
    const game::man* m = man.get();
    return m ? m->shoot_force * factor(*m, unit_prop::shoot_force) : 0;
}

// Reads the flight values from the prefab without making an arrow. The masses of the first two
// children are summed, so 0.2 and 0.1 give 0.3, while gravity comes from the second. What the
// asset lacks keeps the defaults of flight.
bow::flight bow::arrow_flight() {
    flight f;
    auto prefab = engine::assets::load_prefab("weabons/arrow");
    if (!prefab) return f;
    float mass = 0;
    const engine::object& root = prefab->root();
    for (int k = 0; k < std::min(2, root.child_count()); ++k)
        if (auto* rb = root.child(k)->get_component<engine::rigidbody>()) {
            mass += rb->mass();
            if (k == 1) f.gravity_scale = rb->gravity_scale();
        }
    if (mass > 0) f.mass = mass;
    return f;
}

void bow::add_bowExtra(int bowExtra) {
    int half = bowExtra / 2;
    int odd = std::abs(2 * half - bowExtra);
    extra += std::max(half, odd);
    minusExatra += odd;
}

void bow::load() {
    set_up();
    // Written as a negated test so that a progress that is not a number also refuses to load.
    // Without a man the progress is 0, so m below is not null.
    if (!(loading_progress() >= 1)) return;
    game::man* m = man.get();
    reloading_timer = static_cast<float>(engine::time::now()) + m->reload;
    auto prefab = engine::assets::load_prefab("weabons/arrow");
    if (!prefab) return;
    const int layer = m->owner().layer() + 2;
    const float fan = info::i().bow_triple_angle;
    // Nocks 2 * extra + 1 - minusExatra arrows, turned by whole steps of the fan. With extra 1 and
    // a fan of 5 degrees they stand at -5, 0 and 5; a minusExatra of 1 drops the last.
    for (int i = -extra; i <= extra - minusExatra; ++i) {
        engine::object& o = engine::instantiate(*prefab);
        if (o.layer() != layer) EXTENSIONS::changeLayer(&o, layer);
        if (auto* pivot = o.get_component<meta_pivot>()) pivot->parent(m->hand2());
        auto* a = o.get_component<arrow>();
        if (!a) {
            engine::destroy(o);
            continue;
        }
        a->subBowConfig = m->subPlayerBowConfig;
        loaded_arrows.emplace_back(a);
        a->prepare(m->damage * factor(*m, unit_prop::damage), type, layer, m->subPlayerBowConfig);
        a->smoothRotate(fan * static_cast<float>(i));
    }
    // This routine has no end of its own; attack() stops it.
    if (enemy_archer_behaviour) start_routine(follow_string());
}

engine::routine bow::follow_string() {
    for (;;) {
        set_string_to_hand();
        co_await engine::next_frame();
    }
}

// Moves point 1 of the string to the draw hand, converted to the line's own space. A line with
// fewer than two points has no such point.
void bow::set_string_to_hand() {
    engine::line* l = line.get();
    game::man* m = man.get();
    if (!l || !m || !m->hand2() || l->point_count() < 2) return;
    l->set_point(1, l->owner().inverse_transform_point(m->hand2()->position().xy()));
}

void bow::when_man_aim(float angle, float pull) {
    set_up();
    game::man* m = man.get();
    if (!m) return;
    engine::object *root = m->root(), *arm1 = m->arm1(), *arm2 = m->arm2();
    if (!root || !arm1 || !arm2) return;
    const info& cfg = info::i();
    // At 90 degrees d is 0 and the hand and head stay straight. At 130, d is 40: the hand turns by
    // 40 / -2.5 = -16 and the head by 0.75 * 40 = 30, held to 25.
    const float a = std::clamp(angle, 0.0f, 180.0f);
    const float d = a - 90;

    // The draw arm points from its shoulder at the pivot on the bow arm, as the bow arm
    // stood before this aim.
    engine::vec2 pivot = root->inverse_transform_point(arm1->transform_point(cfg.bow_T_pivot.xy()));
    engine::vec2 v = pivot - _arm2OriginPos.xy();
    float theta = engine::delta_angle(engine::angle_of({0, -1}), engine::angle_of(v));

    if (engine::object* s2 = m->armsad2()) s2->set_local_position(armsad2_rest_);
    // Rotate before reading up(), since the pull below runs along the arm's new axis. It is
    // measured from the rest position, so repeated aims do not add up.
    arm2->set_local_rotation(theta);
    engine::vec2 up = arm2->up();
    float draw = cfg.max_arm_pull * std::clamp(pull, 0.0f, 1.0f);
    arm2->set_local_position(engine::vec3{_arm2OriginPos.x - up.x * draw,
                                          _arm2OriginPos.y - up.y * draw, _arm2OriginPos.z});
    arm1->set_local_rotation(a);
    if (engine::object* h1 = m->hand1()) h1->set_local_rotation(d / -2.5f);
    if (engine::object* s1 = m->armsad1())
        s1->set_local_position(engine::vec3{
            armsad1_rest_.x, armsad1_rest_.y - 0.5f * std::sin(std::fabs(d) * 0.01745329f),
            armsad1_rest_.z});
    if (engine::object* head = m->head())
        head->set_local_rotation(std::clamp(0.75f * d, -25.0f, 25.0f));
    current_pull = pull;
    // Comes after the arms are posed, so that the string meets the hand at its new place.
    set_string_to_hand();
}

void bow::attack() {
    // An enemy archer shoots at full pull, whatever the last aim stored.
    if (enemy_archer_behaviour) current_pull = 1;
    attack(impulse_per_pull() * current_pull);
}

void bow::attack(float f) {
    // Counted while the list is still filled, and only if this bow belongs to the player.
    if (unit_contract* p = data::player().get(); p && &p->owner() == &owner())
        for (auto& a : loaded_arrows)
            if (a) spell_record::player_arrows() += 1;
    if (engine::line* l = line.get(); l && l->point_count() > 1) l->set_point(1, {0, 0});
    // Taking the list over makes loaded() false at once, and later calls cannot loose these arrows
    // again.
    auto arrows = std::move(loaded_arrows);
    loaded_arrows.clear();
    for (auto& h : arrows) {
        arrow* a = h.get();
        if (!a) continue;
        set_parent_keeping_drawn_pose(a->owner(), nullptr);
        engine::destroy(a->owner(), released_life);
        for (auto& rbh : a->rbs) {
            engine::rigidbody* rb = rbh.get();
            if (!rb) continue;
            // Each body needs its own time limit, because it is about to leave the root that
            // carries the other one.
            engine::destroy(rb->owner(), released_life);
            // Off the hand first: a body switched on starts from where its object is.
            set_parent_keeping_drawn_pose(rb->owner(), nullptr);
            rb->set_simulated(true);
        }
        engine::rigidbody* shaft = a->rbs[0].get();
        engine::rigidbody* head = a->rbs[1].get();
        // An arrow lacking either body gets no push. The impulse acts on the shaft, along the
        // direction in which the head points.
        if (shaft && head) {
            engine::vec2 forward = head->owner().world_matrix().direction({0, 1}).normalized();
            shaft->add_impulse(forward * f);
        }
    }
    current_pull = 0;
    // A force of 0 means the arrows are being dropped, so no shot is heard.
    if (f > 0) shot_sound();
    if (enemy_archer_behaviour) stop_all_routines();
}

void bow::shot_sound() {
    const ability_info& ab = info::i().ability(type);
    // The fan of three shoots with the plain sound even when listed.
    if (type.empty() || ab.triple || !ab.listed) {
        ARROWKEEP_CHECK_AT(ab.known, "unknown ability \"" + type + "\"", &owner());
        services::sound().play("bow attack");
        return;
    }
    for (const auto& s : ab.shoot_sounds) services::sound().play(s);
}

// Moves the colliders of the parts to the outside layer, then detaches the bow before its body is
// switched on, so that it falls from where it was held.
void bow::drop_visual() {
    engine::object* visual = created.get();
    if (!visual) return;
    const int out = out_not_self_layer();
    for (int k = 0; k < visual->child_count(); ++k)
        for (auto* c : visual->child(k)->get_components_in_children<engine::collider>(true))
            c->owner().set_layer(out);
    set_parent_keeping_drawn_pose(*visual, nullptr);
    if (auto* rb = visual->get_component<engine::rigidbody>()) rb->set_simulated(true);
    engine::destroy(*visual, dropped_visual_life);
}

void bow::on_disable() {
    // Going down with its object (the level is cleared, the guard replaced): nothing falls.
    if (owner().destroyed()) return;
    drop_visual();
    if (engine::line* l = line.get(); l && l->point_count() > 1) l->set_point(1, {0, 0});
    attack(0);
}

// Covers the early return in on_disable(): the visual and the arrows still nocked are removed
// here. Loosed arrows have left the list and run out on their own timers.
void bow::on_destroy() {
    if (engine::object* visual = created.get(); visual && !visual->destroyed())
        engine::destroy(*visual);
    for (auto& a : loaded_arrows)
        if (a && !a->owner().destroyed()) engine::destroy(a->owner());
}

}  // namespace game
