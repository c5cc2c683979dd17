#pragma once
// The keys of the saved progress in the key-value store. Stored files depend on them: never
// change a key or the meaning of its value.

namespace game {

struct prefKeys {
    static constexpr const char* gold = "gaegoepipg";
    static constexpr const char* unlockedLevel = "fakufeo";
    static constexpr const char* noAds = "iekov";
    static constexpr const char* items = "fap";        // declared; nothing reads or writes it
    static constexpr const char* addGold = "fvelkjg";  // declared; nothing reads or writes it
    // Per item, followed by the item's name.
    static constexpr const char* itemCount = "item_";
    static constexpr const char* itemUpgrade = "it_";
    static constexpr const char* itemSelected = "select_";
    static constexpr const char* itemAnnounced = "ni";
    // Per level, followed by its number: the most stars it has been won with.
    static constexpr const char* levelStars = "stars_";
};

}  // namespace game
