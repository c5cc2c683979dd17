#pragma once
// Internal to the physics module (pulls in Box2D): the state behind physics_world, and the
// bookkeeping the components share with it.

#include <box2d/b2_distance.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/pose.hpp"

namespace engine {
class contact_listener;
}

namespace engine::physics_detail {

inline b2Vec2 to_b2(vec2 v) { return {v.x, v.y}; }
inline vec2 from_b2(const b2Vec2& v) { return {v.x, v.y}; }

inline collider* collider_of(b2Fixture* f) {
    return reinterpret_cast<collider*>(f->GetUserData().pointer);
}
inline rigidbody* rigidbody_of(b2Body* b) {
    return reinterpret_cast<rigidbody*>(b->GetUserData().pointer);
}

enum class event_kind : std::uint8_t {
    trigger_enter,
    trigger_exit,
    collision_enter,
    collision_exit
};

struct contact_event {
    handle<collider> a, b;
    event_kind kind = event_kind::trigger_enter;
    std::uint8_t point_count = 0;
    vec2 normal;             // from a towards b
    vec2 relative_velocity;  // a's velocity minus b's at the contact point
    vec2 points[2];
};

// How many Box2D contacts each pair of colliders has going: a capsule or a cut polygon is
// several fixtures, but the pair enters once and leaves once. Open addressing, so a step
// with no new pairs allocates nothing.
class pair_counts {
public:
    // Adds delta to the pair's count and returns the new count.
    int add(std::uint32_t a, std::uint32_t b, int delta);
    std::size_t size() const { return used_; }

private:
    struct slot {
        std::uint64_t key = 0;  // 0: empty (collider serials start at 1)
        int count = 0;
    };
    std::size_t home(std::uint64_t key) const;
    void grow();
    void erase_at(std::size_t i);

    std::vector<slot> slots_;
    std::size_t used_ = 0;
};

// A touching contact a parked body had: its pair stays counted while the body is out, so
// that coming back (the contact begins again) tells nobody anything.
struct parked_contact {
    std::uint32_t a = 0, b = 0;  // collider serials
    handle<collider> ca, cb;
    bool sensor = false;
    const rigidbody* body = nullptr;  // the parked side (null: a sensor pair of the watch)
};

// A sensor pair of the watch touching: the dynamic side's collider and the watched side's.
struct watch_pair {
    std::uint64_t key = 0;  // the dynamic side's serial, then the watched side's
    collider* d = nullptr;  // the dynamic side
    collider* k = nullptr;  // the watched side
    handle<collider> hd, hk;
};

// The world's books of bodies out of Box2D's pair search, the one owner of that state (with
// the marks each body carries, body_marks.hpp). Box2D pairs every two overlapping shapes
// whenever one of them moves and only then asks whether the bodies may touch, so a pile of
// the dead, a column of them falling and a crowd of the living would be paired shape against
// shape on every step only to be turned away. Three ways out, all after the step's own work
// is settled and undone before anything could tell the difference:
//
// Parking (world_parking.cpp). After each step a sleeping group of bodies joined to each
// other, all parking when asleep and touching nothing that can move (nor a sensor of the
// watch this step), is disabled in Box2D: no shapes in the broad phase and no contacts,
// joints and pose kept. Its touching contacts are put away with their pairs still counted
// (parked_contacts), so nobody hears them end. Anything that wakes a parked body brings its
// whole group back before the next step: a push or a velocity, wake_up, game code placing it,
// a force field whose area covers it (fields test parked bodies directly), the ground under
// it moving or going away, a shape or layer change. The contacts that begin again in that
// step are the put-away ones and tell nobody; the rest (returning_contacts) end then, with
// their exits, as any contact would. Point, box and ray queries test parked bodies too.
//
// The falling dead (world_aloft.cpp, switched by sheds_aloft). After each step an awake group
// joined to each other, all parking when asleep, with no contact at all, whose layers meet
// only static bodies, and with no shape it meets within the distance its fastest point,
// gravity and the fields on now can carry it in 0.15 s, has its colliders' fixtures
// destroyed: the colliders stay attached and keep their shapes, the body keeps its mass,
// centre, inertia (set again exactly as its own weighing gives them) and speeds, and Box2D
// moves it, its joints and limits as before. Before each step a group that could come within
// 0.06 s (three steps) of something it meets, that something joined to or woke, or whose
// layers now meet something that can move, gets the very same shapes back, so its contacts
// begin on the step they would have; so does any body game code pushes, weighs, reshapes,
// moves to another layer or kind, queries, or stops parking. Force fields push such a group
// where it is (its kept shapes are tested against a field's area, as parked bodies are), and
// how far it could get counts the pull of every field on now whose area it could reach: the
// field's push at the nearest the group could come to its centre, on its lightest body. A
// group that could not put its shapes away is looked at again twelve steps later.
//
// The living (world_unreached.cpp, switched by sheds_unreached). Every body that is not
// dynamic has a box in the watch, the box its shapes sweep in the coming step, which only
// dynamic bodies look into just before Box2D steps. Sensor contacts between a watched body
// and a dynamic one are the watch's own (ShouldCollide leaves them to it): Box2D tests a
// sensor pair only at the start of a step by whether the shapes overlap where the bodies
// stand, and the watch runs the same test and tells the same enters and exits through the
// same pair counts, so capsules of several shapes enter once. A contact between two
// sleeping bodies stays as it was, as in Box2D; a side that turns dynamic (a stickman dies)
// ends the contact as Box2D ends a body's contacts when it changes kind, and Box2D begins it
// again. Solid contacts are Box2D's: a dynamic body with a solid shape meeting a
// watched body's solid layers reaches the box it sweeps in the step and as far again, and the
// watched bodies there take their shapes back before Box2D looks for new pairs (as far
// again in any direction: it may meet something in the time-of-impact pass, stop and
// bounce). The living never collide with each other or the ground in Box2D either way, so
// every layer meets a living part on the same steps with the watch as without. A watched
// body no such body has reached for five steps and with no contact puts its shapes away.
// Switched off, every shape comes back and the touching sensor pairs go to Box2D unheard.
struct pair_search_books {
    bool sheds_aloft = true;      // the falling dead put their shapes away while clear
    bool sheds_unreached = true;  // watched bodies put theirs away while unreached
    // Bodies with shapes away: shed && !away_unreached, and shed && away_unreached. A body
    // that leaves the world with its shapes away has them put back first.
    int shed_count = 0;
    int unreached_count = 0;
    // One proxy per watched body (body_marks::watch_proxy), its user data the rigidbody.
    b2DynamicTree watch;
    // Scratch of the watch pass: the bodies watched this step, and those to take their
    // shapes back before Box2D steps.
    std::vector<rigidbody*> watched, watch_back;
    // The sensor pairs of the watch touching after the last pass, sorted by key, and this
    // pass's (scratch). Each pair is counted in the world's pair counts as Box2D's would be.
    std::vector<watch_pair> watch_touching, watch_now;
    // Marks the bodies each group pass has looked at (body_marks::pass_stamp).
    std::uint32_t pass_stamp = 0;
    // The touching contacts of parked bodies, each with its parked side.
    std::vector<parked_contact> parked_contacts;
    // Those of bodies back since the last step (and sensor pairs of the watch handed to
    // Box2D): what does not begin again in the next step ends then. Empty after each step.
    std::vector<parked_contact> returning_contacts;
    // The body whose contacts are being put away while it parks, else null.
    const b2Body* parking = nullptr;

    // Holds the books to the bodies' marks (debug builds; a failed ARROWKEEP_CHECK names the
    // broken rule): the counts match the marks, a body away for want of reach is shed and
    // not dynamic, a parked body parks when asleep and keeps its shapes, every parked
    // contact's body is parked, and no body is left half parked.
    void check(const std::vector<rigidbody*>& bodies) const;
};

struct world_state final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    world_state(physics_world& owner, scene& home);
    ~world_state() override;
    static world_state& of(physics_world& w) { return *w.state_; }

    physics_world& owner;
    scene& home;
    b2World world;
    b2Body* ground = nullptr;  // the fixed end of joints with no connected body

    std::vector<rigidbody*> bodies;  // nulls are holes left by removals
    bool bodies_dirty = false;       // holes, or an order that may no longer be parents first
    std::vector<collider*> statics;  // colliders with a static body of their own
    bool statics_dirty = false;
    std::vector<hinge_joint*> waiting_joints;
    std::vector<point_effector*> effectors;
    std::vector<contact_event> events;
    pair_counts pairs;
    parent_cache cache;
    std::uint64_t matrix_seen = 0;
    int velocity_iterations = 8, position_iterations = 3;
    bool hold_limits_on = true;
    float dead_fall_speed = 20;  // m/s; 0: no limit
    std::uint32_t step_count = 0;
    std::uint32_t effect_stamp = 0;
    bool delivering = false;
    std::vector<std::pair<handle<component>, contact_listener*>> listener_spill;
    std::vector<b2Body*> side_a, side_b;  // scratch for hold_limits, settle and parking

    // What is out of Box2D's pair search, and how it comes back.
    pair_search_books books;

    void add_body(rigidbody& rb);
    void remove_body(rigidbody& rb);
    void add_static(collider& c);
    void remove_static(collider& c);
    void wait_for(hinge_joint& j);
    void stop_waiting(hinge_joint& j);
    void add_effector(point_effector& e);
    void remove_effector(point_effector& e);

    // Marks a body as pushed by the force field pass `stamp`; false if it already was.
    static bool first_push(rigidbody& rb, std::uint32_t stamp);
    // Notes a field's pull on a body in the step `step` (m/s^2).
    static void note_pull(rigidbody& rb, float by, std::uint32_t step);

    void step(float dt);
    // Brings a parked body back with everything joined to it.
    void unpark(rigidbody& rb);
    // Wakes parked bodies whose shapes come near a body's (what they lie on moves or goes).
    void wake_parked_near(const b2Body* b);
    // Queries reach parked bodies too: out of the pair search is not out of the world.
    void query_parked(b2QueryCallback& q, const b2AABB& box);
    void raycast_parked(b2RayCastCallback& q, const b2Vec2& from, const b2Vec2& to,
                        float max_fraction);
    // Puts back the shapes of a falling group of the dead that put them away, and of all.
    void take_back(rigidbody& rb);
    void take_back_all();
    // Only those of the falling dead, or only those of watched bodies (whose sensor contacts
    // Box2D then takes over).
    void take_back_falls();
    void take_back_unreached();
    // Whether a contact between these bodies with a sensor in it is the watch's to find.
    bool watch_finds(const b2Body* a, const b2Body* b) const;
    // A body leaving the world leaves the watch.
    void unwatch(rigidbody& rb);
    void interpolate(float alpha);
    void release_all();

    // Box2D callbacks.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    template <class T>
    static void swap_remove(std::vector<T*>& list, T& item);
    void tidy();
    void refilter_all();
    void build_waiting_joints();
    void follow_objects(float dt);
    template <class Pose>
    body_pose followed_pose(const object& o, Pose& last, std::uint64_t& stamp);
    void apply_effectors();
    void hold_limits();
    void limit_dead_fall();
    void settle(float dt);
    void park_sleepers();
    void unpark_woken();
    void end_returning();
    // The falling dead: shapes away while clear of all they meet, back before they get near.
    void shed_clear_falls();
    void take_back_near();
    void shed(const std::vector<b2Body*>& group);
    void mark_seen(const std::vector<b2Body*>& group) const;
    bool clear_ahead(const std::vector<b2Body*>& group, std::uint32_t meets, float seconds);
    // Kinematic bodies: shapes back for those a dynamic body that meets them could touch in
    // the next step, away for those none has come near for a while.
    void watch_unreached(float dt);
    struct reach_finder;
    void watch_sensors(rigidbody& d, rigidbody& k);
    void tell_watch_pairs(bool handing_over);
    void restore_unreached(rigidbody& rb);
    void shed_unreached(rigidbody& rb);
    // The layers of every body that is not static, one bit each.
    std::uint32_t moving_layers() const;
    // The most the force fields on now could pull the lightest body of a group whose shapes
    // stay within `box` (m/s^2).
    float field_pull(const std::vector<b2Body*>& group, const b2AABB& box) const;
    // The bodies joined to `from`, through any chain of joints; false past 64.
    static bool joined_group(b2Body* from, std::vector<b2Body*>& out);
    // The bodies joined to `from` without going through `cut`; false when that side cannot
    // be moved (it holds a body that is not dynamic, reaches `stop`, or is too big).
    static bool collect_side(b2Body* from, const b2Joint* cut, const b2Body* stop,
                             std::vector<b2Body*>& out, float& mass);
    void write_back();
    void deliver();
    void deliver_side(const contact_event& e, bool a_side);
};

// A collider's shapes while they are out of the world.
struct kept_shapes {
    struct one {
        bool round = false;
        b2CircleShape circle;
        b2PolygonShape polygon;
        const b2Shape& shape() const {
            return round ? static_cast<const b2Shape&>(circle) : polygon;
        }
    };
    std::vector<one> shapes;
};

// A box in a body's frame, placed at xf, as a box in the world.
inline b2AABB placed_box(const b2Transform& xf, const b2AABB& local) {
    const b2Vec2 corners[] = {local.lowerBound,
                              {local.upperBound.x, local.lowerBound.y},
                              local.upperBound,
                              {local.lowerBound.x, local.upperBound.y}};
    b2AABB out;
    out.lowerBound = out.upperBound = b2Mul(xf, corners[0]);
    for (const b2Vec2& c : corners) {
        b2Vec2 p = b2Mul(xf, c);
        out.lowerBound = b2Min(out.lowerBound, p);
        out.upperBound = b2Max(out.upperBound, p);
    }
    return out;
}

// The box around a body's shapes placed at xf, or false when it has none.
bool box_of_shapes(const b2Body* b, const b2Transform& xf, b2AABB& out);

// The Box2D filter data of a collider on a layer: the layer number rides in categoryBits,
// and ShouldCollide reads it against the matrix (Box2D's own bits stop at 16 layers).
inline b2Filter filter_for(int layer) {
    b2Filter f;
    f.categoryBits = static_cast<std::uint16_t>(layer < 0 || layer > 31 ? 0 : layer);
    f.maskBits = 0xffff;
    f.groupIndex = 0;
    return f;
}

}  // namespace engine::physics_detail
