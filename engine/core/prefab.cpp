/*
 * Copies object trees in separate passes: clone() builds the objects and components and records
 * which copy stands for which original, copy_fields() then fills the components with the help of
 * that map, and only then is the tree attached, placed and woken. The order matters because a
 * field may refer to an object that is cloned later. Templates live in a per-context library scene
 * under an inactive holder; a prefab creates its root there and removes it on destruction.
 */
#include "engine/core/prefab.hpp"

#include "engine/core/context.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"

namespace engine {

struct prefab_access {
    // Builds the copy of `from` (and its subtree) in `target`, detached and not yet active.
    static std::unique_ptr<object> clone(
        const object& from, scene& target, copy_map& map,
        std::vector<std::pair<const component*, component*>>& pairs) {
        std::unique_ptr<object> o(new object(target, from.name_));
        o->tag_ = from.tag_;
        o->layer_ = from.layer_;
        o->active_self_ = from.active_self_;
        o->local_position_ = from.local_position_;
        o->local_rotation_ = from.local_rotation_;
        o->local_scale_ = from.local_scale_;
        map.add(&from, o.get());
        for (auto& c : from.components_) {
            if (c->destroyed()) continue;
            // Without a registered type there is nothing to create the copy from; the component is
            // left out with an error and the rest of the tree is still copied.
            if (!c->type()) {
                log::error("cannot copy an unregistered component kind (" + c->type_name() + ")",
                           &from);
                continue;
            }
            auto copy = c->type()->create();
            copy->owner_ = o.get();
            map.add(c.get(), copy.get());
            pairs.emplace_back(c.get(), copy.get());
            o->components_.push_back(std::move(copy));
        }
        for (auto& ch : from.children_) {
            if (ch->destroyed_) continue;
            auto child = clone(*ch, target, map, pairs);
            // Linked directly rather than by set_parent(), which would run callbacks on components
            // whose fields are not filled yet.
            child->parent_ = o.get();
            o->children_.push_back(std::move(child));
        }
        return o;
    }

    // A given position or rotation is a world value, applied after the parent is linked: x 12
    // under an unrotated, unscaled parent at x 10 becomes local x 2. Null keeps the local value
    // copied by clone().
    static object& place(std::unique_ptr<object> o, scene& target, object* parent,
                         const vec2* position, const float* rotation) {
        object& ref = *o;
        if (parent) {
            ref.parent_ = parent;
            parent->children_.push_back(std::move(o));
            // Marked before the activity test below, so a copy placed among templates stays
            // asleep.
            if (parent->is_template_) mark_template(ref);
        } else {
            target.adopt_root(std::move(o));
        }
        // Placed before it wakes, so its creation callbacks see where it is.
        if (position) ref.set_position(*position);
        if (rotation) ref.set_rotation(*rotation);
        bool active = !ref.is_template_ && ref.active_self_ && ref.parent_active();
        if (active) target.propagate_activity(ref, true);
        return ref;
    }

    static void wake(object& o, scene& target) {
        // Skips a tree that a callback of one woken earlier has already activated.
        if (!o.active_in_hierarchy_) target.propagate_activity(o, true);
    }

    static void mark_template(object& o) {
        o.is_template_ = true;
        for (auto& c : o.children_) mark_template(*c);
    }
};

namespace {

object& copy_tree(const object& original, object* parent, const vec2* position,
                  const float* rotation) {
    // The copy is made all the same: of what the original still holds, and under a parent it
    // goes with.
    ARROWKEEP_CHECK_AT(!original.destroyed(), "copying an object that has been destroyed",
                       &original);
    ARROWKEEP_CHECK_AT(!(parent && parent->destroyed()),
                       "a copy placed under an object that has been destroyed", parent);
    // The parent's scene comes first, then the current scene; with neither, the copy goes into the
    // template library.
    scene* target = parent ? &parent->owner_scene() : scene::current();
    if (!target) target = &prefab::library();
    copy_map map;
    std::vector<std::pair<const component*, component*>> pairs;
    auto tree = prefab_access::clone(original, *target, map, pairs);
    for (auto& [from, to] : pairs) copy_fields(*from, *to, map);
    return prefab_access::place(std::move(tree), *target, parent, position, rotation);
}

}  // namespace

// One map serves all the children, so a handle from one child to another finds its copy; cloning
// each with its own map would leave it pointing at the original.
std::vector<object*> instantiate_children(const object& container, scene& target) {
    copy_map map;
    std::vector<std::pair<const component*, component*>> pairs;
    std::vector<std::unique_ptr<object>> trees;
    trees.reserve(static_cast<std::size_t>(container.child_count()));
    for (int i = 0; i < container.child_count(); ++i)
        trees.push_back(prefab_access::clone(*container.child(i), target, map, pairs));
    for (auto& [from, to] : pairs) copy_fields(*from, *to, map);
    std::vector<object*> out;
    for (auto& t : trees) {
        out.push_back(t.get());
        target.adopt_root(std::move(t));
    }
    // The flags are read as each tree's turn comes, because waking an earlier one may have
    // deactivated or destroyed it.
    for (object* o : out)
        if (o->active_self() && !o->destroyed()) prefab_access::wake(*o, target);
    return out;
}

namespace detail {

prefab_library::prefab_library() = default;

prefab_library::~prefab_library() = default;

scene& prefab_library::templates() {
    if (!scene_) scene_ = std::make_unique<scene>(false);
    return *scene_;
}

object& prefab_library::holder() {
    if (!holder_) {
        // Made inactive and a template before any prefab root can be created under it.
        holder_ = &templates().create("prefabs");
        holder_->set_active(false);
        prefab_access::mark_template(*holder_);
    }
    return *holder_;
}

}  // namespace detail

prefab::prefab(std::string path) : path_(std::move(path)) {
    auto& lib = context::current().part<detail::prefab_library>();
    root_ = &lib.templates().create(path_, &lib.holder());
    alive_ = root_;
}

prefab::~prefab() {
    // root_ may dangle once the library is gone, so the handle must be tested before root_ is
    // dereferenced; keep these conditions in this order.
    if (root_ && alive_.get() == root_ && !root_->destroyed()) {
        // The library never runs a frame to free what is destroyed in it.
        scene& lib = root_->owner_scene();
        lib.destroy_now(*root_);
        lib.free_destroyed();
    }
}

scene& prefab::library() { return context::current().part<detail::prefab_library>().templates(); }

object& instantiate(const prefab& p, object* parent) {
    return copy_tree(p.root(), parent, nullptr, nullptr);
}

object& instantiate(const prefab& p, vec2 position, float rotation, object* parent) {
    return copy_tree(p.root(), parent, &position, &rotation);
}

object& instantiate(const object& original, object* parent) {
    return copy_tree(original, parent, nullptr, nullptr);
}

object& instantiate(const object& original, vec2 position, float rotation, object* parent) {
    return copy_tree(original, parent, &position, &rotation);
}

}  // namespace engine
