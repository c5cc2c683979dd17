#pragma once
// The collider base: a shape in the physics world. A collider belongs to the nearest
// enabled rigidbody at or above its object; with none above it is static, fixed where its
// object is (moving the object moves it). Its layer is its object's layer.
//
// Shapes are worked out from the collider's fields and its object's placement relative to
// its body when it joins the world. Changing a field rebuilds it; moving or scaling the
// collider's object relative to its body afterwards needs refresh().

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class physics_world;
class rigidbody;
namespace physics_detail {
struct world_state;
struct shape_builder;
struct kept_shapes;
}  // namespace physics_detail

struct bounds2 {
    vec2 min, max;
    vec2 center() const { return (min + max) * 0.5f; }
    vec2 size() const { return max - min; }
};

class collider : public component {
public:
    collider();
    ~collider() override;

    vec2 offset() const { return offset_; }
    void set_offset(vec2 o);
    // A trigger reports overlaps and pushes nothing.
    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool on);
    float friction() const { return friction_; }
    void set_friction(float f);
    float bounciness() const { return bounciness_; }
    void set_bounciness(float b);

    int layer() const;
    // The body this collider is a shape of; null for a static collider or one not in a world.
    rigidbody* attached_body() const { return body_owner_; }
    physics_world* world() const { return world_; }
    bool in_world() const { return !fixtures_.empty() || shed_; }

    // Geometry in world space (from the shapes in the world; empty when not in it).
    bool overlap_point(vec2 p) const;
    // The point of the collider nearest to p; p itself when inside (or when not in a world).
    vec2 closest_point(vec2 p) const;
    bounds2 bounds() const;

    // Rebuilds the shapes from the object's current placement.
    void refresh();

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void on_parent_changed() override;
    void on_layer_changed() override;

protected:
    // Adds the shapes in the collider object's local space, offset included.
    virtual void build(physics_detail::shape_builder& out) const = 0;
    // Derived kinds call this when a field that shapes them changes.
    void shape_changed();

    // Registers the base fields on a derived kind.
    template <class T, class B>
    static void register_base(B& builder) {
        builder.field("offset", static_cast<vec2 T::*>(&collider::offset_))
            .field("is_trigger", static_cast<bool T::*>(&collider::is_trigger_))
            .field("friction", static_cast<float T::*>(&collider::friction_))
            .field("bounciness", static_cast<float T::*>(&collider::bounciness_));
    }

private:
    friend struct physics_detail::world_state;
    friend class rigidbody;
    friend class physics_world;

    bool live() const { return active_and_enabled() && !owner_gone(); }
    bool owner_gone() const;
    void attach();
    void detach();
    // Re-attaches when the body it should belong to, or its place on that body, changed.
    void reconsider();
    void forget_fixtures();  // the body took the fixtures with it
    void world_lost();
    rigidbody* nearest_body() const;
    affine relative_to(const rigidbody* rb) const;
    void update_filter();
    // Builds the shapes onto a body, from the fields and the placement it was attached at.
    void make_fixtures(b2Body* body);
    b2FixtureDef fixture_def() const;
    // Takes the shapes out of the world for a body that nothing is near, keeping a copy of
    // them, and puts them back; the collider stays attached all the while.
    void shed_fixtures();
    void restore_fixtures();
    // Geometry asked of a collider whose body's shapes are away brings them back first.
    void bring_shapes_back() const;

    // Registered fields.
    vec2 offset_;
    bool is_trigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;

    // Run-time state.
    physics_world* world_ = nullptr;
    rigidbody* body_owner_ = nullptr;
    b2Body* own_body_ = nullptr;  // a static collider's own body
    // The pose its own body last followed, and the placement stamp it was read at.
    struct {
        vec2 position;
        float angle = 0;
    } followed_;
    std::uint64_t followed_stamp_ = 0;
    std::vector<b2Fixture*> fixtures_;
    // The shapes while they are away, in the body's frame, in the fixtures' order.
    std::unique_ptr<physics_detail::kept_shapes> kept_;
    affine relative_;  // collider-local to body frame, as built
    std::uint32_t serial_;
    int world_index_ = -1;
    bool attached_ = false;
    bool warned_ = false;
    bool shed_ = false;  // attached, with its shapes out while its body falls clear
};

}  // namespace engine
