#pragma once
// Internal to the assets module: a scene's objects built as one template, here or ahead on a
// thread of its own. The thread is handed the database it reads from and holds the objects
// and records while it builds (`main_thread::held_here`); the main thread touches neither
// until it has waited for it.

#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/prefab.hpp"

namespace engine::assets_detail {

struct database;

// A scene's objects built as one template, not yet copied into a running scene.
struct built_scene {
    std::unique_ptr<prefab> holder;
    int errors = 0;
    bool built = false;
};

// Builds the scene asset at `path` ({"objects": [...]}) from `db`'s records.
built_scene build_scene(database& db, const std::string& path);

class scene_ahead {
public:
    scene_ahead() = default;
    scene_ahead(const scene_ahead&) = delete;
    scene_ahead& operator=(const scene_ahead&) = delete;
    ~scene_ahead() { drop(); }

    // Starts building `path` from `db` on a thread of its own (after the one before is done).
    void start(database& db, std::string_view path);
    // Waits for the scene being built, if any.
    void wait();
    // The scene built ahead for `path`, else one built here and now (one built ahead for
    // another path is waited for and dropped).
    built_scene take(database& db, std::string_view path);
    // Waits for the scene being built and drops it.
    void drop();

private:
    std::string path_;
    std::future<built_scene> job_;
};

}  // namespace engine::assets_detail
