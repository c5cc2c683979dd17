/*
 * Replaces a document that names a base in "extends" by that base with the document's own content
 * laid over it. resolve_extends first resolves a copy of the base in the same way, so a chain is
 * merged from its far end. The document's keys go on next, and the entries of "override" last,
 * each on the object its path names. A false return means there is no usable base, and the
 * document is then left as it was.
 */
#include "engine/assets/extends.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/assets/database.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/assets/paths.hpp"

namespace engine::assets_detail {

using nlohmann::json;

namespace {

void merge_object(json& base, const json& over);

// Pairs by type, in order: with two components of one type on both sides, the first overrides the
// first and the second the second. Only the keys given are replaced, each value whole.
void merge_components(json& base, const json& over) {
    if (!base.is_array()) base = json::array();
    std::vector<bool> used(base.size(), false);
    for (auto& c : over) {
        bool merged = false;
        if (c.is_object() && c.contains("type"))
            for (std::size_t i = 0; i < base.size(); ++i)
                if (!used[i] && base[i].is_object() && base[i].value("type", "") == c["type"]) {
                    for (auto& [k, v] : c.items()) base[i][k] = v;
                    used[i] = merged = true;
                    break;
                }
        if (!merged) base.push_back(c);
    }
}

// Children are added after the base's, even under a name already there; changing an inherited
// child takes "override". Other keys replace the base's value whole.
void merge_object(json& base, const json& over) {
    for (auto& [key, value] : over.items()) {
        if (key == "components")
            merge_components(base["components"], value);
        else if (key == "children" && base.contains("children") && base["children"].is_array() &&
                 value.is_array())
            for (auto& c : value) base["children"].push_back(c);
        else
            base[key] = value;
    }
}

json* find_json_child(json& node, std::string_view path) {
    json* at = &node;
    while (!path.empty()) {
        auto cut = path.find('/');
        std::string part(path.substr(0, cut));
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        if (part.empty() || part == ".") continue;
        json* next = nullptr;
        if (at->contains("children") && (*at)["children"].is_array())
            for (auto& c : (*at)["children"])
                if (c.is_object() && c.value("name", "") == part) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

}  // namespace

bool resolve_extends(database& db, json& doc, load_context& ctx, int depth) {
    if (!doc.is_object() || !doc.contains("extends")) return true;
    if (depth > 16) {
        ctx.error_at("/extends", "prefabs extend each other in a loop");
        return false;
    }
    if (!doc["extends"].is_string()) {
        ctx.error_at("/extends", "expected a string, got " + json_read::kind_of(doc["extends"]));
        return false;
    }
    std::string base_path = doc["extends"].get<std::string>();
    // Asked first so that a missing base is reported once, here, and not by record() as well.
    bool found = db.exists(base_path);
    const json* base_doc = found ? db.record(base_path) : nullptr;
    if (!base_doc) {
        ctx.error_at("/extends", (found ? "asset \"" + base_path + "\" could not be loaded"
                                        : "missing asset \"" + base_path + "\""));
        return false;
    }
    json merged = *base_doc;
    load_context base_ctx(display_name(base_path));
    if (!resolve_extends(db, merged, base_ctx, depth + 1)) return false;
    json over = std::move(doc);  // `doc` is given the merge below
    over.erase("extends");
    json overrides = json::object();
    // Taken out before the merge, which would otherwise copy it in as a plain key.
    if (auto it = over.find("override"); it != over.end()) {
        overrides = std::move(*it);
        over.erase(it);
    }
    merge_object(merged, over);
    if (!overrides.is_object()) {
        ctx.error_at("/override", "expected an object, got " + json_read::kind_of(overrides));
    } else {
        for (auto& [path, value] : overrides.items()) {
            // Looked up afresh for each entry, since a merge can append children and so move the
            // objects an earlier pointer named. Keys come sorted, so "a" is applied before "a/b".
            json* target = find_json_child(merged, path);
            if (!target) {
                ctx.error_at("/override/" + path,
                             "no object at \"" + path + "\" in \"" + base_path + "\"");
                continue;
            }
            if (value.is_object()) merge_object(*target, value);
        }
    }
    doc = std::move(merged);
    return true;
}

}  // namespace engine::assets_detail
