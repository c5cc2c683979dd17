/*
 * Turns parsed JSON into scene objects and components in two passes. build() walks the document
 * depth first, creating components and children as it meets them and writing plain fields at once,
 * while handles to objects and components are only noted in refs_. resolve() then looks those up,
 * so it has to run after the last build() and while the components built are still alive. Faults
 * are logged at the place held in ctx_.pointer, which scoped() moves along with the walk, and a
 * bad value does not stop its siblings from being read.
 */
#include "engine/assets/prefab_builder.hpp"

#include <set>

#include "engine/assets/database.hpp"
#include "engine/assets/extends.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/scene.hpp"

namespace engine::assets_detail {

using nlohmann::json;

void prefab_builder::build(const json& j, object& target) {
    if (!j.is_object()) {
        ctx_.error("expected an object, got " + json_read::kind_of(j));
        return;
    }
    if (j.contains("extends")) {
        // An object inside a prefab or scene can be another prefab with changes; handles
        // inside it stay relative to it.
        json resolved = j;
        // On failure the target stays in the tree as it was created, with none of its keys read.
        if (!resolve_extends(db_, resolved, ctx_)) return;
        // The nested build() would take this branch again if the merged copy still held the key.
        resolved.erase("extends");
        object* outer = root_;
        // read_field() stores root_ with each handle, so during the nested build paths start at
        // target. Restoring the outer root afterwards makes later siblings resolve against the
        // enclosing prefab again.
        root_ = &target;
        build(resolved, target);
        root_ = outer;
        return;
    }
    read_identity(j, target);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            ctx_.error_at("/components", "expected an array, got " + json_read::kind_of(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i)
                scoped((*it)[i], "/components/" + std::to_string(i),
                       [&](const json& c) { add_component(c, target); });
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            ctx_.error_at("/children", "expected an array, got " + json_read::kind_of(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& cj = (*it)[i];
                std::string name = cj.is_object() && cj.contains("name") && cj["name"].is_string()
                                       ? cj["name"].get<std::string>()
                                       : "object";
                // The child is created before its JSON is checked, so an entry that is not an
                // object is reported by build() and still leaves an empty child named "object".
                object& child = target.owner_scene().create(name, &target);
                scoped(cj, "/children/" + std::to_string(i),
                       [&](const json& c) { build(c, child); });
            }
        }
    }
}

// Goes through the handles in the order they were read. refs_ is not emptied, so a second call
// would look up and assign all of them again.
void prefab_builder::resolve() {
    for (auto& p : refs_) {
        // ctx_.pointer has moved on by now, so a context of its own carries the pointer saved with
        // the handle. For a list the index is added, so the third path is reported at "/2" below
        // the field.
        load_context at(ctx_.file());
        at.pointer = p.pointer;
        void* addr = p.field->address(*p.owner);
        if (p.field->list) p.field->assign(addr, nullptr, true);
        for (std::size_t i = 0; i < p.paths.size(); ++i) {
            if (p.field->list) at.pointer = p.pointer + "/" + std::to_string(i);
            // The void pointer holds either an object* or a component*, never a derived type, so
            // assign() has to cast back from exactly that type.
            void* target =
                p.field->kind == field_kind::object_ref
                    ? static_cast<void*>(find_object(*p.base, p.paths[i], at))
                    : static_cast<void*>(find_component(*p.base, p.paths[i], *p.field, at));
            // A path that finds nothing is not assigned, so a single handle keeps the value it
            // had.
            if (target) p.field->assign(addr, target, false);
        }
    }
}

// Runs f with the pointer extended by sub and then puts the old pointer back. If f throws, the
// restore is skipped, so guarded() can still report the error at the value that caused it.
template <class F>
void prefab_builder::scoped(const json& j, const std::string& sub, F&& f) {
    std::string saved = ctx_.pointer;
    ctx_.pointer += sub;
    f(j);
    ctx_.pointer = saved;
}

// Each value starts as the object's current one, and read_member() returns true for an absent key,
// so a missing "name" or "position" just writes back what was there. A value of the wrong type is
// logged and its setter is not called.
void prefab_builder::read_identity(const json& j, object& o) {
    std::string name = o.name(), tag = o.tag();
    if (json_read::read_member(j, "name", name, ctx_)) o.set_name(name);
    if (json_read::read_member(j, "tag", tag, ctx_)) o.set_tag(tag);
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_string()) {
            int layer = layers::from_name(it->get<std::string>());
            if (layer < 0)
                ctx_.error_at("/layer", "unknown layer \"" + it->get<std::string>() + "\"");
            else
                o.set_layer(layer);
        } else {
            int layer = o.layer();
            scoped(*it, "/layer", [&](const json& v) {
                if (json_read::read(v, layer, ctx_)) {
                    if (layer < 0 || layer >= layers::count)
                        ctx_.error("layer " + std::to_string(layer) + " is out of range 0..31");
                    else
                        o.set_layer(layer);
                }
            });
        }
    }
    // Unlike its neighbours this starts from true and not from the object's own state, so leaving
    // the key out makes the object active.
    bool active = true;
    if (json_read::read_member(j, "active", active, ctx_)) o.set_active(active);
    vec3 pos = o.local_position();
    if (json_read::read_member(j, "position", pos, ctx_)) o.set_local_position(pos);
    float rot = o.local_rotation();
    if (json_read::read_member(j, "rotation", rot, ctx_)) o.set_local_rotation(rot);
    if (auto it = j.find("scale"); it != j.end()) {
        // A single number scales x and y alike and keeps z at 1, so 2 gives (2, 2, 1).
        if (it->is_number()) {
            float s = 1;
            if (json_read::read_member(j, "scale", s, ctx_)) o.set_local_scale(vec3{s, s, 1});
        } else {
            vec3 s = o.local_scale();
            s.z = 1;
            if (json_read::read_member(j, "scale", s, ctx_)) o.set_local_scale(s);
        }
    }
    // "components" and "children" are listed because build() reads them. "extends" is not, since
    // build() has erased it before coming here. An unknown key is only reported; the rest of the
    // object still counts.
    static const std::set<std::string, std::less<>> known = {"name",   "tag",        "layer",
                                                             "active", "position",   "rotation",
                                                             "scale",  "components", "children"};
    for (auto& [key, value] : j.items())
        if (!known.count(key)) ctx_.error_at("/" + key, "unknown key \"" + key + "\"");
}

// Creates the component through the registry and fills it key by key. Without a known type nothing
// is attached. A bad field is reported and skipped, and the component stays with its other fields
// set.
void prefab_builder::add_component(const json& j, object& target) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx_.error("a component needs a \"type\" string");
        return;
    }
    std::string type_name = j["type"].get<std::string>();
    const component_type* type = component_registry::get().find(type_name);
    if (!type) {
        ctx_.error_at("/type", "unknown component \"" + type_name + "\"");
        return;
    }
    component& c = target.attach(type->create());
    // The JSON library keeps object keys sorted, so fields are set in alphabetical order and not
    // in the order of the file. "type" and "enabled" are taken before the field lookup, so a
    // component field with either name could not be set from here.
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            bool on = true;
            scoped(value, "/enabled", [&](const json& v) {
                if (json_read::read(v, on, ctx_)) c.set_enabled(on);
            });
            continue;
        }
        const field_info* f = type->find_field(key);
        if (!f) {
            ctx_.error_at("/" + key, "unknown field \"" + key + "\" of " + type_name);
            continue;
        }
        scoped(value, "/" + key, [&](const json& v) { read_field(v, *f, c); });
    }
}

// Elements that fail to read are logged and left out, so reading [1, "x", 3] as integers gives {1,
// 3}. The result replaces the old list as a whole; if j is not an array, out is left untouched.
template <class T>
void prefab_builder::read_list(const json& j, std::vector<T>& out) {
    if (!j.is_array()) {
        ctx_.error("expected an array, got " + json_read::kind_of(j));
        return;
    }
    std::vector<T> values;
    for (std::size_t i = 0; i < j.size(); ++i) {
        T v{};
        scoped(j[i], "/" + std::to_string(i), [&](const json& e) {
            if (json_read::read(e, v, ctx_)) values.push_back(v);
        });
    }
    out = std::move(values);
}

// The cast from void* is unchecked: T has to be the field's real type, or its element type when
// list is true. read_field() ensures the pairing by switching on the field's kind.
template <class T>
void prefab_builder::read_one(const json& j, void* addr, bool list) {
    if (list)
        read_list(j, *static_cast<std::vector<T>*>(addr));
    else
        json_read::read(j, *static_cast<T*>(addr), ctx_);
}

// A single field is written only if a string could be read. A list is cleared whatever read_list()
// made of the value, so something other than an array leaves it empty.
template <class T, class Read>
void prefab_builder::read_named(const json& j, void* addr, bool list, Read&& one) {
    if (list) {
        std::vector<std::string> paths;
        read_list(j, paths);
        auto& out = *static_cast<std::vector<T>*>(addr);
        out.clear();
        for (std::size_t i = 0; i < paths.size(); ++i)
            scoped(j[i], "/" + std::to_string(i),
                   [&](const json&) { out.push_back(one(paths[i])); });
    } else {
        std::string path;
        if (json_read::read(j, path, ctx_)) *static_cast<T*>(addr) = one(path);
    }
}

// An enumeration is stored as the index of its name: with names "idle" and "walk", both "walk" and
// 1 give 1, while 2 is out of range. On failure out keeps its value.
bool prefab_builder::read_enum(const json& j, const field_info& f, int& out) {
    if (j.is_string()) {
        auto name = j.get<std::string>();
        for (std::size_t i = 0; i < f.enum_names.size(); ++i)
            if (f.enum_names[i] == name) {
                out = static_cast<int>(i);
                return true;
            }
        std::string names;
        for (auto& n : f.enum_names) names += (names.empty() ? "" : ", ") + n;
        ctx_.error("unknown value \"" + name + "\" (one of: " + names + ")");
        return false;
    }
    int v = 0;
    if (!json_read::read(j, v, ctx_)) return false;
    if (v < 0 || v >= static_cast<int>(f.enum_names.size())) {
        ctx_.error("value " + std::to_string(v) + " is out of range");
        return false;
    }
    out = v;
    return true;
}

// Picks the reader from the field's declared kind and not from the JSON, so a mismatch is reported
// by that reader. The pointer already names the field, because add_component() calls this inside
// scoped().
void prefab_builder::read_field(const json& j, const field_info& f, component& c) {
    void* addr = f.address(c);
    switch (f.kind) {
        case field_kind::boolean:
            if (f.list) {
                ctx_.error("lists of booleans are not supported");
            } else {
                read_one<bool>(j, addr, false);
            }
            break;
        case field_kind::integer:
            read_one<int>(j, addr, f.list);
            break;
        case field_kind::number:
            read_one<float>(j, addr, f.list);
            break;
        case field_kind::text:
            read_one<std::string>(j, addr, f.list);
            break;
        case field_kind::vec2:
            read_one<vec2>(j, addr, f.list);
            break;
        case field_kind::vec3:
            read_one<vec3>(j, addr, f.list);
            break;
        case field_kind::color:
            read_one<color>(j, addr, f.list);
            break;
        case field_kind::enumeration:
            if (f.list) {
                // read_list() cannot be used here because each element needs the field's names to
                // be understood. Bad elements are dropped, as they are there.
                auto& out = *static_cast<std::vector<int>*>(addr);
                if (!j.is_array()) {
                    ctx_.error("expected an array, got " + json_read::kind_of(j));
                    break;
                }
                out.clear();
                for (std::size_t i = 0; i < j.size(); ++i)
                    scoped(j[i], "/" + std::to_string(i), [&](const json& e) {
                        int v = 0;
                        if (read_enum(e, f, v)) out.push_back(v);
                    });
            } else {
                read_enum(j, f, *static_cast<int*>(addr));
            }
            break;
        case field_kind::object_ref:
        case field_kind::component_ref: {
            // The object named may come later in the document, so only the paths are kept,
            // together with the root they start from and the place to report. The entry holds
            // plain pointers to the component and its field description, and both must last until
            // resolve().
            pending_ref p{root_, &c, &f, {}, ctx_.pointer};
            if (f.list) {
                std::vector<std::string> paths;
                read_list(j, paths);
                p.paths = std::move(paths);
            } else {
                std::string path;
                if (!json_read::read(j, path, ctx_)) break;
                p.paths.push_back(path);
            }
            refs_.push_back(std::move(p));
            break;
        }
        case field_kind::prefab_ref:
            read_named<prefab_ref>(j, addr, f.list,
                                   [&](const std::string& p) { return read_prefab_ref(p); });
            break;
        case field_kind::asset_path:
            read_named<asset_path>(j, addr, f.list,
                                   [&](const std::string& p) { return read_asset_path(p); });
            break;
        case field_kind::custom:
            if (f.load)
                f.load(addr, j, ctx_);
            else
                ctx_.error("field \"" + f.name + "\" cannot be read from assets");
            break;
    }
}

// The returned reference keeps its path even when the asset is missing or fails to load; only the
// asset pointer is then null. An empty path means no prefab and is not a fault.
prefab_ref prefab_builder::read_prefab_ref(const std::string& path) {
    prefab_ref ref{path, nullptr};
    if (path.empty()) return ref;
    if (!db_.exists(path)) {
        ctx_.error("missing asset \"" + path + "\"");
        return ref;
    }
    ref.asset = db_.load_prefab(path);
    if (!ref.asset) ctx_.error("asset \"" + path + "\" could not be loaded");
    return ref;
}

// A missing asset is reported, but its path is returned and stored all the same.
asset_path prefab_builder::read_asset_path(const std::string& path) {
    if (!path.empty() && !db_.exists(path)) ctx_.error("missing asset \"" + path + "\"");
    return asset_path{path};
}

object* prefab_builder::find_object(object& base, const std::string& path, const load_context& at) {
    object* o = base.find(path);
    if (!o) at.error("no object at \"" + path + "\" in this asset");
    return o;
}

// Takes the first component on the object that the field accepts, so with several fitting ones
// their order decides. A missing object was already reported by find_object(), so it gets no
// second message.
component* prefab_builder::find_component(object& base, const std::string& path,
                                          const field_info& f, const load_context& at) {
    object* o = find_object(base, path, at);
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (f.accepts && f.accepts(c.get())) return c.get();
    at.error("no fitting component on \"" + path + "\" for field \"" + f.name + "\"");
    return nullptr;
}
}  // namespace engine::assets_detail
