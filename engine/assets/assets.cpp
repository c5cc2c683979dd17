#include "engine/assets/assets.hpp"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/assets/json_read.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"

namespace engine {

using nlohmann::json;

void load_context::error(std::string_view message) const {
    ++errors_;
    std::string where = file_;
    if (!pointer.empty()) where += ": " + pointer;
    log::error(where + ": " + std::string(message));
}

void load_context::error_at(std::string_view sub_pointer, std::string_view message) const {
    load_context inner(file_);
    inner.pointer = pointer + std::string(sub_pointer);
    inner.error(message);
    errors_ += inner.errors_;
}

namespace assets {
namespace {

struct record_entry {
    json doc;
    bool ok = false;
};

struct database {
    std::filesystem::path root;
    bool root_set = false;
    std::map<std::string, record_entry, std::less<>> records;
    std::map<std::string, std::shared_ptr<const prefab>, std::less<>> prefabs;
    std::set<std::string, std::less<>> loading;  // prefabs being built, to catch cycles
    struct named_checker {
        std::string prefix, name;
        checker check;
    };
    std::vector<named_checker> checkers;
    std::uint64_t generation = 0;
};

database& db() {
    static auto* d = new database();
    return *d;
}

std::filesystem::path find_default_root() {
    if (const char* env = std::getenv("ARROWKEEP_ASSETS"); env && *env) return env;
    std::vector<std::filesystem::path> starts;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0)
        starts.push_back(
            std::filesystem::path(std::string(exe, static_cast<std::size_t>(n))).parent_path());
    std::error_code ec;
    starts.push_back(std::filesystem::current_path(ec));
#ifdef ARROWKEEP_SOURCE_ASSETS
    starts.push_back(ARROWKEEP_SOURCE_ASSETS);
#endif
#ifdef ARROWKEEP_INSTALLED_ASSETS
    // An installed program keeps its assets in the prefix's data folder, beside bin/.
    if (!starts.empty())
        if (auto installed = starts.front() / ARROWKEEP_INSTALLED_ASSETS;
            std::filesystem::is_directory(installed / "scenes", ec))
            return installed.lexically_normal();
#endif
    for (auto start : starts)
        for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
            if (dir == dir.parent_path()) break;
        }
    return "assets";
}

// Asset paths come from data ("units/" + a name in a level file), so they may never leave
// the asset root.
bool safe_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto cut = path.find('/', at);
        auto part =
            path.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at);
        if (part.empty() || part == "." || part == "..") return false;
        if (part.find('\\') != std::string_view::npos || part.find('\0') != std::string_view::npos)
            return false;
        if (cut == std::string_view::npos) break;
        at = cut + 1;
    }
    return true;
}

std::string display_name(std::string_view path) { return "assets/" + std::string(path) + ".json"; }

std::string line_column(const std::string& text, std::size_t byte) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Natural order: digit runs compare by value.
bool natural_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
            auto na = a.substr(i, ie - i), nb = b.substr(j, je - j);
            na.erase(0, std::min(na.find_first_not_of('0'), na.size() - 1));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size() - 1));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

// Merging and building walk an asset recursively, so nesting has a limit well above anything
// authored and well below what the stack can take.
constexpr int max_nesting = 256;

// The byte where the text opens more than max_nesting arrays and objects at once.
std::optional<std::size_t> too_deep_at(std::string_view text) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_nesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// The library's message without its "[json.exception.x.n] " prefix.
std::string plain_message(const json::exception& e) {
    std::string what = e.what();
    auto cut = what.find("] ");
    return cut == std::string::npos ? what : what.substr(cut + 2);
}

// Builds the document like the library's own parser, but hands back where a fault is
// instead of throwing: a number too large for a double is reported at its place, like any
// syntax error.
class located_parser : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    explicit located_parser(json& out) : json_sax_dom_parser(out, false) {}
    template <class error>
    bool parse_error(std::size_t byte, const std::string&, const error& e) {
        fault_byte = byte;
        fault = std::is_same_v<error, json::parse_error> ? "syntax error: " + plain_message(e)
                                                         : plain_message(e);
        return false;
    }
    std::size_t fault_byte = 0;
    std::string fault;
};

bool looks_like_prefab(const json& j) {
    return j.is_object() &&
           (j.contains("components") || j.contains("children") || j.contains("extends"));
}

// --- prefab building -------------------------------------------------------------------

struct pending_ref {
    object* base;  // what the paths are relative to
    component* owner;
    const field_info* field;
    std::vector<std::string> paths;
    std::string pointer;
};

bool resolve_extends(json& doc, load_context& ctx, int depth = 0);

class builder {
public:
    builder(load_context& ctx, object& root) : ctx_(ctx), root_(&root) {}

    void build(const json& j, object& target) {
        if (!j.is_object()) {
            ctx_.error("expected an object, got " + json_read::kind_of(j));
            return;
        }
        if (j.contains("extends")) {
            // An object inside a prefab or scene can be another prefab with changes; handles
            // inside it stay relative to it.
            json resolved = j;
            if (!resolve_extends(resolved, ctx_)) return;
            resolved.erase("extends");
            object* outer = root_;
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
                    std::string name =
                        cj.is_object() && cj.contains("name") && cj["name"].is_string()
                            ? cj["name"].get<std::string>()
                            : "object";
                    object& child = target.owner_scene().create(name, &target);
                    scoped(cj, "/children/" + std::to_string(i),
                           [&](const json& c) { build(c, child); });
                }
            }
        }
    }

    // Handles are resolved once the whole tree exists.
    void resolve() {
        for (auto& p : refs_) {
            load_context at(ctx_.file());
            at.pointer = p.pointer;
            void* addr = p.field->address(*p.owner);
            if (p.field->list) p.field->assign(addr, nullptr, true);
            for (std::size_t i = 0; i < p.paths.size(); ++i) {
                if (p.field->list) at.pointer = p.pointer + "/" + std::to_string(i);
                void* target =
                    p.field->kind == field_kind::object_ref
                        ? static_cast<void*>(find_object(*p.base, p.paths[i], at))
                        : static_cast<void*>(find_component(*p.base, p.paths[i], *p.field, at));
                if (target) p.field->assign(addr, target, false);
            }
        }
    }

private:
    template <class F>
    void scoped(const json& j, const std::string& sub, F&& f) {
        std::string saved = ctx_.pointer;
        ctx_.pointer += sub;
        f(j);
        ctx_.pointer = saved;
    }

    void read_identity(const json& j, object& o) {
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
        bool active = true;
        if (json_read::read_member(j, "active", active, ctx_)) o.set_active(active);
        vec3 pos = o.local_position();
        if (json_read::read_member(j, "position", pos, ctx_)) o.set_local_position(pos);
        float rot = o.local_rotation();
        if (json_read::read_member(j, "rotation", rot, ctx_)) o.set_local_rotation(rot);
        if (auto it = j.find("scale"); it != j.end()) {
            if (it->is_number()) {
                float s = 1;
                if (json_read::read_member(j, "scale", s, ctx_)) o.set_local_scale(vec3{s, s, 1});
            } else {
                vec3 s = o.local_scale();
                s.z = 1;
                if (json_read::read_member(j, "scale", s, ctx_)) o.set_local_scale(s);
            }
        }
        static const std::set<std::string, std::less<>> known = {
            "name",     "tag",   "layer",      "active",  "position",
            "rotation", "scale", "components", "children"};
        for (auto& [key, value] : j.items())
            if (!known.count(key)) ctx_.error_at("/" + key, "unknown key \"" + key + "\"");
    }

    void add_component(const json& j, object& target) {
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

    template <class T>
    void read_list(const json& j, std::vector<T>& out) {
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

    template <class T>
    void read_one(const json& j, void* addr, bool list) {
        if (list)
            read_list(j, *static_cast<std::vector<T>*>(addr));
        else
            json_read::read(j, *static_cast<T*>(addr), ctx_);
    }

    bool read_enum(const json& j, const field_info& f, int& out) {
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

    void read_field(const json& j, const field_info& f, component& c) {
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
                if (f.list) {
                    std::vector<std::string> paths;
                    read_list(j, paths);
                    auto& out = *static_cast<std::vector<prefab_ref>*>(addr);
                    out.clear();
                    for (std::size_t i = 0; i < paths.size(); ++i)
                        scoped(j[i], "/" + std::to_string(i),
                               [&](const json&) { out.push_back(read_prefab_ref(paths[i])); });
                } else {
                    std::string path;
                    if (json_read::read(j, path, ctx_))
                        *static_cast<prefab_ref*>(addr) = read_prefab_ref(path);
                }
                break;
            case field_kind::asset_path:
                if (f.list) {
                    std::vector<std::string> paths;
                    read_list(j, paths);
                    auto& out = *static_cast<std::vector<asset_path>*>(addr);
                    out.clear();
                    for (std::size_t i = 0; i < paths.size(); ++i)
                        scoped(j[i], "/" + std::to_string(i),
                               [&](const json&) { out.push_back(read_asset_path(paths[i])); });
                } else {
                    std::string path;
                    if (json_read::read(j, path, ctx_))
                        *static_cast<asset_path*>(addr) = read_asset_path(path);
                }
                break;
            case field_kind::custom:
                if (f.load)
                    f.load(addr, j, ctx_);
                else
                    ctx_.error("field \"" + f.name + "\" cannot be read from assets");
                break;
        }
    }

    prefab_ref read_prefab_ref(const std::string& path) {
        prefab_ref ref{path, nullptr};
        if (path.empty()) return ref;
        if (!exists(path)) {
            ctx_.error("missing asset \"" + path + "\"");
            return ref;
        }
        ref.asset = load_prefab(path);
        if (!ref.asset) ctx_.error("asset \"" + path + "\" could not be loaded");
        return ref;
    }

    asset_path read_asset_path(const std::string& path) {
        if (!path.empty() && !exists(path)) ctx_.error("missing asset \"" + path + "\"");
        return asset_path{path};
    }

    object* find_object(object& base, const std::string& path, const load_context& at) {
        object* o = base.find(path);
        if (!o) at.error("no object at \"" + path + "\" in this asset");
        return o;
    }

    component* find_component(object& base, const std::string& path, const field_info& f,
                              const load_context& at) {
        object* o = find_object(base, path, at);
        if (!o) return nullptr;
        for (auto& c : o->components())
            if (f.accepts && f.accepts(c.get())) return c.get();
        at.error("no fitting component on \"" + path + "\" for field \"" + f.name + "\"");
        return nullptr;
    }

    load_context& ctx_;
    object* root_;
    std::vector<pending_ref> refs_;
};

// --- extends: a prefab that starts from another and overrides what differs -----------------

void merge_object(json& base, const json& over);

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

bool resolve_extends(json& doc, load_context& ctx, int depth) {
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
    bool found = exists(base_path);
    const json* base_doc = found ? record(base_path) : nullptr;
    if (!base_doc) {
        ctx.error_at("/extends", (found ? "asset \"" + base_path + "\" could not be loaded"
                                        : "missing asset \"" + base_path + "\""));
        return false;
    }
    json merged = *base_doc;
    load_context base_ctx(display_name(base_path));
    if (!resolve_extends(merged, base_ctx, depth + 1)) return false;
    json over = std::move(doc);  // `doc` is given the merge below
    over.erase("extends");
    json overrides = json::object();
    if (auto it = over.find("override"); it != over.end()) {
        overrides = std::move(*it);
        over.erase(it);
    }
    merge_object(merged, over);
    if (!overrides.is_object()) {
        ctx.error_at("/override", "expected an object, got " + json_read::kind_of(overrides));
    } else {
        for (auto& [path, value] : overrides.items()) {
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

// Runs a step of reading an asset; whatever the JSON library throws on the way (a value of
// a type it cannot convert, say) is reported at the place being read instead of ending the
// program. False if it threw.
template <class F>
bool guarded(load_context& ctx, F&& step) {
    try {
        step();
        return true;
    } catch (const json::exception& e) {
        ctx.error(plain_message(e));
        ctx.pointer.clear();
        return false;
    }
}

// One asset file read and parsed, with the line to log when it could not be.
struct read_file {
    json doc;
    std::string fault;
};

read_file read_one(const std::filesystem::path& root, std::string_view path) {
    read_file out;
    std::string name = display_name(path);
    std::ifstream in(root / (std::string(path) + ".json"), std::ios::binary);
    if (!in) {
        out.fault = name + ": missing asset \"" + std::string(path) + "\"";
        return out;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (auto deep = too_deep_at(text)) {
        out.fault = name + ":" + line_column(text, *deep) + ": nested deeper than " +
                    std::to_string(max_nesting) + " levels";
        return out;
    }
    located_parser sax(out.doc);
    if (!json::sax_parse(text, &sax) || !sax.fault.empty()) {
        out.doc = nullptr;
        out.fault = name + ":" + line_column(text, sax.fault_byte > 0 ? sax.fault_byte - 1 : 0) +
                    ": " + (sax.fault.empty() ? std::string("unreadable JSON") : sax.fault);
    }
    return out;
}

// The strings of a document that name another asset file ("prefabs/ui/panel"): what reading
// it will most likely ask for next.
void named_assets(const json& j, const std::filesystem::path& root, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.size() < 3 || s.size() > 120 || s.find('/') == std::string::npos ||
            s.find_first_of(" .:") != std::string::npos || !safe_path(s))
            return;
        std::error_code ec;
        if (std::filesystem::is_regular_file(root / (s + ".json"), ec)) out.push_back(s);
    } else if (j.is_structured()) {
        for (const json& v : j) named_assets(v, root, out);
    }
}

// Reads and parses asset files on threads of its own, with every asset file they name, ahead
// of the records asked for: the main thread then finds them parsed. What it reads and how
// faults are logged do not change; only when the parsing happens.
class reader_ahead {
public:
    reader_ahead() = default;
    reader_ahead(const reader_ahead&) = delete;
    reader_ahead& operator=(const reader_ahead&) = delete;
    ~reader_ahead() { reset(); }

    // Stops reading, waits for the files being read, and forgets all.
    void reset() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        std::lock_guard lock(mutex_);
        stopping_ = false;
        asked_.clear();
        done_.clear();
        running_ = 0;
    }

    // Reads `paths` under `root`, and what they name, on up to four threads.
    void add(const std::filesystem::path& root, const std::vector<std::string>& paths) {
        {
            std::lock_guard lock(mutex_);
            if (root != root_) {
                queue_.clear();
                asked_.clear();
                done_.clear();
                root_ = root;
            }
            for (const std::string& p : paths) queue_new(p);
            if (running_ == 0) {  // the threads there are have left their loops
                for (std::thread& t : threads_) t.join();
                threads_.clear();
            }
            const std::size_t most =
                std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, max_threads);
            while (running_ < most && running_ < queue_.size()) {
                ++running_;
                threads_.emplace_back([this] { work(); });
            }
        }
        wake_.notify_all();
    }
    // The file read ahead, waiting for it if it is being read; nothing if it was not asked
    // for (or has been taken already).
    std::optional<read_file> take(std::string_view path) {
        std::unique_lock lock(mutex_);
        auto queued = std::find(queue_.begin(), queue_.end(), path);
        if (queued != queue_.end()) {  // not begun: this thread reads it itself
            queue_.erase(queued);
            return std::nullopt;
        }
        if (!busy_.count(path) && !done_.count(path)) return std::nullopt;
        wake_.wait(lock, [&] { return done_.count(path) > 0; });
        auto it = done_.find(path);
        read_file out = std::move(it->second);
        done_.erase(it);
        return out;
    }

private:
    static constexpr std::size_t max_threads = 4;

    void queue_new(const std::string& path) {
        if (asked_.insert(path).second) queue_.push_back(path);
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || busy_.empty(); });
            if (stopping_ || queue_.empty()) {
                --running_;
                return;
            }
            std::string path = std::move(queue_.front());
            queue_.pop_front();
            busy_.insert(path);
            const std::filesystem::path root = root_;
            lock.unlock();
            read_file file = read_one(root, path);
            std::vector<std::string> named;
            if (file.fault.empty()) named_assets(file.doc, root, named);
            lock.lock();
            busy_.erase(path);
            done_.emplace(std::move(path), std::move(file));
            for (const std::string& n : named) queue_new(n);
            wake_.notify_all();
        }
    }

    std::filesystem::path root_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    std::set<std::string, std::less<>> asked_, busy_;
    std::map<std::string, read_file, std::less<>> done_;
    std::vector<std::thread> threads_;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

reader_ahead& ahead() {
    static reader_ahead reader;
    return reader;
}

}  // namespace

void set_root(const std::filesystem::path& r) {
    db().root = r;
    db().root_set = true;
    clear_cache();
}

const std::filesystem::path& root() {
    if (!db().root_set) {
        db().root = find_default_root();
        db().root_set = true;
    }
    return db().root;
}

std::filesystem::path file_of(std::string_view path) {
    return root() / (std::string(path) + ".json");
}

bool exists(std::string_view path) {
    std::error_code ec;
    return safe_path(path) && std::filesystem::is_regular_file(file_of(path), ec);
}

std::vector<std::string> list(std::string_view folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!folder.empty() && !safe_path(folder)) return out;
    auto dir = root() / std::string(folder);
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::string stem = e.path().stem().string();
        out.push_back(folder.empty() ? stem : std::string(folder) + "/" + stem);
    }
    std::sort(out.begin(), out.end(), natural_less);
    return out;
}

int count(std::string_view folder) { return static_cast<int>(list(folder).size()); }

const json* record(std::string_view path) {
    // Refused, not raced: the records are another thread's now.
    if (!ARROWKEEP_CHECK(main_thread::owns_objects(),
                         "records are read on the main thread, or by the scene being built ahead"))
        return nullptr;
    auto& d = db();
    if (auto it = d.records.find(path); it != d.records.end())
        return it->second.ok ? &it->second.doc : nullptr;
    record_entry& e = d.records[std::string(path)];
    if (!safe_path(path)) {
        log::error("bad asset path \"" + std::string(path) + "\"");
        return nullptr;
    }
    std::optional<read_file> ahead_of_time = ahead().take(path);
    read_file file = ahead_of_time ? std::move(*ahead_of_time) : read_one(root(), path);
    if (!file.fault.empty()) {
        log::error(file.fault);
        return nullptr;
    }
    e.doc = std::move(file.doc);
    e.ok = true;
    return &e.doc;
}

void read_ahead(const std::vector<std::string>& paths) {
    auto& d = db();
    std::vector<std::string> files;
    for (const std::string& p : paths) {
        if (!p.empty() && p.back() == '/') {
            for (std::string& in : list(std::string_view(p).substr(0, p.size() - 1)))
                files.push_back(std::move(in));
        } else if (exists(p)) {
            files.push_back(p);
        }
    }
    std::erase_if(files, [&](const std::string& f) { return d.records.count(f) > 0; });
    ahead().add(root(), files);
}

std::shared_ptr<const prefab> load_prefab(std::string_view path) {
    auto& d = db();
    if (auto it = d.prefabs.find(path); it != d.prefabs.end()) return it->second;
    if (d.loading.count(path)) {
        log::error(display_name(path) + ": the prefab refers to itself");
        return nullptr;
    }
    const json* doc = record(path);
    if (!doc) {
        d.prefabs[std::string(path)] = nullptr;
        return nullptr;
    }
    d.loading.insert(std::string(path));
    load_context ctx(display_name(path));
    // Only a prefab that extends another is merged into a document of its own; the others
    // are built from their record as read.
    const bool merges = !doc->is_object() || doc->contains("extends");
    json resolved = merges ? *doc : json();
    const json& source = merges ? resolved : *doc;
    std::shared_ptr<prefab> p;
    bool built = guarded(ctx, [&] {
        if (merges) {
            if (!resolve_extends(resolved, ctx)) return;
            resolved.erase("extends");
        }
        p = std::make_shared<prefab>(std::string(path));
        builder b(ctx, p->root());
        b.build(source, p->root());
        b.resolve();
    });
    if (!built) p = nullptr;
    d.loading.erase(std::string(path));
    d.prefabs[std::string(path)] = p;
    return p;
}

namespace {

// A scene's objects built as one template, not yet copied into a running scene.
struct built_scene {
    std::unique_ptr<prefab> holder;
    int errors = 0;
    bool built = false;
};

built_scene build_scene(std::string path) {
    built_scene out;
    const json* doc = record(path);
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
        builder b(ctx, out.holder->root());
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

struct scene_ahead {
    std::string path;
    std::future<built_scene> job;
};

scene_ahead& ahead_scene() {
    static scene_ahead a;
    return a;
}

}  // namespace

void build_scene_ahead(std::string_view path) {
    wait_for_scene_ahead();
    ahead_scene().path = std::string(path);
    main_thread::hand_away();
    ahead_scene().job = std::async(std::launch::async, [p = std::string(path)] {
        main_thread::held_here builder;
        return build_scene(p);
    });
}

void wait_for_scene_ahead() {
    if (ahead_scene().job.valid()) ahead_scene().job.wait();
}

bool load_scene(std::string_view path, scene& target) {
    built_scene scene;
    scene_ahead& ahead = ahead_scene();
    if (ahead.job.valid() && ahead.path == path) {
        scene = ahead.job.get();
    } else {
        if (ahead.job.valid()) ahead.job.get();  // built for another path: not wanted now
        scene = build_scene(std::string(path));
    }
    if (!scene.built) return false;
    instantiate_children(scene.holder->root(), target);
    return scene.errors == 0;
}

void clear_cache() {
    if (ahead_scene().job.valid()) ahead_scene().job.get();
    ahead().reset();
    db().records.clear();
    db().prefabs.clear();
    ++db().generation;
}

std::uint64_t generation() { return db().generation; }

void add_checker(std::string prefix, checker check, std::string name) {
    for (auto& c : db().checkers)
        if (c.prefix == prefix && c.name == name) {
            c.check = std::move(check);
            return;
        }
    db().checkers.push_back({std::move(prefix), std::move(name), std::move(check)});
}

void check(std::string_view path) {
    std::size_t best = 0;
    bool chosen = false;
    for (const auto& c : db().checkers)
        if (path.rfind(c.prefix, 0) == 0 && c.prefix.size() >= best) {
            chosen = true;
            best = c.prefix.size();
        }
    if (chosen) {
        for (const auto& c : db().checkers)
            if (c.prefix.size() == best && path.rfind(c.prefix, 0) == 0) c.check(path);
        return;
    }
    const json* doc = record(path);
    if (!doc) return;
    if (path.rfind("scenes/", 0) == 0) {
        scene scratch(false);
        load_scene(path, scratch);
    } else if (looks_like_prefab(*doc)) {
        load_prefab(path);
    }
}

int check_all() {
    int before = log::error_count();
    clear_cache();
    std::vector<std::string> all;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root(), ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        auto rel = std::filesystem::relative(it->path(), root(), ec).replace_extension("");
        all.push_back(rel.generic_string());
    }
    std::sort(all.begin(), all.end(), natural_less);
    for (auto& path : all) check(path);
    clear_cache();
    return log::error_count() - before;
}

}  // namespace assets
}  // namespace engine
