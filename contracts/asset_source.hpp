#pragma once
// Remembers which loaded record a parsed copy was made from, so that the copy is made again
// once the asset database has forgotten that record (its cache cleared, its root moved).

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "contracts/game_state.hpp"
#include "engine/assets/assets.hpp"

namespace game {

class asset_source {
public:
    // Whether `doc` is the record the copy was made from. The database's generation tells:
    // once it has forgotten its records, a rewritten file may be parsed at the old address.
    bool same(const nlohmann::json* doc) const {
        return set_ && doc == doc_ && engine::assets::generation() == generation_;
    }
    void remember(const nlohmann::json* doc) {
        set_ = true;
        doc_ = doc;
        generation_ = engine::assets::generation();
    }

private:
    bool set_ = false;
    const nlohmann::json* doc_ = nullptr;
    std::uint64_t generation_ = 0;
};

namespace detail {

// The game state's list of its cached records, each able to let go of its replaced copies.
struct record_releasers {
    std::vector<void (*)()> each;
};

// The copies of the record read with T::read, newest last: a part of the game state, so a
// new game state reads the record again on its first use.
template <class T>
struct record_cache {
    std::vector<std::unique_ptr<T>> loaded;
    asset_source source;

    record_cache() { part<record_releasers>().each.push_back(&release_replaced); }
    static void release_replaced() {
        auto& loaded = part<record_cache>().loaded;
        if (loaded.size() > 1) loaded.erase(loaded.begin(), loaded.end() - 1);
    }
};

}  // namespace detail

// Frees the replaced copies of every cached record and keeps the current one of each, for a
// moment when nothing can hold an older one: between two inputs of a fuzz run, which clears
// the asset database for every input and would otherwise keep a copy of each record per input.
inline void release_replaced_records() {
    for (auto release : part<detail::record_releasers>().each) release();
}

// The record at `path` read with T::read, and read again whenever the asset database has
// forgotten it. Replaced copies are kept while the game state lasts, so nothing a caller
// still holds can dangle; a missing record gives T's defaults.
template <class T>
const T& cached_record(const char* path) {
    auto& cache = part<detail::record_cache<T>>();
    const nlohmann::json* doc = engine::assets::record(path);
    if (cache.loaded.empty() || !cache.source.same(doc)) {
        cache.source.remember(doc);
        engine::load_context ctx("assets/" + std::string(path) + ".json");
        cache.loaded.push_back(doc ? std::make_unique<T>(T::read(*doc, ctx))
                                   : std::make_unique<T>());
    }
    return *cache.loaded.back();
}

}  // namespace game
