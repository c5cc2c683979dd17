// The siege machines and shields: the ram's soldiers, strike and wreck, the catapult's wheels,
// rope, worker and wreck, the shield taking arrows for its carrier, and the explosive charge.
#include <gtest/gtest.h>

#include <cmath>

#include "../weapons/enemy_weapons_fixture.hpp"
#include "contracts/info.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/line.hpp"
#include "game/enemy_spawner.hpp"
#include "game/king.hpp"
#include "units/catapult.hpp"
#include "units/enemy_controller.hpp"
#include "units/fading.hpp"
#include "units/machine_worker.hpp"
#include "units/new_bomb.hpp"
#include "units/ram.hpp"
#include "units/shield.hpp"
#include "weapons/rock_reloader.hpp"

using namespace game;
using namespace weapons_test;

namespace {

// The machines, the shield and their clips are loaded from the repository under their own paths,
// so the tests run on the shipped data. The ram's soldier is replaced by a bare unit with a box,
// which makes its width, and so the spacing after a ram's death, a known one unit.
class siege : public enemy_weapons_world {
protected:
    void SetUp() override {
        enemy_weapons_world::SetUp();
        for (const char* path :
             {"units/catapult", "units/ram", "units/shield", "clips/catapult_idle",
              "clips/catapult_throw", "clips/ram_idle", "clips/ram_strike", "clips/man_push",
              "clips/man_idle", "clips/man_walk", "clips/man_attack"})
            assets.write(path, repo_asset(path));
        // The soldier a ram lets out: a plain unit one unit wide.
        assets.write("units/swordm",
                     {{"name", "swordm"},
                      {"layer", "ENEMY"},
                      {"components",
                       json::array({{{"type", "unit_with_props"}, {"bounds_header", "box"}}})}});
        start_fighting();
    }
    // The component is dereferenced unchecked, so U must be a type that the prefab at this path
    // carries.
    template <class U>
    U& machine(const char* path, engine::vec2 at) {
        engine::object& o = engine::instantiate(*engine::assets::load_prefab(path), at, 0);
        return *o.get_component<U>();
    }
    // The rotation expected in one frame at 60 frames a second. A speed of 2 with a factor of 0.5
    // gives 90 * 2 * 0.5 / 60 = 1.5.
    static float wheel_step(float speed, float factor) { return 90 * speed * factor / 60; }
};

TEST_F(siege, a_ram_lets_out_three_soldiers_of_its_variant_a_width_apart_around_it) {
    for (ultraType variant : {ultraType::none, ultraType::health_2_5}) {
        ram& r = machine<ram>("units/ram", {6, -5});
        frames(1);
        if (variant != ultraType::none) r.set_ultra(ultraUnitProp{variant, {}, {}});
        // Read after the first frame and just before the kill, because the ram may have moved from
        // where it was placed.
        const float x = r.owner().position().x;
        r.kill();
        ASSERT_EQ(r.released.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            engine::object* o = r.released[static_cast<std::size_t>(i)].get();
            ASSERT_NE(o, nullptr);
            auto* soldier = o->get_component<unit_with_props>();
            // The index runs 0, 1, 2, so the offsets are -1, 0 and 1: a ram at 6 leaves soldiers
            // at 5, 6 and 7.
            EXPECT_NEAR(o->position().x, x + static_cast<float>(i - 1), 1e-4);
            EXPECT_NEAR(o->position().y, enemy_spawner::ground_pos(*soldier).y, 1e-4);
            // A soldier without an ultra entry counts as variant none, which lets one comparison
            // serve both passes.
            EXPECT_EQ(soldier->ultra ? soldier->ultra->type : ultraType::none, variant);
        }
        // The soldiers are not removed with the ram here, so they are destroyed one by one, and a
        // frame is run before the next pass builds its own ram.
        for (auto& h : r.released) engine::destroy(*h);
        engine::destroy(r.owner());
        frames(1);
    }
}

TEST_F(siege, a_ram_whose_soldiers_cannot_come_still_counts_them_as_killed) {
    ram& r = machine<ram>("units/ram", {6, -5});
    r.spawn_when_dead = enemy_name::axeman;  // no such unit asset here
    king::currentLevelMaxEnemys() = 100;
    frames(1);
    const int before = king::currentKilled();
    // The capture must be open before the kill, since the missing asset is reported during it.
    engine::log::capture cap;
    r.kill();
    EXPECT_TRUE(r.released.empty());
    EXPECT_TRUE(cap.contains("no units/axeman"));
    // The difference is taken from the count before the kill: one for the ram and three for
    // soldiers that could not be made. Without those three a level waiting for its full number of
    // kills would fall short.
    EXPECT_EQ(king::currentKilled() - before, 4);  // the ram and its three soldiers
}

TEST_F(siege, a_destroyed_ram_falls_apart_into_loose_parts_that_fade) {
    ram& r = machine<ram>("units/ram", {6, -5});
    frames(1);
    ASSERT_GE(r.parts.size(), 4u);
    r.kill();
    // parts and parts_rb run side by side by index. A part without a rigidbody has an empty handle
    // there and is passed over.
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
        engine::rigidbody* rb = r.parts_rb[i].get();
        if (!rb) continue;
        EXPECT_TRUE(rb->is_dynamic());
        // The loose parts stay children of the ram, so they are removed along with its object when
        // the fade ends.
        EXPECT_EQ(r.parts[i]->parent(), &r.owner());
        EXPECT_EQ(r.parts[i]->layer(), info::out_not_self());
        EXPECT_TRUE(r.parts[i]->get_component_in_children<engine::collider>(true)->enabled());
    }
    EXPECT_NE(r.owner().get_component<fading>(), nullptr);
}

TEST_F(siege, the_ram_strikes_its_target_with_its_damage_factor_and_always_shakes) {
    ram& r = machine<ram>("units/ram", {6, -5});
    frames(1);
    auto* w = r.owner().get_component<ram_weabon>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->u.get(), &r);
    // The test has not given the weapon a target yet, so this blow must play its sound with
    // nothing to hit. The blow at the gate then has to bring the count to two.
    w->attack();
    EXPECT_EQ(plays("strike unit"), 1);
    unit& gate = block({0, -5});
    w->target = &gate;
    // The factor is set between the two blows, so the gate must lose twice the ram's own damage,
    // which shows the factor is read at the strike.
    r.set_factor(unit_prop::damage, 2);
    w->attack();
    EXPECT_NEAR(damage_taken(gate), r.damage * 2, 1e-4);
    EXPECT_EQ(plays("strike unit"), 2);
    EXPECT_TRUE(r.is_force_mele());
}

TEST_F(siege, machine_wheels_turn_standing_still_and_slower_when_frozen) {
    ram& r = machine<ram>("units/ram", {6, -5});
    catapult& c = machine<catapult>("units/catapult", {-6, -5});
    frames(1);
    // The worker stays away, so the catapult stands still; the ram has no target to reach.
    engine::destroy(*scene->find("worker"));
    // With both controllers off nothing drives the machines forward, so any turning of the wheels
    // comes from the machines themselves and not from walking.
    c.owner().get_component<enemy_controller>()->set_enabled(false);
    r.owner().get_component<enemy_controller>()->set_enabled(false);
    frames(1);
    for (float factor : {1.0f, 0.5f}) {
        r.set_factor(unit_prop::speed, factor);
        c.set_factor(unit_prop::speed, factor);
        const float log_before = r.parts[0]->local_rotation();
        const float ram_before = r.parts[3]->local_rotation();
        const float cata_before = c.parts[catapult::wheel2]->local_rotation();
        const engine::vec3 at = c.owner().position();
        frames(6);
        // Six frames at the full factor must turn the wheel twice as far as six at 0.5. The start
        // angles are read again in each pass, so the passes do not add up.
        EXPECT_NEAR(r.parts[3]->local_rotation() - ram_before, 6 * wheel_step(r.speed, factor),
                    1e-2);
        // Part 0 is not a wheel and has to keep its angle while the wheels turn.
        EXPECT_NEAR(r.parts[0]->local_rotation(), log_before, 1e-4);
        EXPECT_NEAR(c.parts[catapult::wheel2]->local_rotation() - cata_before,
                    6 * wheel_step(c.speed, factor), 1e-2);
        EXPECT_NEAR(c.owner().position().x, at.x, 1e-4);
    }
}

TEST_F(siege, the_catapult_finds_its_parts_and_draws_its_rope_between_the_ends) {
    catapult& c = machine<catapult>("units/catapult", {-6, -5});
    frames(2);
    for (auto& p : c.parts) EXPECT_TRUE(p);
    ASSERT_TRUE(c.spawn && c.con1 && c.con2 && c.robe);
    EXPECT_EQ(c.spawn->parent(), c.parts[catapult::spoon].get());
    engine::line& rope = *c.robe;
    ASSERT_EQ(rope.point_count(), 2);
    // Rope points are held in world space or in the rope's own space depending on its flag. Both
    // are brought to world space here, so the check holds whichever way the prefab is set.
    auto world_of = [&](int k) {
        engine::vec2 p = rope.points[static_cast<std::size_t>(k)];
        return rope.world_space ? p : rope.owner().transform_point(p);
    };
    EXPECT_NEAR(world_of(0).x, c.con1->position().x, 1e-3);
    EXPECT_NEAR(world_of(1).y, c.con2->position().y, 1e-3);
}

TEST_F(siege, a_destroyed_catapult_falls_apart_into_loose_parts_that_fade) {
    catapult& c = machine<catapult>("units/catapult", {-6, -5});
    frames(1);
    c.kill();
    // The rope's far end has to hang from this part after the break, so that it follows the part
    // as it falls.
    EXPECT_EQ(c.con2->parent(), c.parts[catapult::bakr].get());
    for (int w : {catapult::wheel1, catapult::wheel2})
        EXPECT_TRUE(c.parts[static_cast<std::size_t>(w)]
                        ->get_component_in_children<engine::collider>(true)
                        ->enabled());
    // Parts that hung from one another are brought directly under the machine. Not each of them
    // needs a rigidbody, but those that have one must be set free to fall.
    for (auto& p : c.parts) {
        EXPECT_EQ(p->parent(), &c.owner());
        if (auto* rb = p->get_component<engine::rigidbody>()) {
            EXPECT_TRUE(rb->is_dynamic());
        }
    }
    EXPECT_NE(c.owner().get_component<fading>(), nullptr);
}

TEST_F(siege, the_catapult_throws_only_while_its_worker_stands_at_it) {
    // Far enough that the machine walks before it is in range, as from the spawner.
    unit& castle = block({-30, -5});
    // The castle is shared state that outlives a machine, so it is reset at the end, before the
    // local reference to the block goes out of use.
    king::currentCastle() = engine::handle<unit_contract>(&castle);
    for (bool worker_dies : {false, true}) {
        // The sound counter is shared as well. Without clearing it, throws from the pass with a
        // living worker would be counted against the pass with a dead one.
        counted_sound::plays().clear();
        catapult& c = machine<catapult>("units/catapult", {0, -5});
        frames(1);
        engine::object* worker = scene->find("worker");
        ASSERT_NE(worker, nullptr);
        engine::handle<engine::object> worker_left(worker);  // a dead worker fades away
        // The worker has left the catapult's hierarchy, so destroying the machine does not remove
        // it and the clean-up below deals with it separately.
        EXPECT_EQ(worker->parent(), nullptr);
        auto* worker_man = worker->get_component<man>();
        if (worker_dies) {
            // The worker is moved 20 units off, on the side away from the castle, and killed
            // there, so it has no chance to reach the machine first.
            worker->set_position(engine::vec2{20, -5});
            frames(1);
            worker_man->kill();
        }
        seconds(12);
        auto* ec = c.owner().get_component<enemy_controller>();
        if (worker_dies) {
            EXPECT_EQ(plays("rock throw"), 0);
            EXPECT_TRUE(ec->abandoned);
        } else {
            EXPECT_TRUE(worker->get_component<machine_worker>()->touch_machine);
            EXPECT_GE(plays("rock throw"), 1);
        }
        engine::destroy(c.owner());
        if (worker_left) engine::destroy(*worker_left);
        frames(1);
    }
    king::currentCastle().reset();
}

TEST_F(siege, an_abandoned_catapult_rolls_into_view_without_throwing_and_stands_there) {
    unit& castle = block({-30, -5});
    king::currentCastle() = engine::handle<unit_contract>(&castle);
    const float view_right = info::world_rect().max().x;
    // Its worker dies, or walks off the other way and never gets to it.
    for (bool worker_dies : {true, false}) {
        SCOPED_TRACE(worker_dies ? "worker dies" : "worker goes astray");
        counted_sound::plays().clear();
        // The machine starts 15 units beyond the right edge of the view, so it has to roll in
        // before it can be said to stand in reach.
        catapult& c = machine<catapult>("units/catapult", {view_right + 15, -5});
        frames(1);
        engine::object* worker = scene->find("worker");
        ASSERT_NE(worker, nullptr);
        engine::handle<engine::object> worker_left(worker);
        // A worker that is to die is put 10 units behind the machine, and one that goes astray 10
        // units ahead of it, on the castle's side.
        worker->set_position(engine::vec2{worker_dies ? view_right + 25 : view_right + 5, -5});
        frames(1);
        if (worker_dies) worker->get_component<man>()->kill();
        auto* ec = c.owner().get_component<enemy_controller>();
        // One second past the limit, the controller must have given up waiting. This holds for a
        // living worker that stays away as well as for a dead one.
        seconds(enemy_controller::stall_limit + 1);
        EXPECT_TRUE(ec->abandoned);
        seconds(30);
        EXPECT_TRUE(ec->in_reach());
        // The whole machine must be inside the right edge, not just its centre, so the far side of
        // its bounds is compared.
        EXPECT_LE(c.bounds().max().x, view_right + 1e-3);
        const float x = c.owner().position().x;
        seconds(2);
        EXPECT_FLOAT_EQ(c.owner().position().x, x) << "it stands once in reach";
        EXPECT_EQ(plays("rock throw"), 0);
        if (!worker_dies) {
            // The worker's two controls change places: the one that leads it to the machine goes
            // off and the ordinary enemy one goes on. With both off it would stand idle.
            EXPECT_FALSE(worker->get_component<machine_worker>()->enabled());
            EXPECT_TRUE(worker->get_component<enemy_controller>()->enabled())
                << "the worker fights on foot";
        }
        engine::destroy(c.owner());
        if (worker_left) engine::destroy(*worker_left);
        frames(1);
    }
    king::currentCastle().reset();
}

class shields : public siege {
protected:
    // A stickman of the enemy team with the shipped shield on its body.
    std::pair<man*, shield*> carrier(engine::vec2 at) {
        man& m = stickman(at, engine::physics_layers::enemy);
        frames(1);  // the body finds its parts
        // The shield is created as a child of the carrier's body, which is why the frame before it
        // matters: without it the body part would not have been found yet. The frame after lets
        // the shield attach itself to its man.
        engine::object& s =
            engine::instantiate(*engine::assets::load_prefab("units/shield"), m.body());
        frames(1);
        return {&m, s.get_component<shield>()};
    }
    // The arrow does not fly. Its trigger is handed the collider and fired by hand, so one call is
    // exactly one hit, free of aim and flight time.
    void shoot(engine::collider& c, float damage = 1) {
        engine::object& o = engine::instantiate(*engine::assets::load_prefab("weabons/arrow"),
                                                engine::vec2{0, 0}, 0);
        EXTENSIONS::changeLayer(&o, engine::physics_layers::player_projectile);
        auto* a = o.get_component<arrow>();
        a->prepare(damage, "", engine::physics_layers::player_projectile, nullptr);
        game::trigger* t = a->rbs[1]->owner().get_component<game::trigger>();
        t->collider = &c;
        t->act();
    }
    static engine::collider& collider_of(const unit& u) {
        return *u.owner().get_component_in_children<engine::collider>();
    }
};

TEST_F(shields, a_shield_takes_the_arrows_for_its_carrier_until_it_breaks) {
    auto [m, s] = carrier({4, -5});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->myMan.get(), m);
    ASSERT_EQ(m->embed.size(), 1u);
    for (auto& h : s->colliders) EXPECT_EQ(h->owner().layer(), m->owner().layer());
    // The shield hangs inside the carrier's hierarchy, yet a hit on its collider must resolve to
    // the shield itself, or the arrows would wound the man.
    EXPECT_EQ(info::get_unit(*s->colliders[0]), s);
    const float shield_health = s->max_health;
    // With one damage an arrow, the number of shots equals the shield's health: a health of 5
    // takes five. The last one breaks it and leaves nothing over for the carrier, whose health
    // stays at 1.
    for (int k = 0; k < static_cast<int>(shield_health); ++k) shoot(*s->colliders[0]);
    EXPECT_TRUE(s->is_killed);
    EXPECT_NEAR(m->current_health, 1, 1e-4);
    for (auto& h : s->colliders) EXPECT_EQ(h->owner().layer(), info::out_not_self());
    EXPECT_EQ(s->owner().parent(), nullptr);
    // The same kind of arrow now hits the man's own body, which shows that the shield alone had
    // kept him unhurt.
    shoot(*m->body()->get_component_in_children<engine::collider>());
    EXPECT_LT(m->current_health, 1);
}

TEST_F(shields, the_shield_slows_its_carrier_from_the_next_speed_change_and_for_good) {
    auto [m, s] = carrier({4, -5});
    ASSERT_LT(s->decSpeed, 1);
    EXPECT_NEAR((*m)[unit_prop::speed], 1, 1e-4) << "not before a speed factor is set";
    m->set_factor(unit_prop::speed, 0.5f);  // a freeze
    // The shield's slowing multiplies with the factor set: a decSpeed of 0.8 and a freeze of 0.5
    // give 0.4. When the freeze ends it returns to 0.8, not to 1, even though the shield is broken
    // by then.
    EXPECT_NEAR((*m)[unit_prop::speed], s->decSpeed * 0.5f, 1e-4);
    s->kill();
    EXPECT_NEAR((*m)[unit_prop::speed], s->decSpeed * 0.5f, 1e-4);
    m->set_factor(unit_prop::speed, 1);  // the freeze ends
    EXPECT_NEAR((*m)[unit_prop::speed], s->decSpeed, 1e-4) << "a broken shield keeps the base";
}

TEST_F(shields, clips_swap_in_and_come_back_when_the_shield_breaks_first) {
    auto [m, s] = carrier({4, -5});
    auto& table = m->clip_player->table;
    const clip_header* own_move = nullptr;
    ASSERT_FALSE(s->newTable.empty());
    // origins holds the headers the shield took out of the table. The carrier's own walk is looked
    // up there, because the table already answers with the shield's.
    for (auto& h : s->origins)
        if (h->name == "move") own_move = h.get();
    ASSERT_NE(own_move, nullptr);
    EXPECT_EQ(m->clip_player->find_header("move"), s->newTable[0].get());
    const std::size_t size = table.size();
    m->set_factor(unit_prop::speed, 0.5f);  // a freeze copies the header it slows
    const std::vector<std::string> own_clips = own_move->clips;
    s->kill();
    // The carrier's own walk (or its slowed copy), not the shield's.
    ASSERT_NE(m->clip_player->find_header("move"), nullptr);
    // Clip names are compared and not pointers, because the freeze may have put a slowed copy in
    // place of the original header.
    EXPECT_EQ(m->clip_player->find_header("move")->clips, own_clips);
    EXPECT_NE(own_clips, s->newTable[0]->clips);
    // The table must be as long as before the break: headers are swapped in place, so nothing is
    // added or lost.
    EXPECT_EQ(table.size(), size);
}

TEST_F(shields, a_carrier_killed_first_drops_the_shield_which_keeps_its_clips) {
    auto [m, s] = carrier({4, -5});
    engine::handle<engine::object> obj(&s->owner());
    m->kill();
    EXPECT_FALSE(s->is_killed);
    // The shield is no longer a child of the carrier, so its removal with the body further down
    // cannot come from the hierarchy and has to be arranged on its own.
    EXPECT_EQ(s->owner().parent(), nullptr);
    EXPECT_TRUE(s->rb->is_dynamic());
    EXPECT_EQ(m->clip_player->find_header("move"), s->newTable[0].get());
    seconds(8.2);
    EXPECT_FALSE(obj);  // it goes with its carrier's body
}

class charges : public siege {
protected:
    new_bomb& charge(engine::vec2 at, float damage = 8, float radius = 2) {
        engine::object& o = scene->create("charge");
        // The object is kept inactive until damage, radius and curve are filled in, so the bomb
        // does not wake up with default values.
        o.set_active(false);
        o.set_position(at);
        auto& b = o.add_component<new_bomb>();
        b.damage = damage;
        b.radius = radius;
        // The curve runs over distance divided by radius: full damage at the centre, a quarter at
        // the edge and a straight line between the two.
        b.damage_to_distance.keys = {{0, 1}, {1, 0.25f}};
        o.set_active(true);
        return b;
    }
};

TEST_F(charges, the_charge_wounds_by_distance_to_the_box_and_spares_its_own_team) {
    struct row {
        engine::vec2 at;
        int layer;
        float expected;
    };
    // Distance is measured to the near side of a box one unit wide. A box at 2.5 begins at 2.0,
    // the full radius, so 8 * 0.25 = 2. A box at 1.5 begins at 1.0, half the radius, so 8 * 0.625
    // = 5.
    const row rows[] = {
        {{0.2f, 0}, engine::physics_layers::player, 8},  // the box holds the charge
        {{2.5f, 0}, engine::physics_layers::player, 2},  // box edge exactly at the radius
        {{2.6f, 0}, engine::physics_layers::player, 0},  // a little beyond
        {{1.5f, 0}, engine::physics_layers::player, 5},  // half way: 1 - 0.75 / 2
        {{0.2f, 0}, engine::physics_layers::enemy, 0},   // layer 17 is the default ally
    };
    std::vector<unit*> units;
    for (const row& r : rows) units.push_back(&block(r.at, "box", r.layer));
    new_bomb& b = charge({0, 0});
    engine::handle<engine::object> obj(&b.owner());
    b.explode();
    for (std::size_t i = 0; i < units.size(); ++i)
        EXPECT_NEAR(damage_taken(*units[i]), rows[i].expected, 1e-3) << "row " << i;
    frames(1);
    EXPECT_FALSE(obj);
}

TEST_F(charges, a_charge_that_stays_explodes_on_every_contact_but_not_on_nex) {
    unit& u = block({0.2f, 0}, "box");
    new_bomb& b = charge({0, 0}, 1);
    // With this set the bomb outlives its explosions, so the same charge can be set off twice and
    // still be there after a frame.
    b.is_only_explosion = true;
    engine::object& t_obj = scene->create("sensor", &b.owner());
    auto& t = t_obj.add_component<game::trigger>();
    t.reciever = &b;
    b.trgger = &t;
    // The mark is in the object's name, and a contact with such an object must not set off the
    // charge.
    engine::object& nex = scene->create("fog #nex");
    t.collider = &nex.add_component<engine::box_collider>();
    t.act();
    EXPECT_NEAR(damage_taken(u), 0, 1e-4);
    engine::object& rock_obj = scene->create("rock");
    t.collider = &rock_obj.add_component<engine::box_collider>();
    t.act();
    t.act();
    // The box holds the charge, so a blast does the full damage of 1. Two contacts with the rock
    // give 2, and the earlier contact with the fog adds nothing.
    EXPECT_NEAR(damage_taken(u), 2, 1e-4);
    frames(1);
    EXPECT_FALSE(b.owner().destroyed());
}

}  // namespace
