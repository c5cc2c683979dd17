// Reading one asset file into a document, and the database as a part of the engine's context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/asset_file.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/context.hpp"
#include "engine/log/log.hpp"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Feeds JSON text straight to `parse_asset`, comparing its document with what `json::parse`
// builds, or its fault with an expected opening. The database test then goes through real files:
// it writes two small trees, installs a context, sets its root and reads by record name. Coming
// back to the first context after the second has cleared its cache shows whether root, records and
// generation are separate.
TEST(asset_reading, builds_the_document_the_library_parses) {
    // The two long integers are the greatest unsigned and the least signed 64-bit values. With a
    // repeated key the last value stays, whatever its kind: a number gives way to an object, an
    // array to a string.
    const char* texts[] = {
        "{}",
        "[]",
        "null",
        "true",
        "-12",
        "18446744073709551615",
        "-9223372036854775808",
        "2.5e-3",
        R"("a \"quoted\" \\ line\nbreak \u00e9 \ud83d\ude00")",
        R"({"a": 1, "b": [1, 2, [3, [], {}]], "c": {"d": {"e": null}}, "f": false})",
        R"([{"x": 1}, {"x": 2, "y": [true, "z"]}, [], [[]], {}])",
        R"({"same": 1, "other": 2, "same": {"now": "an object"}})",
        R"({"same": [1, 2], "same": "last"})",
        R"({"": "empty key", "nested": {"": {"": 0}}})",
        " \n\t[1,\n 2 ]\n ",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const assets_detail::asset_file file = assets_detail::parse_asset("t.json", text);
        EXPECT_EQ(file.fault, "");
        EXPECT_EQ(file.doc, json::parse(text));
        // The library's == compares numbers by value, so 1 equals 1.0; the dumped texts, "1" and
        // "1.0", differ.
        EXPECT_EQ(file.doc.dump(), json::parse(text).dump()) << "kinds of number kept too";
    }
}

TEST(asset_reading, a_fault_is_named_at_its_line_and_column_and_leaves_no_document) {
    struct row {
        std::string text;
        std::string fault;
    };
    // Lines and columns count from 1. Text that ends too soon is faulted one past its last
    // character: the third line of the first row has 8, hence 3:9. An overflowing number is
    // faulted at its last digit, so 1e400 starting in column 2 gives 2:6.
    const row rows[] = {
        {"{\n  \"a\": 1,\n  \"b\": [", "t.json:3:9: syntax error: "},
        {"{\"a\" 1}", "t.json:1:6: syntax error: "},
        {"[1, 2,]", "t.json:1:7: syntax error: "},
        {"", "t.json:1:1: syntax error: "},
        {"{\"big\": [0,\n 1e400]}", "t.json:2:6: number overflow parsing '1e400'"},
        {"[-1e400]", "t.json:1:7: number overflow parsing '-1e400'"},
        {std::string(257, '[') + std::string(257, ']'), "t.json:1:257: nested deeper than 256"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const assets_detail::asset_file file = assets_detail::parse_asset("t.json", r.text);
        // `rfind` from position 0 matches only at the start, so the parser's own wording after the
        // prefix is left free.
        EXPECT_EQ(file.fault.rfind(r.fault, 0), 0u) << file.fault;
        EXPECT_TRUE(file.doc.is_null());
    }
    // As deep as allowed is read.
    const std::string deepest = std::string(256, '[') + std::string(256, ']');
    EXPECT_EQ(assets_detail::parse_asset("t.json", deepest).fault, "");
}

// Each context keeps a database of its own: its root, its records, its count of times
// forgotten.
TEST(asset_database, each_context_has_its_own_root_and_records) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path base =
        fs::temp_directory_path() / ("arrowkeep-contexts-" + std::to_string(::getpid()));
    fs::remove_all(base);
    for (const char* side : {"a", "b"}) {
        fs::create_directories(base / side / "units");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is read.
        std::ofstream(base / side / "units" / "guard.json") << json{{"side", side}}.dump();
    }
    std::ofstream(base / "a" / "units" / "only_a.json") << "{}";

    context a, b;
    const json* guard_a = nullptr;
    std::uint64_t generation_a = 0;
    {
        context::use in(a);
        assets::set_root(base / "a");
        guard_a = assets::record("units/guard");
        ASSERT_NE(guard_a, nullptr);
        EXPECT_EQ(guard_a->value("side", ""), "a");
        generation_a = assets::generation();
    }
    {
        context::use in(b);
        EXPECT_NE(assets::root(), base / "a") << "a new context has chosen no root yet";
        assets::set_root(base / "b");
        const json* guard_b = assets::record("units/guard");
        ASSERT_NE(guard_b, nullptr);
        EXPECT_EQ(guard_b->value("side", ""), "b");
        EXPECT_FALSE(assets::exists("units/only_a"));
        // If the contexts shared records or a count, these calls would drop the first's guard and
        // move its generation, which the next block checks.
        assets::clear_cache();
        assets::clear_cache();
    }
    {
        context::use in(a);
        EXPECT_EQ(assets::root(), base / "a");
        EXPECT_EQ(assets::record("units/guard"), guard_a) << "still the one parsed record";
        EXPECT_EQ(assets::generation(), generation_a) << "b forgetting its records is b's";
        // Names come back sorted, with their folder and without the extension.
        EXPECT_EQ(assets::list("units"), (std::vector<std::string>{"units/guard", "units/only_a"}));
    }
    fs::remove_all(base);
}

}  // namespace
