#pragma once
// Prefabs are object trees kept as templates outside every running scene. instantiate()
// deep-copies a prefab or a live object tree; handles that point inside the copied tree are
// remapped to the copies, handles to anything else are kept.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

class scene;

class prefab {
public:
    explicit prefab(std::string path);
    ~prefab();
    prefab(const prefab&) = delete;
    prefab& operator=(const prefab&) = delete;

    object& root() { return *root_; }
    const object& root() const { return *root_; }
    const std::string& path() const { return path_; }

    // The scene that holds every template of the current context; it never runs.
    static scene& library();

private:
    std::string path_;
    object* root_;
    // Reads empty once the root is gone, with the library of a context that goes first, say.
    handle<object> alive_;
};

namespace detail {
// The engine context's part: the scene of its templates, made when the first is, and the
// inactive object they sit under. It goes before the slots and the registry.
class prefab_library {
public:
    prefab_library();
    ~prefab_library();
    prefab_library(const prefab_library&) = delete;
    prefab_library& operator=(const prefab_library&) = delete;

    scene& templates();
    object& holder();

private:
    std::unique_ptr<scene> scene_;
    object* holder_ = nullptr;
};
}  // namespace detail

// The copy is placed under `parent` (or at the root of the current scene) with the
// original's local placement, and becomes active when its parent is.
object& instantiate(const prefab& p, object* parent = nullptr);
object& instantiate(const prefab& p, vec2 position, float rotation, object* parent = nullptr);
object& instantiate(const object& original, object* parent = nullptr);
object& instantiate(const object& original, vec2 position, float rotation,
                    object* parent = nullptr);

// Copies every child of `container` as a root of `target` (or under `parent`), all in one
// go: handles between the copies are remapped, and nothing wakes before all are in place.
std::vector<object*> instantiate_children(const object& container, scene& target);

}  // namespace engine
