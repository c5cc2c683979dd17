/*
 * Registers enabled drawables in one list shared by all scenes and makes each scene's draw order
 * from it. Removal leaves that list in no useful order, so sorted() orders a scene's part afresh
 * at each call.
 */
#include "engine/render/drawable.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/render/sorting_layers.hpp"

namespace engine {
namespace {
std::uint64_t next_creation = 0;

std::vector<drawable*>& live_list() {
    static std::vector<drawable*> list;
    return list;
}
}  // namespace

drawable::drawable() : creation_(++next_creation) {}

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
