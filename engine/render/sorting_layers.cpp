/*
 * Keeps the ordered layer names in the current engine context and turns a name into its position
 * there, warning once per unknown name until the names are replaced.
 */
#include "engine/render/sorting_layers.hpp"

#include <algorithm>
#include <set>

#include "engine/core/context.hpp"
#include "engine/log/log.hpp"

namespace engine::sorting_layers {
namespace {

std::vector<std::string> defaults() {
    return {"back", "default", "units", "front", "effects", "ui"};
}

struct table {
    std::vector<std::string> names = defaults();
    unsigned version = 1;
    std::set<std::string, std::less<>> reported;
};

// The engine context's table.
table& get() { return context::current().part<table>(); }

}  // namespace

const std::vector<std::string>& names() { return get().names; }

void set_names(std::vector<std::string> n) {
    table& t = get();
    t.names = std::move(n);
    t.reported.clear();
    // Rises even if the new names equal the old; an index resolved under an earlier number may now
    // mean another layer.
    ++t.version;
}

void reset() { set_names(defaults()); }

int index_of(std::string_view name) {
    const auto& n = get().names;
    auto it = std::find(n.begin(), n.end(), name);
    // Of duplicate names the first wins.
    return it == n.end() ? -1 : static_cast<int>(it - n.begin());
}

int resolve(std::string_view name) {
    int i = index_of(name);
    if (i >= 0) return i;
    table& t = get();
    if (t.reported.insert(std::string(name)).second)
        log::warning("unknown sorting layer \"" + std::string(name) + "\"; drawn in \"default\"");
    // With the names from defaults() this gives 1; without a "default" layer index_of gives -1,
    // raised to 0, even for an empty table.
    return std::max(0, index_of("default"));
}

unsigned version() { return get().version; }

}  // namespace engine::sorting_layers
