#pragma once
// Internal to the assets module: builds an object tree from an asset's JSON through the
// component registry. Faults are reported through the load context with the JSON pointer
// being read, and the tree is built from what could be read. Handles name objects by path
// from the root of the prefab (or of the prefab embedded with "extends") they are written
// in, and are resolved once the whole tree exists.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/asset_file.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"

namespace engine::assets_detail {

struct database;

class prefab_builder {
public:
    // Builds into the tree under `root`, reading other assets (bases, prefab references)
    // from `db`.
    prefab_builder(database& db, load_context& ctx, object& root)
        : db_(db), ctx_(ctx), root_(&root) {}

    // Reads object `j` into `target`: its identity, its components and its children.
    void build(const nlohmann::json& j, object& target);
    // Resolves the handles of everything built so far.
    void resolve();

private:
    struct pending_ref {
        object* base;  // what the paths are relative to
        component* owner;
        const field_info* field;
        std::vector<std::string> paths;
        std::string pointer;
    };

    template <class F>
    void scoped(const nlohmann::json& j, const std::string& sub, F&& f);
    void read_identity(const nlohmann::json& j, object& o);
    void add_component(const nlohmann::json& j, object& target);
    template <class T>
    void read_list(const nlohmann::json& j, std::vector<T>& out);
    template <class T>
    void read_one(const nlohmann::json& j, void* addr, bool list);
    // A prefab reference or an asset path (or a list of them): the string read, then `one`.
    template <class T, class Read>
    void read_named(const nlohmann::json& j, void* addr, bool list, Read&& one);
    bool read_enum(const nlohmann::json& j, const field_info& f, int& out);
    void read_field(const nlohmann::json& j, const field_info& f, component& c);
    prefab_ref read_prefab_ref(const std::string& path);
    asset_path read_asset_path(const std::string& path);
    object* find_object(object& base, const std::string& path, const load_context& at);
    component* find_component(object& base, const std::string& path, const field_info& f,
                              const load_context& at);

    database& db_;
    load_context& ctx_;
    object* root_;
    std::vector<pending_ref> refs_;
};

// Runs a step of reading an asset; whatever the JSON library throws on the way (a value of
// a type it cannot convert, say) is reported at the place being read instead of ending the
// program. False if it threw.
template <class F>
bool guarded(load_context& ctx, F&& step) {
    try {
        step();
        return true;
    } catch (const nlohmann::json::exception& e) {
        ctx.error(plain_message(e));
        ctx.pointer.clear();
        return false;
    }
}

}  // namespace engine::assets_detail
