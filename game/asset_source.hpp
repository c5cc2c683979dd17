#pragma once
// Remembers which loaded record a parsed copy was made from, so that the copy is made again
// once the asset database has forgotten that record (its cache cleared, its root moved).

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/assets/assets.hpp"

namespace game {

class asset_source {
public:
    bool same(const nlohmann::json* doc) const {
        return set_ && doc == doc_ && engine::assets::root().native() == root_;
    }
    void remember(const nlohmann::json* doc) {
        set_ = true;
        doc_ = doc;
        root_ = engine::assets::root().native();
    }

private:
    bool set_ = false;
    const nlohmann::json* doc_ = nullptr;
    std::filesystem::path::string_type root_;
};

}  // namespace game
