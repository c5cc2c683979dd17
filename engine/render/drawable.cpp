#include "engine/render/drawable.hpp"

#include <algorithm>
#include <atomic>

#include "engine/core/context.hpp"
#include "engine/core/object.hpp"
#include "engine/render/sorting_layers.hpp"

namespace engine {
namespace {
// Orders drawables made at the same layer and order. Only its order counts, so one count
// serves the whole process; drawables are also made by the thread that builds a scene ahead.
std::atomic<std::uint64_t> next_creation{0};

// The enabled drawables of the engine context.
struct drawables {
    std::vector<drawable*> live;
};
std::vector<drawable*>& live_list() { return context::current().part<drawables>().live; }
}  // namespace

drawable::drawable() : creation_(next_creation.fetch_add(1, std::memory_order_relaxed) + 1) {}

int drawable::layer_index() const {
    // The resolved index is reused until the layer table's version or this object's layer name
    // changes.
    if (cached_version_ != sorting_layers::version() || cached_name_ != sorting_layer) {
        cached_index_ = sorting_layers::resolve(sorting_layer);
        cached_version_ = sorting_layers::version();
        cached_name_ = sorting_layer;
    }
    return cached_index_;
}

void drawable::on_enable() {
    auto& l = live_list();
    live_index_ = static_cast<int>(l.size());
    l.push_back(this);
}

void drawable::on_disable() {
    auto& l = live_list();
    if (live_index_ < 0) return;
    // The last entry fills the freed slot and takes over its index, so removal needs no search.
    // When this is itself the last entry, the moves change nothing and the pop removes it.
    drawable* last = l.back();
    l[static_cast<std::size_t>(live_index_)] = last;
    last->live_index_ = live_index_;
    l.pop_back();
    live_index_ = -1;
}

std::vector<drawable*> drawable::sorted(const scene& s) {
    std::vector<drawable*> out;
    for (drawable* d : live_list())
        if (&d->owner_scene() == &s) out.push_back(d);
    struct key {
        int layer, order;
        std::uint64_t creation;
        drawable* d;
    };
    std::vector<key> keys;
    keys.reserve(out.size());
    for (drawable* d : out) keys.push_back({d->layer_index(), d->order, d->creation_, d});
    std::sort(keys.begin(), keys.end(), [](const key& a, const key& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // Creation numbers are unique, so equal layers and orders still sort the same way every
        // frame.
        return a.creation < b.creation;
    });
    for (std::size_t i = 0; i < keys.size(); ++i) out[i] = keys[i].d;
    return out;
}

}  // namespace engine
