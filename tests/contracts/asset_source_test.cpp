// A configuration copied from a record is made again whenever the asset database has
// forgotten that record, even when the new parse lands at the old one's address.
#include "contracts/asset_source.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "contracts/meta.hpp"
#include "game/game_fixture.hpp"

namespace {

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
