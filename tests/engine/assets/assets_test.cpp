// Prefabs and records from JSON, copying with handle remapping, and faults in bad files.
#include "engine/assets/assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The order matters: registration below gives the names as a list, calm then angry, matched to the
// values by position.
enum class mood { calm, angry };

// Has one field of each kind the asset reader is tried on here: numbers, text, vector, colour,
// enum, handles to an object and to a component, lists of both handles and numbers, and a
// reference to a prefab.
struct pointer : behaviour {
    float speed = 1;
    int count = 0;
    std::string label;
    vec2 offset;
    color tint;
    mood temper = mood::calm;
    handle<object> target;
    handle<pointer> partner;
    std::vector<handle<object>> parts;
    std::vector<float> weights;
    prefab_ref spawn;
    // Not registered as a field, so an asset cannot set it. It records whether target was already
    // bound when the component woke, which shows that handles are filled in before on_create runs.
    bool woke_with_target = false;
    void on_create() override { woke_with_target = static_cast<bool>(target); }
};

// Counts the copies alive, to see when a built tree is really freed.
struct counted : behaviour {
    static int alive;
    counted() { ++alive; }
    ~counted() override { --alive; }
};
int counted::alive = 0;

// Runs before each test of the fixture, so the kinds are registered many times over in one
// process. That works because registering a kind again keeps its fields once, as the last test of
// the file checks.
void register_test_components() {
    component_registry::get().add<counted>("counted");
    component_registry::get()
        .add<pointer>("pointer")
        .field("speed", &pointer::speed)
        .field("count", &pointer::count)
        .field("label", &pointer::label)
        .field("offset", &pointer::offset)
        .field("tint", &pointer::tint)
        .field("temper", &pointer::temper, {"calm", "angry"})
        .field("target", &pointer::target)
        .field("partner", &pointer::partner)
        .field("parts", &pointer::parts)
        .field("weights", &pointer::weights)
        .field("spawn", &pointer::spawn);
}

class assets_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_components();
        // The process id and the test's name make the folder its own, so tests run in parallel
        // processes do not write over each other's assets. Whatever an earlier run left under the
        // same name is removed first.
        dir_ = fs::temp_directory_path() /
               ("arrowkeep-assets-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        assets::set_root(dir_);
    }
    void TearDown() override {
        // Parsed records and prefabs are forgotten along with their files, so the next test cannot
        // be answered from this one's cache when it uses the same path.
        assets::clear_cache();
        fs::remove_all(dir_);
    }
    // Takes a path as the assets are asked for, without extension, and makes the folders it needs.
    // It does not clear the cache: a file rewritten after it was read shows its new content only
    // once clear_cache has run.
    void write(const std::string& path, const std::string& text) {
        fs::path file = dir_ / (path + ".json");
        fs::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the caller loads it.
        std::ofstream(file) << text;
    }
    fs::path dir_;
};

// The handle paths are read from the prefab's root, whichever object holds them. partner names the
// object body, but as a handle to a component it binds to the pointer on that object.
const char* archer = R"({
  "name": "archer", "tag": "npu", "layer": 3, "position": [1, 2], "rotation": 10,
  "scale": [-1, 1],
  "components": [{"type": "pointer", "speed": 2.5, "count": 3, "label": "a",
                  "offset": [1, -1], "tint": "#ff000080", "temper": "angry",
                  "target": "body/head", "partner": "body", "parts": ["body", "body/head"],
                  "weights": [0.5, 1]}],
  "children": [{"name": "body", "components": [{"type": "pointer", "target": ""}],
                "children": [{"name": "head", "active": false}]}]
})";

TEST_F(assets_fixture, a_prefab_loads_every_field_and_copies_with_handles_remapped) {
    write("units/archer", archer);
    log::capture cap;
    auto p = assets::load_prefab("units/archer");
    ASSERT_TRUE(p);
    EXPECT_EQ(cap.count(log_level::error), 0);
    // The pointers are compared, so this is the same prefab and not an equal one parsed twice.
    EXPECT_EQ(assets::load_prefab("units/archer"), p) << "loaded once and shared";

    scene s;
    object& a = instantiate(*p);
    // The position given here replaces the prefab's own [1, 2], which is why the last check finds
    // x at 5.
    object& b = instantiate(*p, vec2{5, 0}, 0);
    auto* pa = a.get_component<pointer>();
    auto* pb = b.get_component<pointer>();
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(a.tag(), "npu");
    EXPECT_EQ(a.layer(), 3);
    EXPECT_FLOAT_EQ(a.local_scale().x, -1);
    EXPECT_FLOAT_EQ(pa->speed, 2.5f);
    EXPECT_EQ(pa->count, 3);
    EXPECT_EQ(pa->temper, mood::angry);
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.5.
    EXPECT_EQ(pa->tint, (color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(pa->offset, (vec2{1, -1}));
    EXPECT_EQ(pa->weights, (std::vector<float>{0.5f, 1}));
    EXPECT_TRUE(pa->woke_with_target) << "fields and handles are in place before waking";

    // Handles into each copy's own tree.
    EXPECT_EQ(pa->target.get(), a.find("body/head"));
    // The second copy is the telling one: a handle copied without remapping would still point into
    // the prefab or into another copy.
    EXPECT_EQ(pb->target.get(), b.find("body/head"));
    EXPECT_EQ(pa->partner.get(), a.find("body")->get_component<pointer>());
    ASSERT_EQ(pb->parts.size(), 2u);
    EXPECT_EQ(pb->parts[1].get(), b.find("body/head"));
    // The body's own handle leads upwards, to the root of the copy it belongs to.
    EXPECT_EQ(a.find("body")->get_component<pointer>()->target.get(), &a);
    EXPECT_FALSE(a.find("body/head")->active_self());
    EXPECT_FLOAT_EQ(b.position().x, 5);
}

// The source is a live object in the scene, not a prefab. Its kid lies inside the copied tree and
// outside does not, so one list of parts holds a handle of each sort: the first must move to the
// copy's kid and the second must stay.
TEST_F(assets_fixture, copying_a_live_tree_keeps_handles_that_point_outside_it) {
    register_test_components();
    scene s;
    object& outside = s.create("outside");
    object& src = s.create("src");
    object& kid = s.create("kid", &src);
    auto& p = src.add_component<pointer>();
    p.target = &outside;
    p.parts = {handle<object>(kid), handle<object>(outside)};
    p.speed = 7;
    object& copy = instantiate(src);
    auto* cp = copy.get_component<pointer>();
    ASSERT_TRUE(cp);
    EXPECT_FLOAT_EQ(cp->speed, 7);
    EXPECT_EQ(cp->target.get(), &outside);
    EXPECT_EQ(cp->parts[0].get(), copy.find("kid"));
    EXPECT_EQ(cp->parts[1].get(), &outside);
    // Makes sure the copy has a kid of its own; otherwise the check on the first part could pass
    // with the handle still on the source's kid.
    EXPECT_NE(copy.find("kid"), &kid);
}

TEST_F(assets_fixture, a_prefab_extends_another_and_overrides_by_path) {
    write("units/archer", archer);
    // A component of a type the base already has is merged into it: speed becomes 9 while count
    // keeps the base's 3. On body/head the base has no component, so the override adds one there,
    // besides switching the object on. The new child joins the base's children and does not
    // replace them.
    write("units/archer_gold", R"({"extends": "units/archer", "name": "gold",
      "components": [{"type": "pointer", "speed": 9}],
      "override": {"body/head": {"active": true, "components": [{"type": "pointer", "count": 4}]}},
      "children": [{"name": "crown"}]})");
    log::capture cap;
    auto p = assets::load_prefab("units/archer_gold");
    ASSERT_TRUE(p);
    EXPECT_EQ(cap.count(log_level::error), 0)
        << (cap.entries().empty() ? "" : cap.entries()[0].message);
    scene s;
    object& g = instantiate(*p);
    EXPECT_EQ(g.name(), "gold");
    EXPECT_FLOAT_EQ(g.get_component<pointer>()->speed, 9);
    EXPECT_EQ(g.get_component<pointer>()->count, 3) << "untouched fields come from the base";
    EXPECT_TRUE(g.find("body/head")->active_self());
    EXPECT_EQ(g.find("body/head")->get_component<pointer>()->count, 4);
    EXPECT_NE(g.find("crown"), nullptr);
}

// Reading ahead changes when files are parsed, never what a record holds or what is logged.
TEST_F(assets_fixture, records_read_ahead_hold_and_report_what_reading_them_then_does) {
    write("units/archer", archer);
    write("units/archer_gold", R"({"extends": "units/archer", "name": "gold"})");
    write("scenes/two", R"({"objects": [{"name": "world", "children": [
        {"extends": "units/archer_gold", "name": "left"}]}]})");
    write("bad/truncated", "{\n  \"name\": \"x\",\n  \"components\": [");
    // 300 levels are over the limit of 256, so this file is well formed and still refused.
    write("bad/deep", std::string(300, '[') + std::string(300, ']'));
    // The note only mentions paths in its text, and one of them does not exist. Reading ahead may
    // not log a missing asset for it, since plain reading would not.
    write("lvls/1", R"({"waves": [], "note": "see units/archer and no/such/file"})");
    const std::vector<std::string> paths = {"scenes/two",    "units/archer_gold", "units/archer",
                                            "bad/truncated", "bad/deep",          "lvls/1"};
    // Puts the records' content and then the logged errors in one list, so a single comparison
    // covers both. A refused record is noted as "null" to keep the entries in step with the paths.
    auto read_all = [&] {
        std::vector<std::string> seen;
        log::capture cap;
        for (const std::string& p : paths) {
            const nlohmann::json* doc = assets::record(p);
            seen.push_back(doc ? doc->dump() : "null");
        }
        for (const std::string& m : cap.messages(log_level::error)) seen.push_back(m);
        return seen;
    };
    // The measure for the rest: what plain reading gives from an empty cache, with nothing read
    // ahead.
    const std::vector<std::string> in_turn = read_all();
    ASSERT_EQ(in_turn.size(), paths.size() + 2) << "the two bad files each log one error";

    struct start {
        const char* what;
        std::vector<std::string> ahead;
    };
    const start starts[] = {
        {"the scene and what it names", {"scenes/two"}},
        {"folders", {"bad/", "lvls/", "units/"}},
        {"missing and bad paths are left out", {"no/such", "../up", "scenes/two", "bad/"}},
    };
    for (const start& st : starts) {
        SCOPED_TRACE(st.what);
        // Without this the records would come from the round before, and reading ahead would not
        // be tested at all.
        assets::clear_cache();
        assets::read_ahead(st.ahead);
        EXPECT_EQ(read_all(), in_turn) << "the same records, and each fault logged once";
    }

    // A cleared cache forgets what was read ahead: a file changed since is read anew.
    assets::clear_cache();
    assets::read_ahead({"units/"});
    // The file is rewritten after the clear, so the record asked for next has to come from the
    // disk and not from the parse made ahead.
    assets::clear_cache();
    write("units/archer", R"({"name": "changed"})");
    const nlohmann::json* doc = assets::record("units/archer");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->value("name", ""), "changed");
}

TEST_F(assets_fixture, an_object_inside_a_scene_can_extend_a_prefab) {
    write("units/archer", archer);
    // The two children take the same prefab; right also overrides its position, and since world
    // has none of its own, its x in the scene is 9 as well.
    write("scenes/two", R"({"objects": [{"name": "world", "children": [
        {"extends": "units/archer", "name": "left"},
        {"extends": "units/archer", "name": "right", "position": [9, 0]}]}]})");
    scene s;
    log::capture cap;
    ASSERT_TRUE(assets::load_scene("scenes/two", s));
    object* left = s.find("left");
    object* right = s.find("right");
    ASSERT_TRUE(left && right);
    EXPECT_FLOAT_EQ(right->position().x, 9);
    EXPECT_EQ(left->get_component<pointer>()->target.get(), left->find("body/head"))
        << "handles inside the embedded prefab stay relative to it";
    EXPECT_EQ(right->get_component<pointer>()->target.get(), right->find("body/head"));
    EXPECT_EQ(cap.count(log_level::error), 0);
}

TEST_F(assets_fixture, each_bad_asset_gives_one_error_naming_file_and_location) {
    struct row {
        const char* path;
        const char* text;
        const char* message;
    };
    // A message is a part of the expected error. Faults of syntax are placed by line, as the
    // truncated text ends on its third; faults of content are placed by the path inside the
    // document. The numbers show the difference: 1e400 does not fit a double, so the parser itself
    // refuses it, while 1e300 and 1e39 parse and are only too large for a float, whose limit is
    // about 3.4e38, and 1e12 is too large for the int.
    const row rows[] = {
        {"bad/truncated", "{\n  \"name\": \"x\",\n  \"components\": [",
         "assets/bad/truncated.json:3:"},
        {"bad/wrong_type", R"({"components": [{"type": "pointer", "speed": "fast"}]})",
         "assets/bad/wrong_type.json: /components/0/speed: expected a number, got a string"},
        {"bad/unknown_component", R"({"components": [{"type": "spinner"}]})",
         "assets/bad/unknown_component.json: /components/0/type: unknown component \"spinner\""},
        {"bad/unknown_field", R"({"components": [{"type": "pointer", "sped": 1}]})",
         "assets/bad/unknown_field.json: /components/0/sped: unknown field \"sped\" of pointer"},
        {"bad/missing_prefab", R"({"components": [{"type": "pointer", "spawn": "units/none"}]})",
         "assets/bad/missing_prefab.json: /components/0/spawn: missing asset \"units/none\""},
        {"bad/missing_base", R"({"extends": "units/none", "children": []})",
         "assets/bad/missing_base.json: /extends: missing asset \"units/none\""},
        {"bad/bad_handle", R"({"components": [{"type": "pointer", "target": "no/such"}]})",
         "assets/bad/bad_handle.json: /components/0/target: no object at \"no/such\""},
        {"bad/bad_enum", R"({"components": [{"type": "pointer", "temper": "sulky"}]})",
         "assets/bad/bad_enum.json: /components/0/temper: unknown value \"sulky\" (one of: calm, "
         "angry)"},
        {"bad/huge_number", R"({"components": [{"type": "pointer", "speed": 1e400}]})",
         "assets/bad/huge_number.json:1:"},
        {"bad/huge_negative", R"({"position": [0, -1e400]})", "number overflow parsing"},
        {"bad/float_range", R"({"components": [{"type": "pointer", "weights": [1, 1e300]}]})",
         "assets/bad/float_range.json: /components/0/weights/1: the number 1e+300 is out of range"},
        {"bad/int_range", R"({"components": [{"type": "pointer", "count": 1e12}]})",
         "/components/0/count: the whole number 1000000000000.0 is out of range"},
        {"bad/scale_range", R"({"children": [], "scale": 1e39})", "/scale: the number"},
        {"bad/merge_type", R"({"extends": "bad/odd_base", "components": [{"type": 5}]})",
         "assets/bad/merge_type.json: type must be string, but is number"},
    };
    // The files are written before the first one is loaded, since a row may extend another file of
    // the folder, as merge_type does.
    for (const auto& r : rows) write(r.path, r.text);
    // The component's type is a number in the base too. Merging compares types, so the fault comes
    // up there and is reported under the file that extends.
    write("bad/odd_base", R"({"name": "odd", "components": [{"type": 5}]})");
    for (const auto& r : rows) {
        // A new capture per row, so that the count of one error belongs to that row alone.
        log::capture cap;
        auto p = assets::load_prefab(r.path);
        auto errors = cap.messages(log_level::error);
        ASSERT_EQ(errors.size(), 1u) << r.path;
        EXPECT_NE(errors[0].find(r.message), std::string::npos) << errors[0];
    }
    // The rows have 14 files and the odd base makes 15, which is the number check_all has to
    // return although they were loaded and reported above.
    log::capture cap;
    // The odd base is one more fault of its own.
    EXPECT_EQ(assets::check_all(), static_cast<int>(std::size(rows)) + 1);
}

TEST_F(assets_fixture, nesting_deeper_than_the_limit_is_refused_before_it_is_walked) {
    // Deep enough that a parser or walker calling itself once per level would be likely to run out
    // of stack, so the refusal has to come before either starts.
    const int levels = 100000;
    write("deep/arrays", std::string(levels, '[') + std::string(levels, ']'));
    std::string objects;
    for (int i = 0; i < levels; ++i) objects += "{\"a\":";
    write("deep/objects", objects + "1" + std::string(levels, '}'));
    write("deep/child", R"({"extends": "deep/objects"})");
    // Brackets inside strings are text, not nesting.
    write("deep/text", "{\"name\": \"" + std::string(1000, '[') + "\", \"children\": []}");
    log::capture cap;
    EXPECT_EQ(assets::record("deep/arrays"), nullptr);
    // Column 257 is the bracket that opens level 257, the first past the limit; 256 levels are
    // still accepted.
    EXPECT_TRUE(cap.contains("assets/deep/arrays.json:1:257: nested deeper than 256 levels"));
    EXPECT_EQ(assets::load_prefab("deep/child"), nullptr);
    EXPECT_TRUE(cap.contains("assets/deep/objects.json:1:"));
    // Loading the child reports two errors, one for the base that is too deep and one for the
    // extends that could not use it. With the one for the arrays that makes the three counted
    // below.
    EXPECT_TRUE(cap.contains("assets/deep/child.json: /extends: asset \"deep/objects\" could not"));
    EXPECT_EQ(cap.count(log_level::error), 3);
    ASSERT_NE(assets::load_prefab("deep/text"), nullptr);
    EXPECT_EQ(assets::load_prefab("deep/text")->root().name(), std::string(1000, '['));
}

TEST_F(assets_fixture, records_folders_and_unsafe_paths) {
    for (int i : {1, 2, 10}) write("lvls/" + std::to_string(i), R"({"waves": []})");
    // Neither the count nor the list goes into subfolders, so this file must not turn up in them.
    write("lvls/sub/ignored", "{}");
    EXPECT_EQ(assets::count("lvls"), 3);
    // Ordered by number: sorting the names as text would put lvls/10 before lvls/2.
    EXPECT_EQ(assets::list("lvls"), (std::vector<std::string>{"lvls/1", "lvls/2", "lvls/10"}));
    ASSERT_NE(assets::record("lvls/10"), nullptr);
    EXPECT_EQ(assets::record("lvls/10"), assets::record("lvls/10"));

    log::capture cap;
    // Paths that climb out of the root, start at the file system's root or have an empty part are
    // refused by their form, each with an error of its own. With the missing level 99 below, that
    // makes six.
    for (const char* bad : {"../secret", "/etc/passwd", "lvls/../../x", "lvls//1", ""})
        EXPECT_EQ(assets::record(bad), nullptr) << bad;
    EXPECT_EQ(assets::record("lvls/99"), nullptr);
    EXPECT_EQ(cap.count(log_level::error), 6);
    EXPECT_TRUE(cap.contains("assets/lvls/99.json: missing asset"));
}

TEST_F(assets_fixture, a_scene_asset_builds_its_roots_with_handles_between_them) {
    // A scene has several roots, so a handle path starts with the name of one of them. Here it
    // crosses from world into the tree of camera.
    write("scenes/main", R"({"objects": [
      {"name": "camera", "children": [{"name": "#backs"}]},
      {"name": "world", "components": [{"type": "pointer", "target": "camera/#backs"}]}]})");
    scene s;
    log::capture cap;
    ASSERT_TRUE(assets::load_scene("scenes/main", s));
    ASSERT_EQ(s.roots().size(), 2u);
    object* world = s.find("world");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->get_component<pointer>()->target.get(), s.find("#backs"));
    // Handles between roots are bound before the objects wake, so a component may use one in
    // on_create.
    EXPECT_TRUE(world->get_component<pointer>()->woke_with_target);
    EXPECT_EQ(cap.count(log_level::error), 0);
}

// Built ahead on another thread while the window opens, a scene comes out as a plain load
// makes it, faults and all; one built ahead for another path is no stand-in.
TEST_F(assets_fixture, a_scene_built_ahead_loads_as_one_built_in_place) {
    write("units/archer", archer);
    write("scenes/two", R"({"objects": [{"name": "world", "children": [
        {"extends": "units/archer", "name": "left"},
        {"extends": "units/archer", "name": "right", "position": [9, 0]}]}]})");
    write("scenes/bad", R"({"objects": [{"name": "odd", "components": [{"type": "nothing"}]}]})");
    {
        scene s;
        log::capture cap;
        // Only starts the build; the load that follows for the same path takes its result over.
        assets::build_scene_ahead("scenes/two");
        ASSERT_TRUE(assets::load_scene("scenes/two", s));
        object* right = s.find("right");
        ASSERT_TRUE(right);
        EXPECT_FLOAT_EQ(right->position().x, 9);
        EXPECT_EQ(right->get_component<pointer>()->target.get(), right->find("body/head"));
        EXPECT_EQ(cap.count(log_level::error), 0);
    }
    {
        scene s;
        log::capture cap;
        assets::build_scene_ahead("scenes/bad");
        EXPECT_FALSE(assets::load_scene("scenes/bad", s));
        // The fault is found while building ahead and must be logged once, not a second time by
        // the load.
        EXPECT_EQ(cap.count(log_level::error), 1);
        ASSERT_TRUE(s.find("odd")) << "the object is still built from what could be read";
    }
    {
        scene s;
        log::capture cap;
        assets::build_scene_ahead("scenes/bad");
        // The path differs from the one built ahead, so this scene is built on its own. The single
        // error counted below is that of scenes/bad, whose objects must not appear here.
        ASSERT_TRUE(assets::load_scene("scenes/two", s));
        EXPECT_TRUE(s.find("left"));
        EXPECT_FALSE(s.find("odd"));
        EXPECT_EQ(cap.count(log_level::error), 1) << "the scene built ahead was built all the same";
        assets::clear_cache();
    }
}

// A kind whose field is read only once the test lets it: a scene of it stays half built on
// its thread for as long as the test wants.
struct gated : behaviour {
    int value = 0;
};
// These are at namespace scope because both threads use them: the builder says through the first
// that it has reached the gate, and the test lets it go on through the second.
std::promise<void> gate_reached, gate_opened;
std::vector<std::string> checks_failed;

// The main thread's own fault is caught without a race: a record it asks for meanwhile is
// refused, and it makes its object only while the builder waits at the gate.
TEST_F(assets_fixture, while_a_scene_is_built_ahead_the_main_thread_makes_and_reads_nothing) {
    // A promise can be fulfilled only once and gives out its future only once, so both are made
    // new for the test to be repeatable in one process.
    gate_reached = {};
    gate_opened = {};
    // A reader of its own in place of the usual one for an int, so the test can hold the builder
    // in the middle of a field. The gate works for a single reading: a second gated component in
    // the scene would fulfil the promise again, which throws.
    component_registry::get().add<gated>("gated").field(
        "value", &gated::value,
        std::function<void(int&, const nlohmann::json&, load_context&)>(
            [](int& v, const nlohmann::json& j, load_context&) {
                gate_reached.set_value();
                gate_opened.get_future().wait();
                v = j.get<int>();
            }));
    write("scenes/gated", R"({"objects": [{"name": "slow", "components": [
        {"type": "gated", "value": 7}]}]})");
    write("meta", "{}");
    checks_failed.clear();
    // Collects failed checks in a list for as long as the hook is set; the one it replaces is kept
    // to be put back.
    auto previous = check::set_hook([](const std::string& m) { checks_failed.push_back(m); });
    scene s;
    {
        log::capture cap;
        assets::build_scene_ahead("scenes/gated");
        // Refused from the moment the build is asked for, whether or not the builder has started.
        EXPECT_EQ(assets::record("meta"), nullptr) << "asked before the builder began";
        // From here until the gate opens the builder stands still inside the field's reader, so
        // the object made next cannot collide with one being built.
        gate_reached.get_future().wait();
        s.create("made meanwhile");
        EXPECT_EQ(assets::record("meta"), nullptr);
        // Has to come before the load: the load waits for the builder and the builder waits for
        // this, so in the other order neither would go on.
        gate_opened.set_value();
        ASSERT_TRUE(assets::load_scene("scenes/gated", s));
    }
    // Put back before the assertions, as a failing ASSERT leaves the test at once and would leave
    // this hook in place for later ones.
    check::set_hook(previous);
    // The failures come in the order of the calls: a record, the object, a record. That is why
    // entries 0 and 2 are about records and entry 1 is about objects.
    ASSERT_EQ(checks_failed.size(), 3u);
    for (int i : {0, 2})
        EXPECT_NE(checks_failed[i].find("records are read on the main thread"), std::string::npos);
    EXPECT_NE(checks_failed[1].find("objects are made on the main thread"), std::string::npos);
    ASSERT_TRUE(s.find("slow"));
    EXPECT_EQ(s.find("slow")->get_component<gated>()->value, 7) << "built on its own thread";
    s.create("made after");
    EXPECT_NE(assets::record("meta"), nullptr);
    EXPECT_EQ(checks_failed.size(), 3u) << "the main thread has them back";
}

TEST_F(assets_fixture, a_scene_that_extends_is_reported_not_ignored) {
    write("units/thing", R"({"name": "thing", "children": []})");
    write("scenes/derived", R"({"extends": "units/thing", "objects": [{"name": "a"}]})");
    scene s;
    log::capture cap;
    // The scene has objects of its own that could be built, but leaving out the base silently
    // would hide the mistake, so the load answers false.
    EXPECT_FALSE(assets::load_scene("scenes/derived", s));
    EXPECT_TRUE(
        cap.contains("assets/scenes/derived.json: /extends: a scene cannot extend another asset"));
}

}  // namespace

// The sword's edge collider is authored disabled and only switched on for a swing: every copy
// of the prefab, and a copy of a copy, must start with it off while its object is active.
TEST_F(assets_fixture, a_copied_prefab_keeps_a_component_its_asset_disables_disabled) {
    // "enabled" is not among the fields registered for pointer above; it is understood for the
    // component without that. The root's pointer leaves it out and so must stay enabled.
    write("weapons/blade", R"({
      "name": "blade",
      "components": [{"type": "pointer", "speed": 1}],
      "children": [{"name": "edge", "components": [{"type": "pointer", "enabled": false}]}]
    })");
    auto p = assets::load_prefab("weapons/blade");
    ASSERT_TRUE(p);
    scene s;
    object& first = instantiate(*p);
    object& second = instantiate(*p, vec2{3, 0}, 0);
    // Copied from a live object and not from the prefab, so the flag has to survive that way of
    // copying as well.
    object& of_copy = instantiate(first);
    for (object* o : {&first, &second, &of_copy}) {
        object* edge = o->find("edge");
        ASSERT_TRUE(edge);
        // With the object itself active, enabled() being false can only come from the component's
        // own switch, which is what the copy has to carry over.
        EXPECT_TRUE(edge->active_in_hierarchy());
        EXPECT_FALSE(edge->get_component<pointer>()->enabled()) << o->name();
        EXPECT_TRUE(o->get_component<pointer>()->enabled()) << o->name();
    }
}

// The prefab library never runs a frame, so it must free at once what it destroys: a prefab
// let go, or the template a scene is built from, would otherwise stay for the whole run and a
// long fuzz or test run that loads and forgets assets would keep every one of them.
TEST_F(assets_fixture, a_prefab_or_scene_template_let_go_is_freed_at_once) {
    write("units/kept", R"({"name": "kept", "components": [{"type": "counted"}],
                            "children": [{"name": "c", "components": [{"type": "counted"}]}]})");
    write("scenes/kept", R"({"objects": [{"name": "a", "components": [{"type": "counted"}]}]})");
    // Only differences from this number are checked, so copies that may be alive from elsewhere do
    // not matter.
    const int before = counted::alive;
    for (int k = 0; k < 3; ++k) {
        auto p = assets::load_prefab("units/kept");
        ASSERT_TRUE(p);
        // One for the root and one for its child c.
        EXPECT_EQ(counted::alive, before + 2);
        // The prefab is shared with the cache, so both have to let go: first the test's own
        // pointer, then the cache. The count must be back right after that, with no frame run in
        // between.
        p.reset();
        assets::clear_cache();
        EXPECT_EQ(counted::alive, before) << "load " << k;
        {
            scene s(false);
            // Loading builds a template and copies it into the scene. By the time it returns the
            // template must be gone, so one copy is left and not two.
            ASSERT_TRUE(assets::load_scene("scenes/kept", s));
            EXPECT_EQ(counted::alive, before + 1) << "only the scene's own copy is left";
        }
        EXPECT_EQ(counted::alive, before) << "scene " << k;
    }
}

// Two modules may check the same assets, each under its own name, and a module registering
// again replaces only its own check: none is lost to the order the modules registered in.
TEST_F(assets_fixture, every_check_of_a_prefix_runs_and_one_added_again_replaces_only_itself) {
    write("checked/one", "{}");
    write("checked/deeper/two", "{}");
    std::vector<std::string> seen;
    // Makes a checker that writes its name and the path it was given, so the list shows which
    // checkers ran, for what and in which order.
    auto note = [&seen](const std::string& who) {
        return
            [&seen, who](std::string_view path) { seen.push_back(who + " " + std::string(path)); };
    };
    assets::add_checker("checked/", note("first"));
    assets::add_checker("checked/", note("parts"), "parts");
    // Has the same prefix and the same default name as the first, so it takes that one's place and
    // still runs before "parts", which was added earlier than it.
    assets::add_checker("checked/", note("first again"));  // a module registered twice
    assets::add_checker("checked/deeper/", note("deeper"));
    assets::check("checked/one");
    // Both prefixes fit this path, but only the longer one's checker runs: the checkers of
    // "checked/" add no line for it.
    assets::check("checked/deeper/two");
    EXPECT_EQ(seen, (std::vector<std::string>{"first again checked/one", "parts checked/one",
                                              "deeper checked/deeper/two"}));
}

// A kind registered again (by a test, then by the game) keeps each field once, where it was:
// what a reader found before stays valid, and no field is read twice from an asset.
TEST(registry, a_kind_registered_again_keeps_its_fields_once_and_in_place) {
    struct twice : behaviour {
        float speed = 0;
        int count = 0;
    };
    auto add = [] {
        component_registry::get()
            .add<twice>("registered_twice")
            .field("speed", &twice::speed)
            .field("count", &twice::count);
    };
    add();
    // This pointer and the field's below are taken after the first registration and used after
    // twenty more, so neither the type nor its fields may move in memory.
    const component_type* t = component_registry::get().find("registered_twice");
    ASSERT_TRUE(t);
    const field_info* speed = t->find_field("speed");
    // Enough rounds that a list of fields growing by two each time would have had to move to new
    // memory. It would also hold 42 entries by then, where 2 are expected.
    for (int i = 0; i < 20; ++i) add();
    EXPECT_EQ(t->fields.size(), 2u);
    EXPECT_EQ(t->find_field("speed"), speed);
}
