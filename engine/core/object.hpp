#pragma once
// Scene objects: identity (name, tag, layer), activity, the hierarchy, the placement and the
// ordered list of components.

#include <any>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_cast.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {

class scene;
const component_type* find_component_type(const std::type_info& t);

class object {
public:
    ~object();
    object(const object&) = delete;
    object& operator=(const object&) = delete;

    // Identity.
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int layer);
    scene& owner_scene() const { return *scene_; }
    bool destroyed() const { return destroyed_; }

    // Activity. Components are created when the object first becomes active in the hierarchy.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);

    // Hierarchy.
    object* parent() const { return parent_; }
    // keep_world: the object keeps where it is in the world; otherwise its local values stay.
    void set_parent(object* new_parent, bool keep_world = true);
    int child_count() const { return static_cast<int>(children_.size()); }
    object* child(int index) const {
        return index >= 0 && index < child_count()
                   ? children_[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }
    object* find_child(std::string_view child_name) const;  // direct child by name
    object* find(std::string_view path) const;              // "a/b/c" below this object
    int sibling_index() const;
    void set_sibling_index(int index);
    bool is_child_of(const object& ancestor) const;  // true for itself too
    std::string path() const;                        // names from the root, joined by '/'
    object& root();

    // Placement: local values.
    vec3 local_position() const { return local_position_; }
    void set_local_position(vec3 p) { store(local_position_, p); }
    void set_local_position(vec2 p) { store(local_position_, vec3{p, local_position_.z}); }
    float local_rotation() const { return local_rotation_; }  // degrees, counter-clockwise
    void set_local_rotation(float degrees) { store(local_rotation_, degrees); }
    vec3 local_scale() const { return local_scale_; }
    void set_local_scale(vec3 s) { store(local_scale_, s); }
    void set_local_scale(vec2 s) { store(local_scale_, vec3{s, local_scale_.z}); }

    // When the placement last changed: a stamp from one counter that only grows, renewed by
    // every change of the local values or of the parent. The largest stamp along the chain of
    // parents (placement_stamp_in_chain) tells whether the world placement may have moved
    // since it was last read, without computing it.
    std::uint64_t placement_stamp() const { return placed_; }
    std::uint64_t placement_stamp_in_chain() const {
        std::uint64_t s = placed_;
        for (const object* o = parent_; o; o = o->parent_) s = s > o->placed_ ? s : o->placed_;
        return s;
    }

    // Placement: world values. The world rotation is the sum of the rotations above; the
    // overall scale the product of the scales above (negative where mirrored).
    vec3 position() const;
    void set_position(vec3 p);
    void set_position(vec2 p) { set_position(vec3{p, position().z}); }
    float rotation() const;
    void set_rotation(float degrees);
    vec2 lossy_scale() const;
    vec2 up() const { return engine::rotate({0, 1}, rotation()); }
    vec2 right() const { return engine::rotate({1, 0}, rotation()); }

    affine local_matrix() const;
    affine world_matrix() const;
    vec2 transform_point(vec2 local) const { return world_matrix().point(local); }
    vec2 inverse_transform_point(vec2 world) const;
    vec2 transform_direction(vec2 local) const { return engine::rotate(local, rotation()); }
    vec2 inverse_transform_direction(vec2 world) const {
        return engine::rotate(world, -rotation());
    }
    // Transforms a vector by rotation and scale (no translation).
    vec2 transform_vector(vec2 local) const { return world_matrix().direction(local); }

    // What drawing uses in place of the local placement while set: simulated bodies put their
    // pose, interpolated between the last two physics steps, here.
    struct draw_pose_t {
        bool set = false;
        vec2 position;
        float rotation = 0;
    };
    draw_pose_t& draw_pose() { return draw_pose_; }
    const draw_pose_t& draw_pose() const { return draw_pose_; }
    affine draw_matrix() const;

    // Components.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        static_assert(plain_component<T>,
                      "a component kind reaches component through public, non-virtual bases only");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        component_access::set_callbacks(ref, callbacks_of<T>());
        component_access::set_type(ref, find_component_type(typeid(T)));
        attach(std::move(c));
        return ref;
    }
    // Adds an already constructed component (registry factories use this).
    component& attach(std::unique_ptr<component> c);

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = component_cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object and its descendants, depth first.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_ && parent_) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (auto& ch : children_) {
            if (!include_inactive && !ch->active_self_) continue;
            if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect<T>(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const object* o = this; o; o = o->parent_)
            if (auto* t = o->get_component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<component>>& components() const { return components_; }

    // Calls on_message on every component of this object; nobody need be listening.
    void send_message(std::string_view message, const std::any& arg = {});
    // The same for this object and every descendant.
    void broadcast_message(std::string_view message, const std::any& arg = {});

private:
    friend class scene;
    friend class component;
    friend struct prefab_access;
    friend detail::slot_id detail::slot_of(const object*);
    object(scene& owner, std::string name);

    template <class T>
    void collect(std::vector<T*>& out, bool include_inactive) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            if (include_inactive || ch->active_self_) ch->collect<T>(out, include_inactive);
    }
    bool parent_active() const { return !parent_ || parent_->active_in_hierarchy_; }
    // A placement value is stored as given; only a change of its bits counts as a move, so
    // writing back the same pose keeps the cached matrix.
    template <class T>
    void store(T& field, const T& value) {
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what counts here
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        moved();
    }
    void moved() {
        placed_ = next_stamp();
        local_cached_ = false;
    }
    // From the counter of the context the object's scene was made in.
    std::uint64_t next_stamp() const;

    scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroyed_ = false;
    bool is_template_ = false;  // prefab content: never becomes active
    detail::slot_id slot_;
    object* parent_ = nullptr;
    std::vector<std::unique_ptr<object>> children_;
    std::vector<std::unique_ptr<component>> components_;
    vec3 local_position_;
    float local_rotation_ = 0;
    vec3 local_scale_{1, 1, 1};
    std::uint64_t placed_ = next_stamp();
    mutable bool local_cached_ = false;
    mutable affine local_matrix_;
    draw_pose_t draw_pose_;
};

}  // namespace engine
