#include "engine/assets/scene_ahead.hpp"

#include "engine/assets/database.hpp"
#include "engine/assets/paths.hpp"
#include "engine/assets/prefab_builder.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/scene.hpp"

namespace engine::assets_detail {

using nlohmann::json;

built_scene build_scene(database& db, const std::string& path) {
    built_scene out;
    const json* doc = db.record(path);
    if (!doc) return out;
    load_context ctx(display_name(path));
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        ctx.error("a scene needs an \"objects\" array");
        return out;
    }
    if (doc->contains("extends")) {
        // Scenes are not prefabs: an "extends" here would be silently ignored.
        ctx.error_at("/extends", "a scene cannot extend another asset");
        return out;
    }
    // The scene is built as a template first, so every field and handle is in place before
    // anything wakes; then it is copied into the running scene in one go.
    out.holder = std::make_unique<prefab>(path);
    out.built = guarded(ctx, [&] {
        prefab_builder b(db, ctx, out.holder->root());
        // Report locations as "/objects/i/..." rather than the holder's "/children/i/...".
        const json& objects = (*doc)["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const json& oj = objects[i];
            std::string name = oj.is_object() && oj.contains("name") && oj["name"].is_string()
                                   ? oj["name"].get<std::string>()
                                   : "object";
            object& o = prefab::library().create(name, &out.holder->root());
            ctx.pointer = "/objects/" + std::to_string(i);
            b.build(oj, o);
        }
        ctx.pointer.clear();
        b.resolve();
    });
    out.errors = ctx.errors();
    return out;
}

void scene_ahead::start(database& db, std::string_view path) {
    wait();
    path_ = std::string(path);
    main_thread::hand_away();
    job_ = std::async(std::launch::async, [&db, p = path_] {
        main_thread::held_here builder;
        return build_scene(db, p);
    });
}

void scene_ahead::wait() {
    if (job_.valid()) job_.wait();
}

built_scene scene_ahead::take(database& db, std::string_view path) {
    if (job_.valid() && path_ == path) return job_.get();
    drop();  // built for another path: not wanted now
    return build_scene(db, std::string(path));
}

void scene_ahead::drop() {
    if (job_.valid()) job_.get();
}

}  // namespace engine::assets_detail
