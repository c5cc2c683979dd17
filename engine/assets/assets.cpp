// The asset database's public face: records, prefabs, scenes and the asset check, on the
// current context's database (engine/assets/database.hpp). Reading files is in
// asset_file.cpp, the threads that read ahead in reader_ahead.cpp, building objects in
// prefab_builder.cpp, `extends` in extends.cpp and scenes in scene_ahead.cpp.
#include "engine/assets/assets.hpp"

#include <algorithm>
#include <system_error>

#include "engine/assets/database.hpp"
#include "engine/assets/extends.hpp"
#include "engine/assets/paths.hpp"
#include "engine/assets/prefab_builder.hpp"
#include "engine/core/context.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"

namespace engine {

using nlohmann::json;

// The pointer is added only when one is set: file "a" at "/children/0" logs "a: /children/0:
// <message>", a fault of the whole document just "a: <message>". `errors_` is mutable, so a const
// context still counts.
void load_context::error(std::string_view message) const {
    ++errors_;
    std::string where = file_;
    if (!pointer.empty()) where += ": " + pointer;
    log::error(where + ": " + std::string(message));
}

// Reports through a temporary context with the longer pointer, so this one's `pointer` stays as it
// was. The temporary starts at zero errors, and adding its count keeps errors() complete.
void load_context::error_at(std::string_view sub_pointer, std::string_view message) const {
    load_context inner(file_);
    inner.pointer = pointer + std::string(sub_pointer);
    inner.error(message);
    errors_ += inner.errors_;
}

namespace assets_detail {

database& db() { return context::current().part<database>(); }

const std::filesystem::path& database::root() {
    if (!root_set) {
        root_path = find_default_root();
        root_set = true;
    }
    return root_path;
}

// Marks the root as set, so root() does not search for a default over it, and forgets what was
// loaded, since the same path may now name another file.
void database::set_root(const std::filesystem::path& r) {
    root_path = r;
    root_set = true;
    forget();
}

bool database::exists(std::string_view path) {
    std::error_code ec;
    // An unsafe path is refused before the disk is touched, and with `ec` a failing lookup counts
    // as absent instead of throwing.
    return safe_path(path) &&
           std::filesystem::is_regular_file(root() / (std::string(path) + ".json"), ec);
}

std::vector<std::string> database::list(std::string_view folder) {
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

const json* database::record(std::string_view path) {
    // Refused, not raced: the records are another thread's now.
    if (!ARROWKEEP_CHECK(main_thread::owns_objects(),
                         "records are read on the main thread, or by the scene being built ahead"))
        return nullptr;
    if (auto it = records.find(path); it != records.end())
        return it->second.ok ? &it->second.doc : nullptr;
    // The entry goes in before anything can fail, with `ok` false: a bad path or file is found
    // above the next time and answered with null, without a second log line. A std::map keeps its
    // elements in place, so the pointer returned stays good while other records are added, until
    // forget().
    record_entry& e = records[std::string(path)];
    if (!safe_path(path)) {
        log::error("bad asset path \"" + std::string(path) + "\"");
        return nullptr;
    }
    // A file read ahead carries its fault with it, so both ways of reading log at the one place
    // below.
    std::optional<asset_file> ahead_of_time = reader.take(path);
    asset_file file = ahead_of_time ? std::move(*ahead_of_time) : read_asset(root(), path);
    if (!file.fault.empty()) {
        log::error(file.fault);
        return nullptr;
    }
    e.doc = std::move(file.doc);
    e.ok = true;
    return &e.doc;
}

std::shared_ptr<const prefab> database::load_prefab(std::string_view path) {
    if (auto it = prefabs.find(path); it != prefabs.end()) return it->second;
    // `prefabs` gets its entry only when the build ends, so a prefab met again in the meantime is
    // caught here. This inner request gets null but caches nothing; the outer one settles what is
    // cached.
    if (loading.count(path)) {
        log::error(display_name(path) + ": the prefab refers to itself");
        return nullptr;
    }
    const json* doc = record(path);
    if (!doc) {
        prefabs[std::string(path)] = nullptr;
        return nullptr;
    }
    loading.insert(std::string(path));
    load_context ctx(display_name(path));
    // Only a prefab that extends another is merged into a document of its own; the others
    // are built from their record as read.
    const bool merges = !doc->is_object() || doc->contains("extends");
    json resolved = merges ? *doc : json();
    // A reference, so once resolve_extends has rewritten `resolved` in the lambda, `source` shows
    // the merged document. The merge works on a copy because the record is shared with whatever
    // else reads or extends it.
    const json& source = merges ? resolved : *doc;
    std::shared_ptr<prefab> p;
    bool built = guarded(ctx, [&] {
        if (merges) {
            if (!resolve_extends(*this, resolved, ctx)) return;
            resolved.erase("extends");
        }
        p = std::make_shared<prefab>(std::string(path));
        prefab_builder b(*this, ctx, p->root());
        b.build(source, p->root());
        b.resolve();
    });
    // The lambda may have assigned `p` before the build failed; dropping it keeps a half-built
    // tree out of the cache. The null is cached instead, so the path is not tried again until
    // forget().
    if (!built) p = nullptr;
    loading.erase(std::string(path));
    prefabs[std::string(path)] = p;
    return p;
}

// The scene goes first because its builder still reads the records cleared below. Pointers from
// record() dangle after this, while prefabs still held elsewhere live on through their shared_ptr.
void database::forget() {
    scene.drop();
    reader.reset();
    records.clear();
    prefabs.clear();
    ++generation;
}

}  // namespace assets_detail

namespace assets {

using assets_detail::db;

void set_root(const std::filesystem::path& r) { db().set_root(r); }

const std::filesystem::path& root() { return db().root(); }

std::filesystem::path file_of(std::string_view path) {
    return root() / (std::string(path) + ".json");
}

bool exists(std::string_view path) { return db().exists(path); }

std::vector<std::string> list(std::string_view folder) { return db().list(folder); }

int count(std::string_view folder) { return static_cast<int>(list(folder).size()); }

const json* record(std::string_view path) { return db().record(path); }

void read_ahead(const std::vector<std::string>& paths) {
    auto& d = db();
    std::vector<std::string> files;
    for (const std::string& p : paths) {
        if (!p.empty() && p.back() == '/') {
            for (std::string& in : d.list(std::string_view(p).substr(0, p.size() - 1)))
                files.push_back(std::move(in));
        } else if (d.exists(p)) {
            files.push_back(p);
        }
    }
    // A path in `records` is settled already, even if it failed, and record() would not ask the
    // reader for it.
    std::erase_if(files, [&](const std::string& f) { return d.records.count(f) > 0; });
    d.reader.add(d.root(), files);
}

std::shared_ptr<const prefab> load_prefab(std::string_view path) { return db().load_prefab(path); }

void build_scene_ahead(std::string_view path) {
    auto& d = db();
    d.root();  // found here, not on the builder's thread
    d.scene.start(d, path);
}

void wait_for_scene_ahead() { db().scene.wait(); }

bool load_scene(std::string_view path, scene& target) {
    auto& d = db();
    assets_detail::built_scene scene = d.scene.take(d, path);
    if (!scene.built) return false;
    instantiate_children(scene.holder->root(), target);
    // A scene built with errors is still copied into `target`, so false does not mean that
    // `target` is unchanged.
    return scene.errors == 0;
}

void clear_cache() { db().forget(); }

std::uint64_t generation() { return db().generation; }

void add_checker(std::string prefix, checker check, std::string name) {
    auto& checkers = db().checkers;
    for (auto& c : checkers)
        if (c.prefix == prefix && c.name == name) {
            c.check = std::move(check);
            return;
        }
    checkers.push_back({std::move(prefix), std::move(name), std::move(check)});
}

void check(std::string_view path) {
    const auto& checkers = db().checkers;
    std::size_t best = 0;
    bool chosen = false;
    // With prefixes "a/" and "a/b/", the path "a/b/c" ends with `best` at 4, so only the checks
    // under "a/b/" run. Equal lengths pass so that an empty prefix can match while `best` is still
    // 0, and `chosen` tells that case from no match.
    for (const auto& c : checkers)
        if (path.rfind(c.prefix, 0) == 0 && c.prefix.size() >= best) {
            chosen = true;
            best = c.prefix.size();
        }
    if (chosen) {
        for (const auto& c : checkers)
            if (c.prefix.size() == best && path.rfind(c.prefix, 0) == 0) c.check(path);
        return;
    }
    const json* doc = record(path);
    if (!doc) return;
    const bool prefab_like =
        doc->is_object() &&
        (doc->contains("components") || doc->contains("children") || doc->contains("extends"));
    if (path.rfind("scenes/", 0) == 0) {
        // The objects go into a scene of their own that is thrown away on return; it is loaded for
        // the faults this logs.
        scene scratch(false);
        load_scene(path, scratch);
    } else if (prefab_like) {
        load_prefab(path);
    }
}

int check_all() {
    int before = log::error_count();
    // Cached failures are not logged again, so without this a fault met earlier would be missing
    // from the count.
    clear_cache();
    std::vector<std::string> all;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root(), ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // Turns <root>/units/swordm.json into "units/swordm", with forward slashes on every
        // platform, the form in which checker prefixes are matched.
        auto rel = std::filesystem::relative(it->path(), root(), ec).replace_extension("");
        all.push_back(rel.generic_string());
    }
    std::sort(all.begin(), all.end(), assets_detail::natural_less);
    for (auto& path : all) check(path);
    clear_cache();
    return log::error_count() - before;
}

}  // namespace assets
}  // namespace engine
