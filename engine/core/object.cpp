/*
 * Keeps the scene tree: children and components, activity, placement and messages. Placement is
 * stored as local values; world values are computed on request by walking up the parents, and the
 * setters go through moved(), which renews the stamp and drops the cached local matrix. Activity
 * changes are handed to the scene, which also holds the roots. Calls into components go through
 * handles collected beforehand, because a callback may change the lists.
 */
#include "engine/core/object.hpp"

#include "engine/core/main_thread.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"

namespace engine {

namespace detail {
slot_id slot_of(const object* o) { return o->slot_; }
}  // namespace detail

const component_type* find_component_type(const std::type_info& t) {
    return component_registry::get().find(t);
}

// placed_ takes its first stamp from next_stamp(), which reads scene_, so scene_ must stay
// declared ahead of it.
object::object(scene& owner, std::string name)
    : scene_(&owner), name_(std::move(name)), slot_(detail::slot_table::get().issue(this)) {
    ARROWKEEP_CHECK(main_thread::owns_objects(),
                    "objects are made on the main thread, or by the scene being built ahead");
}

object::~object() {
    ARROWKEEP_CHECK(main_thread::owns_objects(),
                    "objects are destroyed on the main thread, or by the scene being built ahead");
    // Components and then children are destroyed while this object's slot is still issued; the
    // slot is released last.
    components_.clear();
    children_.clear();
    detail::slot_table::get().release(slot_, this);
}

std::uint64_t object::next_stamp() const { return ++scene_->book_->placement_clock; }

void object::set_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // A callback may remove components, so each is reached through a handle, which reads null once
    // its component is gone.
    std::vector<handle<component>> list;
    for (auto& c : components_) list.emplace_back(c.get());
    for (auto& h : list)
        if (auto* c = h.get()) c->on_layer_changed();
}

void object::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    if (is_template_ || destroyed_ || !parent_active()) return;
    scene_->propagate_activity(*this, on);
}

object* object::find_child(std::string_view child_name) const {
    for (auto& c : children_)
        if (!c->destroyed_ && c->name_ == child_name) return c.get();
    return nullptr;
}

object* object::find(std::string_view path) const {
    const object* at = this;
    // Empty parts and "." are skipped, ".." climbs, and climbing past the root ends in null.
    // "a//b/../c" visits a, b, a, then c; an empty path gives this object itself.
    while (at && !path.empty()) {
        auto cut = path.find('/');
        std::string_view part = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        if (part.empty() || part == ".") continue;
        at = part == ".." ? at->parent_ : at->find_child(part);
    }
    return const_cast<object*>(at);
}

int object::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void object::set_sibling_index(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = sibling_index();
    if (from < 0) return;
    // The index is the final position, counted after removal: moving A to 2 in A, B, C, D leaves
    // B, C, D, then gives B, C, A, D. Out-of-range values are clamped to the ends.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

bool object::is_child_of(const object& ancestor) const {
    for (const object* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::string object::path() const {
    std::string p = name_;
    for (const object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

object& object::root() {
    object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void object::set_parent(object* new_parent, bool keep_world) {
    if (new_parent == parent_ || destroyed_) return;
    if (!ARROWKEEP_CHECK_AT(!(new_parent && new_parent->is_child_of(*this)),
                            "re-parenting an object onto itself or its own descendant", this))
        return;  // would make a loop
    // The world pose must be read while the old parent is still linked; after the switch the same
    // calls would answer through the new chain.
    vec3 world_pos = position();
    float world_rot = rotation();
    vec2 world_scale = lossy_scale();
    bool was_active = active_in_hierarchy_;

    auto self = scene_->release(*this);
    parent_ = new_parent;
    moved();
    if (new_parent)
        new_parent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));

    if (keep_world) {
        set_position(world_pos);
        set_rotation(world_rot);
        vec2 ps = new_parent ? new_parent->lossy_scale() : vec2{1, 1};
        vec3 scale = local_scale_;
        // World scale 6 under a parent scale of 2 is stored as 3; a zero parent scale cannot be
        // divided by, so the world value is stored as it is.
        scale.x = ps.x != 0 ? world_scale.x / ps.x : world_scale.x;
        scale.y = ps.y != 0 ? world_scale.y / ps.y : world_scale.y;
        store(local_scale_, scale);
    }

    std::vector<handle<component>> list;
    for (auto& c : components_) list.emplace_back(c.get());
    for (auto& h : list)
        if (auto* c = h.get()) c->on_parent_changed();

    bool now_active = !is_template_ && active_self_ && parent_active();
    // A move between two active parents leaves the activity as it was, so nothing is propagated.
    if (now_active != was_active) scene_->propagate_activity(*this, now_active);
}

affine object::local_matrix() const {
    if (!local_cached_) {
        local_matrix_ = affine::trs(local_position_.xy(), local_rotation_, local_scale_.xy());
        local_cached_ = true;
    }
    return local_matrix_;
}

affine object::world_matrix() const {
    affine m = local_matrix();
    // Ancestors multiply from the left, nearest first, so a point passes through its own matrix
    // before its parent's. Only local matrices are cached, so moving a parent needs no
    // invalidation below it.
    for (const object* o = parent_; o; o = o->parent_) m = o->local_matrix() * m;
    return m;
}

affine object::draw_matrix() const {
    // A drawn pose replaces the whole chain above it: it is already a world pose.
    affine m;
    for (const object* o = this; o; o = o->parent_) {
        if (o->draw_pose_.set) {
            // The pose has no scale of its own, so the scale comes from the whole chain; m already
            // holds the local matrices of the objects below.
            vec2 s = o->lossy_scale();
            return affine::trs(o->draw_pose_.position, o->draw_pose_.rotation, s) * m;
        }
        m = o->local_matrix() * m;
    }
    return m;
}

vec3 object::position() const {
    vec2 p = parent_ ? parent_->world_matrix().point(local_position_.xy()) : local_position_.xy();
    // Depth ignores rotation and scale and simply adds up: z 2 under a parent at 3 reads 5, and
    // set_position() subtracts the same sum of parents.
    float z = local_position_.z;
    for (const object* o = parent_; o; o = o->parent_) z += o->local_position_.z;
    return {p, z};
}

void object::set_position(vec3 p) {
    float parent_z = 0;
    for (const object* o = parent_; o; o = o->parent_) parent_z += o->local_position_.z;
    vec2 local = parent_ ? parent_->world_matrix().inverse().point(p.xy()) : p.xy();
    store(local_position_, vec3{local, p.z - parent_z});
}

float object::rotation() const {
    float r = local_rotation_;
    for (const object* o = parent_; o; o = o->parent_) r += o->local_rotation_;
    return r;
}

void object::set_rotation(float degrees) {
    store(local_rotation_, degrees - (parent_ ? parent_->rotation() : 0.0f));
}

vec2 object::lossy_scale() const {
    vec2 s = local_scale_.xy();
    for (const object* o = parent_; o; o = o->parent_) {
        s.x *= o->local_scale_.x;
        s.y *= o->local_scale_.y;
    }
    return s;
}

vec2 object::inverse_transform_point(vec2 world) const {
    return world_matrix().inverse().point(world);
}

component& object::attach(std::unique_ptr<component> c) {
    // It goes with the object, never having woken.
    ARROWKEEP_CHECK_AT(!destroyed_, "a component added to an object that has been destroyed", this);
    component& ref = *c;
    ref.owner_ = this;
    components_.push_back(std::move(c));
    if (active_in_hierarchy_ && !is_template_) scene_->bring_up(ref);
    return ref;
}

void object::send_message(std::string_view message, const std::any& arg) {
    std::vector<handle<component>> list;
    list.reserve(components_.size());
    for (auto& c : components_) list.emplace_back(c.get());
    for (auto& h : list)
        if (auto* c = h.get()) c->on_message(message, arg);
}

void object::broadcast_message(std::string_view message, const std::any& arg) {
    // The list grows while the loop walks it, hence the index: iterators would not survive
    // reallocation. Descendants are gathered before the first delivery, so objects added by a
    // receiver get nothing from this broadcast.
    std::vector<handle<object>> list{handle<object>(this)};
    for (std::size_t i = 0; i < list.size(); ++i)
        if (object* o = list[i].get())
            for (auto& ch : o->children_) list.emplace_back(ch.get());
    for (auto& h : list)
        if (object* o = h.get()) o->send_message(message, arg);
}

}  // namespace engine
