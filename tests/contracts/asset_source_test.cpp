// The cached configuration records: read again once the asset database has forgotten them,
// older copies kept for whoever still holds one, and let go of when nothing can.
#include "contracts/asset_source.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// A record that counts its copies alive.
struct counted_record {
    static int alive;
    int value = 0;
    counted_record() { ++alive; }
    counted_record(const counted_record& other) : value(other.value) { ++alive; }
    counted_record& operator=(const counted_record&) = default;
    ~counted_record() { --alive; }
    static counted_record read(const nlohmann::json& j, engine::load_context&) {
        counted_record r;
        r.value = j.value("value", 0);
        return r;
    }
};
int counted_record::alive = 0;

TEST(cached_record, the_copies_it_replaced_are_let_go_and_the_current_one_is_kept) {
    const fs::path previous = engine::assets::root();
    const fs::path dir =
        fs::temp_directory_path() / ("arrowkeep-records-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::assets::set_root(dir);
    auto write = [&](int value) {
        std::ofstream(dir / "counted.json") << nlohmann::json{{"value", value}}.dump();
        engine::assets::clear_cache();
    };
    write(1);
    const counted_record& first = game::cached_record<counted_record>("counted");
    EXPECT_EQ(first.value, 1);
    const int one = counted_record::alive;
    // Each time the database forgets the file, the record is read again; a reference taken
    // before stays good until the copies are let go.
    for (int k = 2; k <= 5; ++k) {
        write(k);
        EXPECT_EQ(game::cached_record<counted_record>("counted").value, k);
    }
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(counted_record::alive, one + 4);
    const counted_record* current = &game::cached_record<counted_record>("counted");
    game::release_replaced_records();
    EXPECT_EQ(counted_record::alive, one) << "one copy is left";
    EXPECT_EQ(&game::cached_record<counted_record>("counted"), current);
    EXPECT_EQ(current->value, 5);
    engine::assets::set_root(previous);
    engine::assets::clear_cache();
    fs::remove_all(dir);
}

}  // namespace
