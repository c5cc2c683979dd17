#pragma once
// Remembers which loaded record a parsed copy was made from, so that the copy is made again
// once the asset database has forgotten that record (its cache cleared, its root moved).

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "contracts/static_state.hpp"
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
inline std::vector<void (*)()>& record_releasers() {
    static std::vector<void (*)()> each;
    return each;
}
}  // namespace detail

// Frees the replaced copies of every cached record and keeps the current one of each, for a
// moment when nothing can hold an older one: between two inputs of a fuzz run, which clears
// the asset database for every input and would otherwise keep a copy of each record per input.
inline void release_replaced_records() {
    for (auto release : detail::record_releasers()) release();
}

// The record at `path` read with T::read, and read again whenever the asset database has
// forgotten it. Replaced copies are kept, so nothing a caller still holds can dangle; a missing
// record gives T's defaults.
template <class T>
const T& cached_record(const char* path) {
    static std::vector<std::unique_ptr<T>> loaded;
    static asset_source source;
    // After a reset the record is read again on its next use; the older copies stay alive.
    [[maybe_unused]] static const bool held = [path] {
        static_state::add(std::string("record ") + path, [] { source = {}; });
        detail::record_releasers().push_back([] {
            if (loaded.size() > 1) loaded.erase(loaded.begin(), loaded.end() - 1);
        });
        return true;
    }();
    const nlohmann::json* doc = engine::assets::record(path);
    if (loaded.empty() || !source.same(doc)) {
        source.remember(doc);
        engine::load_context ctx("assets/" + std::string(path) + ".json");
        loaded.push_back(doc ? std::make_unique<T>(T::read(*doc, ctx)) : std::make_unique<T>());
    }
    return *loaded.back();
}

}  // namespace game
