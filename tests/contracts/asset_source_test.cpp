// The cached configuration records: a configuration copied from a record is made again
// whenever the asset database has forgotten that record, even when the new parse lands at the
// old one's address; older copies are kept for whoever still holds one, and let go of when
// nothing can.
#include "contracts/asset_source.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "contracts/meta.hpp"
#include "game/game_fixture.hpp"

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
    // A copy, since the root is set to another folder below.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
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

// The allocator may well hand a rewritten asset's parse the old record's address (a release
// build does, often): the same address after the database forgot its records is not the
// same record.
TEST(asset_source, a_record_the_database_forgot_is_not_the_same_at_the_same_address) {
    game_test::asset_dir dir;
    dir.write("meta", {{"precentToShowSkipLevel", 1}});
    const nlohmann::json* doc = engine::assets::record("meta");
    ASSERT_NE(doc, nullptr);
    game::asset_source source;
    EXPECT_FALSE(source.same(doc)) << "nothing remembered yet";
    source.remember(doc);
    EXPECT_TRUE(source.same(doc));
    EXPECT_TRUE(source.same(engine::assets::record("meta"))) << "read again, nothing forgotten";
    EXPECT_FALSE(source.same(nullptr));
    engine::assets::clear_cache();
    EXPECT_FALSE(source.same(doc)) << "a new parse at the old address";
    source.remember(doc);
    dir.write("meta", {{"precentToShowSkipLevel", 0}});  // rewrites and clears the cache
    EXPECT_FALSE(source.same(doc));
}

TEST(asset_source, a_rewritten_configuration_is_read_again_each_time) {
    game_test::asset_dir dir;
    for (float percent : {1.0f, 0.0f, 1.0f, 0.5f}) {
        dir.write("meta", {{"precentToShowSkipLevel", percent}});
        EXPECT_EQ(game::meta::obj().precentToShowSkipLevel, percent);
        EXPECT_EQ(&game::meta::obj(), &game::meta::obj()) << "kept while nothing changes";
    }
}

}  // namespace
