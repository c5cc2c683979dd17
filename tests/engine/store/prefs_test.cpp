/*
 * Exercises a key-value store through ordinary use, reopening, damaged and foreign files, locks,
 * full disks and killed processes, checking the values it returns, the lines it logs and what is
 * left on disk. Much of the checking goes around the store: raw SQLite connections read or alter
 * its file, forked children die or hold it open, and small_disk takes the place of SQLite's
 * default file system. A set can return before its value is in the file, so a test that reads the
 * file from outside first waits for a state, flushes or closes. Objects are declared in dependency
 * order, the folder first and the store last, because they are destroyed in reverse.
 */
#include "engine/store/prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/context.hpp"
#include "engine/log/log.hpp"
#include "support/store_lock.hpp"

namespace {

namespace fs = std::filesystem;
using engine::log_level;
using engine::prefs;

// Owns a fresh folder for as long as the object lives, so each test starts with no store in place.
class temp_dir {
public:
    temp_dir() {
        std::random_device seed;
        // The process id and a random number together keep test processes running side by side out
        // of each other's folders.
        path_ = fs::temp_directory_path() /
                ("arrowkeep-prefs-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        fs::create_directories(path_);
    }
    // A forked child has to leave through _exit: a normal return would run this destructor there
    // and delete the folder the parent still has to check.
    ~temp_dir() {
        std::error_code ec;
        // With an error_code, a failed removal is reported there instead of being thrown out of a
        // destructor.
        fs::remove_all(path_, ec);
    }
    // Two copies would both delete the one folder, so copying is off.
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// An error while looking, such as a parent that may not be searched, counts as absent instead of
// throwing.
bool present_file(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Appends to the name without a separator, unlike operator/: "prefs.sqlite" + "-wal" gives
// "prefs.sqlite-wal". A suffix that begins with a slash, like "/inside.txt", reaches into a folder
// of that name instead.
fs::path operator+(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

void write_file(const fs::path& path, const std::string& bytes) {
    // Making the parents is also what turns the store's own path into a folder when the suffix is
    // "/inside.txt".
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the bytes are flushed and the file closed by the end of this
    // statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Empty means the file could not be opened, while an empty file gives an empty string, so
// comparisons can tell the two apart.
std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs SQL on a file behind the store's back, the way another tool or a bug would.
void run_sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // SQLite allocated the message, so SQLite must free it; a null one is accepted.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Asks over a connection of its own. SQLite records WAL mode in the database file, so the answer
// shows what the store chose even after it has closed. An empty string means the file could not be
// opened or gave no answer.
std::string journal_mode(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string mode;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                // Anything but zero would make sqlite3_exec stop with an abort error.
                return 0;
            },
            &mode, nullptr);
    }
    sqlite3_close(db);
    return mode;
}

// Keys that go wrong if they are pasted into SQL or treated as C strings: empty, quoted, a piece
// of SQL, non-ASCII bytes, 300 characters. The explicit length 3 keeps the zero byte and the b;
// without it the key would shrink to "a" and collide with the entry above it. The values include
// zero and both ends of the 32-bit range.
const std::vector<std::pair<std::string, std::int32_t>> odd_entries = {
    {"gold", 1250},
    {"", 7},
    {"a", -1},
    {std::string("a\0b", 3), 2},
    {"it's \"quoted\"", std::numeric_limits<std::int32_t>::max()},
    {"x'); DELETE FROM prefs; --", std::numeric_limits<std::int32_t>::min()},
    {"\xD0\xB7\xD0\xBE\xD0\xBB\xD0\xBE\xD1\x82\xD0\xBE \xE2\x9A\x94", 0},
    {std::string(300, 'k'), 42},
};

TEST(Prefs, KeepsValuesUnderAnyKeyInMemoryAndOnDisk) {
    temp_dir dir;
    prefs in_memory;
    prefs on_disk(dir.path() / "prefs.sqlite");
    ASSERT_FALSE(in_memory.persistent());
    ASSERT_TRUE(on_disk.persistent());

    // Both stores go through the same steps, so having a file may not change an answer.
    for (prefs* store : {&in_memory, &on_disk}) {
        engine::log::capture cap;
        for (const auto& [key, value] : odd_entries) store->set(key, value);
        for (const auto& [key, value] : odd_entries) {
            EXPECT_TRUE(store->has(key)) << key;
            // No entry has the value 99, so a key that was lost cannot pass for one that was
            // found, not even the one holding 0.
            EXPECT_EQ(store->get(key, 99), value) << key;
        }
        EXPECT_FALSE(store->has("missing"));
        EXPECT_EQ(store->get("missing"), 0);
        EXPECT_EQ(store->get("missing", -5), -5);
        // A default string_view has no data pointer; it must still mean the empty key.
        EXPECT_EQ(store->get(std::string_view{}, 99), 7);

        store->set("gold", 3);
        store->set("gold", -3);
        EXPECT_EQ(store->get("gold"), -3);
        store->remove("gold");
        EXPECT_FALSE(store->has("gold"));
        EXPECT_EQ(store->get("gold", 11), 11);
        // Removing "gold" must leave its neighbours alone.
        EXPECT_EQ(store->get("a"), -1);
        store->clear();
        EXPECT_FALSE(store->has("a"));
        // Asking for missing keys, removing and clearing are ordinary use and must log nothing.
        EXPECT_TRUE(cap.entries().empty());
    }
}

TEST(Prefs, ValuesPersistAcrossCloseAndReopen) {
    temp_dir dir;
    // None of these folders exist yet, so open has to create the whole chain.
    const fs::path file = dir.path() / "not" / "yet" / "there" / "prefs.sqlite";
    engine::log::capture cap;
    {
        // This store is never closed by hand: leaving the scope has to save what it holds.
        prefs store;
        ASSERT_TRUE(store.open(file));
        EXPECT_EQ(store.file(), file);
        for (const auto& [key, value] : odd_entries) store.set(key, value);
        // An overwrite and a removal, so the reopened file has to show the last state and not just
        // the first inserts.
        store.set("a", 5);
        store.remove("gold");
    }
    EXPECT_EQ(journal_mode(file), "wal");

    prefs store(file);
    ASSERT_TRUE(store.persistent());
    for (const auto& [key, value] : odd_entries) {
        if (key == "gold") continue;
        // "a" was first stored as -1 and then set to 5, so 5 is the value that must come back.
        EXPECT_EQ(store.get(key, 99), key == "a" ? 5 : value) << key;
    }
    EXPECT_FALSE(store.has("gold"));

    // After close the object can still be used, but it is an empty store in memory with no file
    // behind it.
    store.close();
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.file().empty());
    EXPECT_FALSE(store.has("a"));
    EXPECT_TRUE(cap.entries().empty());
}

TEST(Prefs, GlobalWorksInMemoryUntilOpened) {
    temp_dir dir;
    engine::log::capture cap;
    prefs& global = prefs::global();
    ASSERT_EQ(&global, &prefs::global());
    ASSERT_FALSE(global.persistent());
    // This value lives in memory only; the open below replaces it with the file's contents instead
    // of carrying it over.
    global.set("early", 4);
    EXPECT_EQ(global.get("early"), 4);

    ASSERT_TRUE(global.open(dir.path() / "prefs.sqlite"));
    EXPECT_FALSE(global.has("early"));
    global.set("late", 8);
    // Saves "late" before another store reads the file, and takes the process-wide store off a
    // folder that is about to be deleted.
    global.close();

    EXPECT_EQ(prefs(dir.path() / "prefs.sqlite").get("late"), 8);
    EXPECT_TRUE(cap.entries().empty());
}

TEST(Prefs, EachEngineContextHasAGlobalStoreOfItsOwnSavedWhenItGoes) {
    temp_dir dir;
    engine::log::capture cap;
    engine::context first;
    // Held in an optional so that it can be destroyed in the middle of the test while the first
    // context lives on.
    std::optional<engine::context> second(std::in_place);
    prefs* firsts = nullptr;
    {
        engine::context::use in(first);
        firsts = &prefs::global();
        firsts->set("gold", 5);
        {
            // Nested use: the second context is current inside this block, and the first is
            // current again once it ends.
            engine::context::use in_second(*second);
            prefs& seconds = prefs::global();
            EXPECT_NE(&seconds, firsts);
            EXPECT_FALSE(seconds.has("gold")) << "a new context starts with an empty store";
            ASSERT_TRUE(seconds.open(dir.path() / "prefs.sqlite"));
            seconds.set("gold", 9);
            seconds.set("kept", 3);
        }
        EXPECT_EQ(&prefs::global(), firsts);
        EXPECT_EQ(prefs::global().get("gold"), 5) << "the first's own value, as it was left";
        EXPECT_FALSE(prefs::global().has("kept"));
    }
    second.reset();  // its store goes with it, closed and saved
    // Read through a store of its own, so the values can only have come from the file.
    prefs reopened(dir.path() / "prefs.sqlite");
    EXPECT_EQ(reopened.get("gold"), 9);
    EXPECT_EQ(reopened.get("kept"), 3);
    EXPECT_TRUE(cap.entries().empty());
}

// Remembers one environment variable and puts it back at the end of the scope, so a test can
// change it without affecting those that run after it.
class scoped_env {
public:
    explicit scoped_env(const char* name) : name_(name) {
        // Copied into a string because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
    }
    // A variable that was not set before is unset again, which is not the same as leaving it
    // empty.
    ~scoped_env() { assign(old_ ? old_->c_str() : nullptr); }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;
    void assign(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Prefs, DefaultDataDirFollowsTheEnvironment) {
    struct row {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // XDG_DATA_HOME counts only when it is an absolute path; empty, relative and unset all fall
    // back to HOME. With neither variable, the folder is relative to the working directory.
    const row rows[] = {
        {"/xdg/data", "/home/p", "/xdg/data/arrowkeep"},
        {"", "/home/p", "/home/p/.local/share/arrowkeep"},
        {"relative/data", "/home/p", "/home/p/.local/share/arrowkeep"},
        {nullptr, "/home/p", "/home/p/.local/share/arrowkeep"},
        {nullptr, nullptr, "./arrowkeep-data"},
    };
    scoped_env xdg("XDG_DATA_HOME");
    scoped_env home("HOME");
    for (const auto& r : rows) {
        xdg.assign(r.xdg);
        home.assign(r.home);
        EXPECT_EQ(prefs::default_data_dir(), r.expected)
            << "XDG_DATA_HOME=" << (r.xdg ? r.xdg : "(unset)")
            << " HOME=" << (r.home ? r.home : "(unset)");
    }
}

std::string numbered_key(std::int32_t i) {
    std::string key = "k";
    key += std::to_string(i);
    return key;
}

// Gives each index a value of its own, so a value saved under the wrong key is noticed. The
// product is taken unsigned, where it wraps instead of overflowing: 1 gives 2654435761, which
// becomes -1640531535 as a signed number. The multiplier is odd, so no two indexes share a result.
std::int32_t value_for(std::int32_t i) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * 2654435761u);
}

// A set is acknowledged once the store says it is in the file: one made while the store's
// own thread still commits what waits is kept in memory and lands after it (so a frame never
// waits), and is acknowledged with the first set found saved after it.
TEST(Prefs, AcknowledgedSetsSurviveAKilledProcess) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    // Far more than it can write before the kill, so it always dies mid-run, and past
    // several WAL checkpoints.
    constexpr std::int32_t planned = 10'000'000;
    // The parent kills the child only after hearing of an index at least this high, so there is a
    // long run of sets to check.
    constexpr std::int32_t kill_after = 5000;

    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_ends[0]);
        prefs store;
        // The child reports trouble through its exit code, as test assertions made here would not
        // reach the parent.
        if (!store.open(file)) _exit(2);
        for (std::int32_t i = 0; i < planned; ++i) {
            store.set(numbered_key(i), value_for(i));
            // An index is sent only when nothing is waiting to be saved. Skipped indexes are
            // covered by the next one sent, since that one is later and already in the file.
            if (store.status().state != prefs::saving::saved) continue;
            // A write this small goes into a pipe whole, so the reader never sees half an index
            // even if the kill comes at this moment.
            if (write(pipe_ends[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(0);
    }
    // While the parent held its own copy of the write end, its reads would never see the end of
    // the pipe after the child died.
    close(pipe_ends[1]);

    std::int32_t acknowledged = -1;
    std::int32_t index = 0;
    bool in_order = true;
    // Takes one index from the pipe and returns false at its end. Gaps are expected, so only
    // growth is checked: 4, 5, 9 is in order, 5, 5 is not.
    auto read_ack = [&] {
        if (read(pipe_ends[0], &index, sizeof index) != sizeof index) return false;
        in_order = in_order && index > acknowledged;
        acknowledged = index;
        return true;
    };
    // Ends early if the child exits on its own; the status check below then reports it.
    while (acknowledged < kill_after && read_ack()) {
    }
    kill(child, SIGKILL);
    // Whatever reached the pipe before the kill was acknowledged too.
    while (read_ack()) {
    }
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that stopped by itself would prove nothing about a kill, so any other ending fails
    // the test.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own with status " << status;
    ASSERT_TRUE(in_order);
    ASSERT_GE(acknowledged, kill_after);

    engine::log::capture cap;
    prefs store(file);
    ASSERT_TRUE(store.persistent());
    std::int32_t missing = 0;
    // Checks the indexes that were never sent as well: each was set before the last acknowledged
    // one.
    for (std::int32_t i = 0; i <= acknowledged; ++i) {
        const std::string key = numbered_key(i);
        if (!store.has(key) || store.get(key) != value_for(i)) {
            // Names the first five lost keys only, to keep the output readable; the count below
            // covers them all.
            if (++missing <= 5) ADD_FAILURE() << key << " was acknowledged but is lost";
        }
    }
    EXPECT_EQ(missing, 0) << "of " << acknowledged + 1 << " acknowledged sets";
    EXPECT_TRUE(cap.entries().empty());
}

using file_set = std::vector<std::pair<std::string, std::string>>;

// Another program's database. With `crashed`, its last commits are still in its WAL, as
// when that program was killed; those must survive being set aside.
file_set foreign_database(bool crashed) {
    temp_dir scratch;
    const fs::path file = scratch.path() / "scores.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    if (crashed) {
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        // The last connection to close normally folds the WAL into the database and deletes it.
        // This setting leaves the WAL in place, as a kill would.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_exec(db,
                 "CREATE TABLE scores (name TEXT, points INTEGER); "
                 "INSERT INTO scores VALUES ('p', 10);",
                 nullptr, nullptr, nullptr);
    // Closed before reading, so the bytes collected are the final ones.
    sqlite3_close(db);
    // The empty suffix stands for the database file itself.
    file_set files = {{"", read_file(file).value_or("")}};
    if (crashed) files.emplace_back("-wal", read_file(file + "-wal").value_or("missing"));
    return files;
}

// A store of ours whose table page has been scribbled over after the header.
std::string damaged_store() {
    temp_dir scratch;
    const fs::path file = scratch.path() / "prefs.sqlite";
    {
        prefs store(file);
        for (int i = 0; i < 200; ++i) store.set("key" + std::to_string(i), i);
    }
    // Read only after the store has closed, when its WAL has been folded into this file.
    std::string bytes = read_file(file).value_or("");
    // Overwrites bytes 4196 to 4695 and keeps the length the same. The file's first bytes stay
    // intact, so it still looks like a SQLite database and the damage shows only when its contents
    // are checked.
    if (bytes.size() > 4096 + 600) bytes.replace(4096 + 100, 500, 500, '\x5a');
    return bytes;
}

// Never ends when read: each row of the endless count is looked at and none is kept.
constexpr const char* endless_rows =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
    "SELECT 'gold', x FROM n WHERE x < 0";

// A database whose "prefs" is a view over an endless query.
std::string endless_view() {
    temp_dir scratch;
    const fs::path file = scratch.path() / "prefs.sqlite";
    // Creating a view does not run its query, so this returns at once; the endless count would
    // start when something reads from "prefs".
    run_sql(file, (std::string("CREATE VIEW prefs (key, value) AS ") + endless_rows).c_str());
    return read_file(file).value_or("");
}

TEST(Prefs, BadStoreIsSetAsideAndAFreshOneOpened) {
    std::string garbage(3000, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& c : garbage) c = static_cast<char>(random());

    struct row {
        const char* name;
        // Files to create, by suffix of the store's path; each must reappear, bytes intact,
        // under the same suffix of the set-aside path.
        file_set files;
    };
    // The explicit length 16 keeps the zero byte that ends SQLite's header string. The folder row
    // has no file at the store's path: its one suffix makes that path a folder.
    const row rows[] = {
        {"garbage bytes", {{"", garbage}}},
        {"garbage with its -wal and -shm", {{"", garbage}, {"-wal", "old wal"}, {"-shm", "shm"}}},
        {"header then garbage", {{"", std::string("SQLite format 3\0", 16) + garbage}}},
        {"damaged pages", {{"", damaged_store()}}},
        {"a database without our table", foreign_database(false)},
        {"a crashed database without our table", foreign_database(true)},
        {"a folder where the file should be", {{"/inside.txt", "keep me"}}},
        {"a view that never ends in place of our table", {{"", endless_view()}}},
    };

    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        temp_dir dir;
        const fs::path file = dir.path() / "prefs.sqlite";
        for (const auto& [suffix, bytes] : r.files) write_file(file + suffix, bytes);

        engine::log::capture cap;
        prefs store;
        EXPECT_TRUE(store.open(file));
        ASSERT_TRUE(store.persistent());

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            // The -wal and -shm companions are passed over, so one set-aside store counts once
            // however many files it has.
            if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u);
        // Each companion must sit beside its database under the matching name, or SQLite would no
        // longer find the commits still in that WAL.
        for (const auto& [suffix, bytes] : r.files)
            EXPECT_EQ(read_file(aside[0] + suffix), bytes) << "set-aside " << suffix;

        const auto errors = cap.messages(log_level::error);
        ASSERT_EQ(errors.size(), 1u);
        // The one error line has to name both the old path and the new one, so the player can find
        // the file that was moved.
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

        store.set("gold", 30);
        EXPECT_EQ(store.get("gold"), 30);
        store.close();
        // Drops the expected error, so the last check shows that the fresh store reopens without
        // complaint.
        cap.clear();
        EXPECT_EQ(prefs(file).get("gold"), 30);
        EXPECT_TRUE(cap.entries().empty());
    }
}

// Opens `file` in a child process as a user the file's mode applies to (root reads and
// writes anything, so a root test process drops to "nobody" first) and reports what the
// store saw: "<gold> <persistent> <error lines>".
std::string open_as_a_user(const fs::path& file) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(ends[0]);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        engine::log::capture cap;
        prefs store;
        store.open(file);
        // The default of -1 is what gets reported when the value could not be read.
        std::string out = std::to_string(store.get("gold", -1)) + " " +
                          (store.persistent() ? "file" : "memory") + " " +
                          std::to_string(cap.count(log_level::error));
        // Messages follow on lines of their own, so the test can cut the summary off at the first
        // line break.
        for (const auto& m : cap.messages(log_level::error)) out += "\n" + m;
        // A set is kept in memory and logged nowhere else.
        store.set("gold", 1);
        if (store.get("gold") != 1) out += "\nset lost";
        if (write(ends[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(4);
        _exit(0);
    }
    // Without this the read loop below would never see the end of the pipe.
    close(ends[1]);
    std::string out;
    char buf[512];
    // Everything is read before waiting for the child. The other way round, a child whose report
    // did not fit in the pipe would block in write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(ends[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The prefix makes the caller's comparison fail and shows how far the child got.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed: " + out;
}

TEST(Prefs, AStoreThatCannotBeReadOrWrittenStaysWhereItIsUntouched) {
    struct row {
        fs::perms mode;
        const char* expected;  // what the store holds, where, and how many error lines
    };
    // A read-only file still supplies its value, but the store then runs in memory; a file that
    // cannot be read gives nothing. Both cost exactly one error line.
    const row rows[] = {
        {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, "4321 memory 1"},
        {fs::perms::none, "-1 memory 1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.mode));
        temp_dir dir;
        fs::permissions(dir.path(), fs::perms::all);  // the child's user may work here
        const fs::path file = dir.path() / "prefs.sqlite";
        // The temporary store is gone at the end of this statement, so the bytes read next are the
        // finished file.
        prefs(file).set("gold", 4321);
        const auto bytes = read_file(file);
        ASSERT_TRUE(bytes);
        fs::permissions(file, r.mode);

        const std::string seen = open_as_a_user(file);
        EXPECT_EQ(seen.substr(0, seen.find('\n')), r.expected) << seen;
        EXPECT_NE(seen.find(file.string()), std::string::npos) << seen;
        EXPECT_EQ(seen.find("set lost"), std::string::npos) << seen;

        // Access is given back before the comparison, as the parent may not be root and could not
        // read the file otherwise.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(read_file(file), bytes);
        // Lack of permission is not damage: no set-aside copy and no leftover WAL may appear next
        // to the file.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path(), file) << "nothing beside the store";
        engine::log::capture cap;
        prefs again(file);
        EXPECT_TRUE(again.persistent());
        EXPECT_EQ(again.get("gold"), 4321);
        EXPECT_TRUE(cap.entries().empty());
    }
}

TEST(Prefs, AStoreWhoseSchemaWouldRunForeverStillPlays) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    prefs(file).set("gold", 4321);
    // Counting the endless rows never finishes, so a statement that fires one of these triggers
    // would never return.
    const std::string spin = std::string("SELECT count(*) FROM (") + endless_rows + ");";
    // One trigger for each kind of change, so whichever statement the store uses to write or
    // remove would fire one.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
        run_sql(file, (std::string("CREATE TRIGGER spin_") + when + " AFTER " + when +
                       " ON prefs BEGIN " + spin + " END;")
                          .c_str());

    engine::log::capture cap;
    prefs store;
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.get("gold"), 4321);
    store.set("gold", 4322);
    store.set("kills", 7);
    store.remove("kills");
    EXPECT_EQ(store.get("gold"), 4322);
    EXPECT_FALSE(store.has("kills"));
    // Only error lines are ruled out here; a line of a lower level would not fail the test.
    EXPECT_TRUE(cap.messages(log_level::error).empty());
}

TEST(Prefs, TheMessageForADamagedStoreIsOneLine) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    // The damage covers 500 bytes and an integrity check can list many problems, yet the log must
    // hold a single line.
    write_file(file, damaged_store());
    engine::log::capture cap;
    prefs store(file);
    const auto errors = cap.messages(log_level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("integrity check failed"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
}

TEST(Prefs, UnusablePathFallsBackToMemory) {
    temp_dir dir;
    // A file where the store's folder should be: nothing can be created under it.
    const fs::path blocker = dir.path() / "blocker";
    write_file(blocker, "not a folder");
    const fs::path file = blocker / "prefs.sqlite";

    engine::log::capture cap;
    prefs store;
    // Unlike a damaged file, which is set aside so that open succeeds, a path that cannot be
    // created makes open return false.
    EXPECT_FALSE(store.open(file));
    EXPECT_FALSE(store.persistent());
    const auto errors = cap.messages(log_level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_EQ(read_file(blocker), "not a folder");

    store.set("gold", 12);
    EXPECT_EQ(store.get("gold"), 12);
    // Still the one error from opening: sets kept in memory add no more.
    EXPECT_EQ(cap.count(log_level::error), 1);
}

TEST(Prefs, ValuesThatAreNotWholeNumbersAreLeftOutWithTheirKeys) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    prefs(file).set("gold", 5);
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would read as 0, so getting the
    // default back shows that the value was left out and not truncated.
    run_sql(file, "INSERT INTO prefs VALUES ('huge', 4294967296), ('word', 'many');");

    engine::log::capture cap;
    prefs store(file);
    ASSERT_TRUE(store.persistent());
    ASSERT_EQ(cap.count(log_level::error), 2);
    EXPECT_TRUE(cap.contains("'huge'"));
    EXPECT_TRUE(cap.contains("'word'"));
    EXPECT_EQ(store.get("huge", -1), -1);
    EXPECT_EQ(store.get("word", -2), -2);
    EXPECT_FALSE(store.has("word"));
    EXPECT_EQ(store.get("gold"), 5);
    // A key that was left out is free to be set again, and the new value must replace the bad row
    // in the file.
    store.set("word", 3);
    store.close();
    EXPECT_EQ(prefs(file).get("word"), 3);
}

// Waits, within a generous bound, for the store's thread to reach `state`.
bool reaches(const prefs& store, prefs::saving state) {
    // At most 2000 looks 5 ms apart, which is a little over ten seconds.
    for (int i = 0; i < 2000; ++i) {
        if (store.status().state == state) return true;
        usleep(5000);
    }
    return false;
}

// What the file holds, read behind the store's back with SQLite's own file system.
std::optional<std::int64_t> on_disk(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<std::int64_t> out;
    // Naming "unix" goes around small_disk even while that is the default, and read-only mode
    // keeps this check from creating a missing file.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // If this fails, for instance because the table is missing, the statement stays null, no
        // row comes back and the result is empty.
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
        // SQLITE_STATIC makes no copy, so key has to stay alive until the statement is finalized.
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

TEST(Prefs, ASaveBlockedByAnotherProgramIsKeptAndLandsOnceTheLockIsGone) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    engine::log::capture cap;
    prefs store(file);
    store.set("gold", 100);
    store.set("fakufeo", 3);

    test_support::store_lock other(file);
    ASSERT_TRUE(other.held());
    // A won level: its stars, the next level and the bonus, while the file is locked.
    {
        // The three sets inside this scope are to be saved together or not at all.
        prefs::transaction level_end(store);
        store.set("lvlstars3", 2);
        store.set("fakufeo", 4);
        store.set("gold", 150);
    }
    store.set("gold", 160);
    EXPECT_EQ(store.get("gold"), 160);
    EXPECT_EQ(store.get("fakufeo"), 4);
    ASSERT_TRUE(reaches(store, prefs::saving::failing));
    const auto status = store.status();
    // Changes are counted, not keys: three from the transaction and the later set of "gold", which
    // is counted twice.
    EXPECT_EQ(status.unsaved, 4u);
    EXPECT_FALSE(status.disk_full);
    EXPECT_FALSE(status.reason.empty());
    // The file still holds the state from before the lock, with no part of the transaction in it.
    EXPECT_EQ(on_disk(file, "gold"), 100);
    EXPECT_EQ(on_disk(file, "lvlstars3"), std::nullopt);
    store.set("gold", 170);  // more of the same while it fails

    other.let_go();
    // Waits up to ten seconds for everything pending to be saved, and returns true only if it was.
    ASSERT_TRUE(store.flush(std::chrono::seconds(10)));
    EXPECT_EQ(store.status().state, prefs::saving::saved);
    // The sets of 150, 160 and 170 were all waiting; the newest must win.
    EXPECT_EQ(on_disk(file, "gold"), 170);
    EXPECT_EQ(on_disk(file, "fakufeo"), 4);
    EXPECT_EQ(on_disk(file, "lvlstars3"), 2);
    // Told once that saving fails, once that it works again.
    ASSERT_EQ(cap.count(log_level::error), 1);
    EXPECT_NE(cap.messages(log_level::error)[0].find(file.string()), std::string::npos);
    EXPECT_TRUE(cap.contains("works again"));

    store.close();
    EXPECT_EQ(prefs(file).get("gold"), 170);
}

TEST(Prefs, ClosingWhileTheFileStaysLockedSaysInOneLineWhatIsLost) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    prefs store(file);
    store.set("gold", 100);

    test_support::store_lock other(file);
    ASSERT_TRUE(other.held());
    store.set("gold", 5);
    store.set("kills", 6);
    // Capturing starts after the two sets, so the line saying that saving fails may or may not be
    // caught. That is why only the last line is examined and the number of lines is left open.
    engine::log::capture cap;
    store.close();
    const auto errors = cap.messages(log_level::error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("2 changes could not be saved"), std::string::npos)
        << errors.back();
    EXPECT_NE(errors.back().find(file.string()), std::string::npos) << errors.back();
    EXPECT_EQ(errors.back().find('\n'), std::string::npos);

    other.let_go();
    EXPECT_EQ(prefs(file).get("gold"), 100);  // the last state that was saved
}

TEST(Prefs, ASaveThatCannotLandIsRetriedAndPlayGoesOnWithIt) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    prefs store(file);
    store.set("kills", 1);
    // With its table gone the store can open the file but never complete a save, however often it
    // tries.
    run_sql(file, "DROP TABLE prefs;");

    engine::log::capture cap;
    store.set("gold", 5);
    EXPECT_EQ(store.get("gold", 9), 5);
    EXPECT_TRUE(store.has("gold"));
    ASSERT_TRUE(reaches(store, prefs::saving::failing));
    // The save cannot succeed, so flush has to give up when its time runs out and say so.
    EXPECT_FALSE(store.flush(std::chrono::milliseconds(300)));
    store.set("gold", 6);
    EXPECT_EQ(store.get("gold"), 6);
    store.close();
    const auto errors = cap.messages(log_level::error);
    // One line when saving began to fail and one from close about what is lost; the retries in
    // between add none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no such table"), std::string::npos) << errors[0];
    // Both changes are to "gold", 5 and then 6, and each counts.
    EXPECT_NE(errors[1].find("2 changes could not be saved"), std::string::npos) << errors[1];
}

TEST(Prefs, ATransactionCommitsAllItsChangesOrNone) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    // The child makes three commits, the second of them a transaction of four changes, and
    // ends right after the Nth.
    struct row {
        int exit_after;
        std::vector<const char*> kept;
    };
    const row rows[] = {
        {1, {"a"}},
        {2, {"a", "b", "c", "d"}},
        {3, {"a", "b", "c", "d", "e"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.exit_after);
        // Removes the folder too, so the store creates it again and no row sees the files of the
        // one before.
        fs::remove_all(dir.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child only, which leaves the parent's environment as it was, and before
            // the store exists.
            setenv("ARROWKEEP_STORE_EXIT_AFTER", std::to_string(r.exit_after).c_str(), 1);
            prefs store;
            if (!store.open(file)) _exit(2);
            store.set("a", 1);
            {
                prefs::transaction outer(store);
                store.set("b", 2);
                {
                    // The end of this inner scope must not commit by itself. If it did, the second
                    // commit would lack "d" and the second row would fail.
                    prefs::transaction inner(store);
                    store.set("c", 3);
                    // Removed and set again within one transaction, so "a" must never be missing
                    // from a saved state.
                    store.remove("a");
                    store.set("a", 1);
                }
                store.set("d", 4);
            }
            store.set("e", 5);
            store.close();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // The child's own codes are 0 and 2, so 86 shows it was ended at the chosen commit and did
        // not run to its end.
        EXPECT_EQ(WEXITSTATUS(status), 86);
        prefs store(file);
        std::vector<const char*> kept;
        // Asked in the same order as the rows list them, so the two can be compared by position.
        for (const char* key : {"a", "b", "c", "d", "e"})
            if (store.has(key)) kept.push_back(key);
        EXPECT_EQ(kept.size(), r.kept.size());
        for (std::size_t i = 0; i < kept.size() && i < r.kept.size(); ++i)
            EXPECT_STREQ(kept[i], r.kept[i]);
    }
}

TEST(Prefs, TheWalStaysSmallOverThousandsOfSaves) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    const fs::path wal = file + "-wal";
    constexpr std::uintmax_t bound = std::uintmax_t{1024} * 1024;
    // A WAL that does not exist counts as 0 bytes.
    auto wal_size = [&] {
        std::error_code ec;
        const auto size = fs::file_size(wal, ec);
        return ec ? 0 : size;
    };
    engine::log::capture cap;
    prefs store(file);

    // Saves at many times play's pace (gold is saved every 1.5 s): one every 10 ms.
    std::uintmax_t largest = 0;
    for (int i = 0; i < 250; ++i) {
        store.set(i % 2 ? "gold" : "kills", i);
        largest = std::max(largest, wal_size());
        usleep(10'000);
    }
    EXPECT_LT(largest, bound);
    // Shows that a WAL was really seen; if it had never existed, the bound above would hold for
    // nothing.
    EXPECT_GT(largest, 0u);

    // Saves as fast as they go outrun the checkpoints; once they pause, the WAL starts over
    // and is cut back.
    for (int i = 0; i < 3000; ++i) store.set("gold", i);
    // Each pass pauses and then saves once more, since SQLite goes back to the start of a WAL only
    // when something is written after a complete checkpoint. After 500 passes, at least five
    // seconds, it gives up.
    for (int i = 0; i < 500 && wal_size() >= bound; ++i) {
        usleep(10'000);
        store.set("gold", 3000 + i);
    }
    EXPECT_LT(wal_size(), bound);
    EXPECT_TRUE(store.flush(std::chrono::seconds(5)));
    // How many passes the loop took is not known beforehand, so the expected value is taken from
    // the store itself.
    const std::int32_t last = store.get("gold");
    store.close();
    EXPECT_FALSE(present_file(wal));  // the last close folds it in
    EXPECT_EQ(prefs(file).get("gold"), last);
    EXPECT_TRUE(cap.entries().empty());
}

// A file system that runs out of room: a write that would make a store's WAL longer than
// `wal_room` bytes fails as a full disk does, and with `full` every write to the store or its
// WAL fails. Everything else goes to SQLite's own file system.
struct small_disk {
    // The state is static because SQLite calls plain functions that know nothing of the object.
    // Only one small_disk can therefore exist at a time.
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    // Atomic because a test changes these while the store's own thread is writing. The starting
    // value amounts to no limit.
    static inline std::atomic<sqlite3_int64> wal_room{std::numeric_limits<sqlite3_int64>::max()};
    static inline std::atomic<bool> full{false};

    struct file {
        // Must stay the first member: SQLite only knows a sqlite3_file pointer, and the casts rely
        // on both having the same address.
        sqlite3_file base;
        sqlite3_file* inner;
        bool wal;
    };
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<file*>(f)->inner; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out_flags) {
        auto* mine = reinterpret_cast<file*>(f);
        // The real file's data lies directly behind this struct, in the one block SQLite allocates
        // from szOsFile.
        mine->inner = reinterpret_cast<sqlite3_file*>(mine + 1);
        mine->wal = (flags & SQLITE_OPEN_WAL) != 0;
        const int rc = real->xOpen(real, name, mine->inner, flags, out_flags);
        // Null methods tell SQLite that the file was not opened and must not be closed.
        mine->base.pMethods = rc == SQLITE_OK ? &methods : nullptr;
        return rc;
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        auto* mine = reinterpret_cast<file*>(f);
        if (full) return SQLITE_FULL;
        // Only the end of a write counts. With room for 102400 bytes, 4096 bytes at offset 98304
        // still fit, while the same at 100000 fail. Overwriting the start of the WAL works at any
        // time, so a store that folds it back can go on.
        if (mine->wal && offset + amount > wal_room) return SQLITE_FULL;
        return mine->inner->pMethods->xWrite(mine->inner, data, amount, offset);
    }

    // Becomes the default file system for the life of the object.
    small_disk() {
        real = sqlite3_vfs_find(nullptr);
        // Starts as a copy, so whatever is not replaced below, such as deleting files, still goes
        // to the real functions.
        vfs = *real;
        vfs.zName = "small-disk";
        // Asks for room for both structs, as open places the real one after ours.
        vfs.szOsFile = static_cast<int>(sizeof(file)) + real->szOsFile;
        vfs.xOpen = &open;
        methods = {};
        // Version 3 promises the shared-memory and fetch methods too. WAL mode needs the
        // shared-memory ones, so all of them are filled in.
        methods.iVersion = 3;
        methods.xClose = [](sqlite3_file* f) {
            sqlite3_file* in = inner(f);
            return in->pMethods->xClose(in);
        };
        methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
            return inner(f)->pMethods->xRead(inner(f), d, n, o);
        };
        methods.xWrite = &write;
        // Cutting a file shorter is let through even when the disk is full, as it takes no room.
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return inner(f)->pMethods->xTruncate(inner(f), size);
        };
        methods.xSync = [](sqlite3_file* f, int flags) {
            return inner(f)->pMethods->xSync(inner(f), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return inner(f)->pMethods->xFileSize(inner(f), size);
        };
        methods.xLock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xLock(inner(f), l);
        };
        methods.xUnlock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xUnlock(inner(f), l);
        };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        methods.xSectorSize = [](sqlite3_file* f) {
            return inner(f)->pMethods->xSectorSize(inner(f));
        };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
        };
        methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int del) {
            return inner(f)->pMethods->xShmUnmap(inner(f), del);
        };
        methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
            return inner(f)->pMethods->xFetch(inner(f), o, n, out);
        };
        methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return inner(f)->pMethods->xUnfetch(inner(f), o, p);
        };
        // The 1 makes it the default. A connection keeps the file system it was opened with, so
        // the object has to exist before the store is opened and outlive it.
        sqlite3_vfs_register(&vfs, 1);
    }
    ~small_disk() {
        // The real one becomes the default again before this one is taken out.
        sqlite3_vfs_register(real, 1);
        sqlite3_vfs_unregister(&vfs);
        // The limits are static and would otherwise carry over into the next test that builds a
        // small_disk.
        wal_room = std::numeric_limits<sqlite3_int64>::max();
        full = false;
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;
};

// A WAL that is never folded back fills a small disk by itself: this one has room for fewer
// pages than a checkpoint waits for, and every save must still land.
TEST(Prefs, ADiskWithLittleRoomForTheWalKeepsSaving) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    small_disk disk;
    // With SQLite's usual 4096-byte pages, each takes 4120 bytes in the WAL after a 32-byte
    // header, so 24 of them fit, ending at byte 98912.
    small_disk::wal_room = 100LL * 1024;
    engine::log::capture cap;
    {
        prefs store(file);
        ASSERT_TRUE(store.persistent());
        for (int i = 0; i < 3000; ++i) {
            store.set("gold", i);
            // Goes round forty keys, so the saves touch more than a single row.
            store.set(numbered_key(i % 40), i);
        }
        EXPECT_TRUE(store.flush(std::chrono::seconds(10)));
        EXPECT_EQ(store.status().state, prefs::saving::saved);
    }
    EXPECT_TRUE(cap.messages(log_level::error).empty());
    EXPECT_EQ(on_disk(file, "gold"), 2999);
    // 2999 % 40 is 39, and the last pass was the last to write "k39".
    EXPECT_EQ(on_disk(file, numbered_key(2999 % 40).c_str()), 2999);
}

TEST(Prefs, AFullDiskKeepsTheLastSavedStateAndSavingResumesWithRoom) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    small_disk disk;
    engine::log::capture cap;
    prefs store(file);
    store.set("gold", 100);
    store.set("fakufeo", 3);

    small_disk::full = true;
    {
        // The item and its price belong together: a file with only one of them would give away the
        // bow or take the gold for nothing.
        prefs::transaction purchase(store);
        store.set("item_bow2", 1);
        store.set("gold", 40);
    }
    store.set("gold", 45);
    ASSERT_TRUE(reaches(store, prefs::saving::failing));
    EXPECT_TRUE(store.status().disk_full);
    EXPECT_EQ(store.status().reason, "the disk is full");
    EXPECT_EQ(store.get("gold"), 45);
    // The last of these sets leaves 45 + 19 = 64, the value looked for once there is room again.
    for (int i = 0; i < 20; ++i) store.set("gold", 45 + i);
    usleep(300'000);  // retries come and go
    // After the retries the file must hold the state from before the disk filled, without half of
    // the purchase.
    EXPECT_EQ(on_disk(file, "gold"), 100);
    EXPECT_EQ(on_disk(file, "item_bow2"), std::nullopt);
    const auto errors = cap.messages(log_level::error);
    ASSERT_EQ(errors.size(), 1u);  // told once
    EXPECT_NE(errors[0].find("the disk is full"), std::string::npos) << errors[0];

    small_disk::full = false;
    ASSERT_TRUE(store.flush(std::chrono::seconds(10)));
    EXPECT_EQ(store.status().state, prefs::saving::saved);
    EXPECT_EQ(on_disk(file, "gold"), 64);
    EXPECT_EQ(on_disk(file, "item_bow2"), 1);
    EXPECT_EQ(on_disk(file, "fakufeo"), 3);
    // Recovering may be logged, but not as another error.
    EXPECT_EQ(cap.count(log_level::error), 1);
}

// Two copies of the game on one data folder: the second plays with what the folder holds
// and saves nothing there, so the first one's progress is never overwritten.
TEST(Prefs, ASecondProgramOnTheSameDataFolderIsRefused) {
    temp_dir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    prefs(file).set("gold", 40);

    // The child reports over to_parent that it has the store open. Nothing is ever written to
    // to_child; closing it is the signal to finish.
    int to_child[2], to_parent[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(to_parent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // If the child kept this copy of the write end, its own read would never see the pipe
        // close.
        close(to_child[1]);
        close(to_parent[0]);
        prefs first(file);
        first.set("gold", 41);
        char c = first.persistent() ? 'y' : 'n';
        if (write(to_parent[1], &c, 1) != 1) _exit(3);
        // Holds the folder until the parent lets go of its end of the pipe.
        while (read(to_child[0], &c, 1) > 0) {
        }
        first.set("gold", 42);
        first.close();
        _exit(0);
    }
    close(to_child[0]);
    close(to_parent[1]);
    // Closes the pipe on every way out, including a failed ASSERT, so the child is not left
    // waiting for good.
    struct let_child_go {
        int fd;
        ~let_child_go() {
            if (fd >= 0) close(fd);
        }
    } release{to_child[1]};
    char c = 0;
    // Blocks until the child has opened its store and set 41, so the second store surely comes
    // later.
    ASSERT_EQ(read(to_parent[0], &c, 1), 1);
    close(to_parent[0]);
    ASSERT_EQ(c, 'y');
    {
        engine::log::capture cap;
        prefs second(file);
        EXPECT_FALSE(second.persistent());
        // The refused store still reads the file, including the value the other program has just
        // set.
        EXPECT_EQ(second.get("gold"), 41);
        const auto errors = cap.messages(log_level::error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("in use by another copy"), std::string::npos) << errors[0];
        // Stays in this object's memory; the last check shows that it never reached the file.
        second.set("gold", 1000);
    }
    close(release.fd);
    // Marks it as closed, so the destructor does not close a descriptor number that may have been
    // reused by then.
    release.fd = -1;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    prefs after(file);
    EXPECT_TRUE(after.persistent());
    // 42 is what the first program saved last; 1000 here would mean that the second had written
    // over it.
    EXPECT_EQ(after.get("gold"), 42);
}

}  // namespace
