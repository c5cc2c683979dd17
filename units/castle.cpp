/*
 * Lets a castle lose and regain its bricks as its health changes, and brings down its guard when
 * it is killed. Each brick records its resting pose and layer on creation, and from then on is
 * either in place or fallen. A health change goes to the base unit first, then each brick compares
 * the new health with its own threshold and falls or returns. A falling brick becomes a dynamic
 * body with a collider that fits its picture, and frees the bodies that were registered with it.
 */
#include "units/castle.hpp"

#include <algorithm>
#include <cmath>

#include "contracts/battle.hpp"
#include "contracts/camera_shocker.hpp"
#include "contracts/data.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/layer_matrix.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/line.hpp"
#include "engine/render/sprite.hpp"
#include "units/man.hpp"
#include "units/unit_shapes.hpp"

namespace game {

namespace {
void set_sorting(const std::vector<engine::handle<engine::sprite>>& list, const char* layer) {
    for (const auto& h : list)
        if (engine::sprite* s = h.get()) s->sorting_layer = layer;
}
}  // namespace

// --- bricks ------------------------------------------------------------------------------

void meta_castle_brick::on_create() {
    // The pose and layer recorded here are what reset() goes back to, so this has to run before
    // the brick first falls. The body is static until then, and one already on the object is
    // reused.
    engine::object& o = owner();
    startRot = {0, 0, o.local_rotation()};
    o_startPos = o.local_position().xy();
    o_startLayer = o.layer();
    engine::rigidbody* body = o.get_component<engine::rigidbody>();
    if (!body) body = &o.add_component<engine::rigidbody>();
    body->set_kind(engine::body_type::static_body);
    rb = engine::handle<engine::rigidbody>(body);
    renderers.clear();
    for (engine::sprite* s : o.get_components_in_children<engine::sprite>())
        renderers.emplace_back(s);
}

namespace {

// The box around what is drawn on `o` and below it, in the frame of the object `o` sits at
// `at` in (children are not rotated or scaled on castles).
struct picture_box {
    // Starts inside out, so the first point added sets both corners and a box without points is
    // recognised as empty.
    engine::vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    bool empty() const { return lo.x > hi.x; }
    void add(engine::vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Walks the subtree and sums the local positions on the way down. Polygon sprites count by
    // their points, others by their size, whose sign is ignored so that a negative size still
    // gives a proper half extent. Lines in world space are skipped, as their points are not in
    // this frame.
    void gather(const engine::object& o, engine::vec2 at) {
        for (const engine::sprite* s : o.get_components<engine::sprite>()) {
            engine::vec2 c = at + s->offset;
            if (s->shape == engine::sprite_shape::polygon) {
                for (engine::vec2 p : s->points) add(c + p);
                continue;
            }
            engine::vec2 half{std::abs(s->size.x) / 2, std::abs(s->size.y) / 2};
            add(c - half);
            add(c + half);
        }
        for (const engine::line* l : o.get_components<engine::line>())
            if (!l->world_space)
                for (engine::vec2 p : l->points) add(at + p);
        for (int k = 0; k < o.child_count(); ++k) {
            const engine::object& c = *o.child(k);
            gather(c, at + c.local_position().xy());
        }
    }
};

bool encloses(const engine::box_collider& b, const picture_box& p) {
    engine::vec2 half = b.size() * 0.5f, o = b.offset();
    // Tolerance per edge: a box whose left edge is at -1 still encloses a picture reaching to
    // -1.04, but not one reaching to -1.06.
    const float slack = 0.05f;
    return o.x - half.x <= p.lo.x + slack && o.y - half.y <= p.lo.y + slack &&
           o.x + half.x >= p.hi.x - slack && o.y + half.y >= p.hi.y - slack;
}

}  // namespace

// Gives the brick a collider matching what is drawn, unless its own box already encloses the
// picture. The added box is remembered in `landing` and reused on later falls, and it is not
// mistaken for the brick's own. A picture from (-1, 0) to (3, 2) gives size (4, 2) and offset (1,
// 1).
void meta_castle_brick::land_on_picture() {
    picture_box pic;
    pic.gather(owner(), {});
    if (pic.empty()) return;
    if (const auto* own = owner().get_component<engine::box_collider>();
        own && own != landing.get() && encloses(*own, pic))
        return;
    engine::box_collider* box = landing.get();
    if (!box) {
        box = &owner().add_component<engine::box_collider>();
        landing = engine::handle<engine::box_collider>(box);
    }
    box->set_size(pic.hi - pic.lo);
    box->set_offset((pic.lo + pic.hi) * 0.5f);
    box->set_enabled(true);
}

// Does nothing for a brick that has already fallen, so it can be called on every health change.
void meta_castle_brick::leave() {
    if (m_leaved) return;
    // Bodies held by the brick are made dynamic, simulated and detached before it moves, so they
    // do not travel with it as children. The list is then emptied, so a later fall does not free
    // them again.
    for (auto& h : enteredRigidbodies)
        if (engine::rigidbody* stuck = h.get()) {
            stuck->set_kind(engine::body_type::dynamic);
            stuck->set_simulated(true);
            stuck->owner().set_parent(nullptr, true);
        }
    enteredRigidbodies.clear();
    m_leaved = true;
    set_sorting(renderers, "enviro");
    if (engine::rigidbody* body = rb.get()) {
        // The collider is fitted while the body is still static, before the brick starts to move.
        land_on_picture();
        body->set_kind(engine::body_type::dynamic);
        body->set_gravity_scale(2);
        body->add_angular_impulse(1);
        int out = engine::layers::from_name("out");
        // Falls back to the built-in layer number when no layer of that name is found.
        owner().set_layer(out >= 0 ? out : engine::physics_layers::out);
    } else {
        // Without a body the brick cannot fall, so its pictures are hidden instead.
        for (auto& h : renderers)
            if (engine::sprite* s = h.get()) s->set_enabled(false);
    }
}

// Undoes leave(), and does nothing for a brick still in place. The landing box is only disabled,
// ready for the next fall; bodies freed by the fall are not taken back.
void meta_castle_brick::reset() {
    if (!m_leaved) return;
    m_leaved = false;
    set_sorting(renderers, "castle");
    engine::object& o = owner();
    o.set_local_rotation(startRot.z);
    if (engine::box_collider* box = landing.get()) box->set_enabled(false);
    if (engine::rigidbody* body = rb.get()) {
        // Motion left over from the fall is cleared and the body made static before the brick is
        // put back in its place.
        body->set_velocity({});
        body->set_angular_velocity(0);
        body->set_kind(engine::body_type::static_body);
    } else {
        // A brick hidden when it fell shows again when it is back.
        for (auto& h : renderers)
            if (engine::sprite* s = h.get()) s->set_enabled(true);
    }
    o.set_local_position(engine::vec3{o_startPos, 0});
    o.set_layer(o_startLayer);
}

// Stops the body and lists it once, however often it is registered, so that leave() can free it.
void meta_castle_brick::_register(engine::rigidbody* body) {
    if (!body) return;
    body->set_velocity({});
    engine::handle<engine::rigidbody> h(body);
    if (std::find(enteredRigidbodies.begin(), enteredRigidbodies.end(), h) ==
        enteredRigidbodies.end())
        enteredRigidbodies.push_back(h);
}

// --- castle ------------------------------------------------------------------------------

engine::vec3 castle::player_spawn_point() const { return owner().position() + player_spawn; }

void castle::on_start() { collect_bricks(); }

// Runs once, from on_start() or from the first health change, whichever comes first. Bricks added
// to the castle after that are not picked up.
void castle::collect_bricks() {
    if (bricks_collected_) return;
    bricks_collected_ = true;
    bricks.clear();
    for (meta_castle_brick* b : resolve_castle_shape(owner()).bricks) bricks.emplace_back(b);
}

void castle::change_health(float value) {
    collect_bricks();
    unit::change_health(value);
    for (auto& h : bricks)
        if (meta_castle_brick* b = h.get()) {
            // With health at 60, a brick with m_drop_on 80 falls and one with 50 stays. If health
            // rises to 90, the first returns. Equal values count as fallen.
            if (current_health <= b->m_drop_on)
                b->leave();
            else
                b->reset();
        }
}

void castle::kill() {
    if (is_killed) return;
    unit::kill();
    // The guard is the registry's player; before the first frame of control has set it,
    // the controller's current guard is the same stickman.
    unit_contract* guard = data::player() ? data::player().get() : battle::guard().get();
    // The cast gives null for a missing guard or one that is not a man, and both are passed over.
    // The push comes after the kill.
    if (auto* m = dynamic_cast<man*>(guard); m && !m->is_killed) {
        m->kill();
        if (engine::rigidbody* rb = m->body_rigidbody()) rb->add_impulse({5, 100});
    }
    // Added to the camera's present velocity, so a shock still under way is not cut off.
    CameraShocker::velocity() += kill_shock;
    for (auto& h : bricks)
        if (meta_castle_brick* b = h.get())
            if (auto* s = b->owner().get_component<engine::sprite>()) s->sorting_layer = "enviro";
}

}  // namespace game
