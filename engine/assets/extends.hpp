#pragma once
// Internal to the assets module: `extends`, a prefab that starts from another and overrides
// what differs. Its own keys override the base's root, its components merge into the base's
// by type (the first of each type not merged yet), its children are appended, and
// "override" maps paths of objects inside the base ("body/head") to changes of the same
// shape. A base may extend another, up to 16 deep.

#include <nlohmann/json.hpp>

namespace engine {
class load_context;
}

namespace engine::assets_detail {

struct database;

// Replaces `doc` by its base with its changes merged in. A document without "extends" is left as it
// is. False, with the fault reported through `ctx`, when the base is missing, unreadable or a loop.
bool resolve_extends(database& db, nlohmann::json& doc, load_context& ctx, int depth = 0);

}  // namespace engine::assets_detail
