#include "engine/store/prefs.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/context.hpp"
#include "engine/log/log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// How long opening a store waits for a lock another program holds. Opening is not on a
// frame; commits are, and they never wait: a commit that finds the file locked is handed to
// the store's thread, which waits for the lock in its own time.
constexpr int busy_timeout_ms = 2000;
// How long the store's thread waits for a lock at each retry, and how far apart its retries
// are while saving fails (doubling from the first to the last).
constexpr int retry_busy_ms = 250;
constexpr auto first_retry_delay = std::chrono::milliseconds(100);
constexpr auto last_retry_delay = std::chrono::milliseconds(1000);
// What closing the store may wait for a lock before it gives up on what is not saved.
constexpr int close_busy_ms = 1000;

struct failure {
    int code = SQLITE_OK;
    std::string reason;
    // The file's bytes are not a store of ours. Anything else (permissions, locks, a full
    // disk) says nothing about what the file holds.
    bool damaged = false;
    explicit operator bool() const { return code != SQLITE_OK; }
};

bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Messages go to the log one line each; SQLite's own texts may hold newlines.
std::string one_line(std::string text) {
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
        text.replace(at, 1, "; ");
    for (char& c : text)
        if (c == '\r') c = ' ';
    return text;
}

// What one statement may cost, in thousands of SQLite's VM steps. A store of ours needs a
// few per read or write and a few hundred for the open's checks; a file whose schema loops
// (a view over an endless recursive query, say) is stopped here instead of hanging the game.
constexpr int step_budget = 20000;

int spend(void* left) { return --*static_cast<int*>(left) < 0; }

// A store's file comes from disk and may hold anything SQLite can parse: its schema runs
// nothing of its own (no views, no triggers, no functions it names), and every statement
// is stopped once it has used up `left`.
void distrust_schema(sqlite3* db, int* left) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_progress_handler(db, 1000, &spend, left);
}

// A WAL this long (in pages of 4 KiB; a commit of the game adds one or two) is folded back
// into the file by the store's thread, and the next commit starts the WAL over from its
// beginning, so the file stays near 130 KiB. Should a checkpoint be held off (another
// program reading the file), the WAL is cut back to `wal_size_limit` bytes once it can
// start over.
constexpr int checkpoint_pages = 32;
constexpr int wal_size_limit = 512 * 1024;

bool is_full(int code) { return (code & 0xff) == SQLITE_FULL; }

// For the tests that kill a run after each of its writes: with
// ARROWKEEP_STORE_EXIT_AFTER=N the process ends at once, with status 86, right after the
// store's Nth commit has landed.
// The variable is read, and the count starts, when a store opens.
constexpr int exit_after_status = 86;
long exit_after_commits() {
    const char* text = std::getenv("ARROWKEEP_STORE_EXIT_AFTER");
    return text ? std::strtol(text, nullptr, 10) : 0L;
}

// One program at a time uses a data folder: an advisory lock on the folder itself, held as
// long as a store there is open. Returns the locked folder's descriptor, or -1; `taken` says
// whether another holds it (any other failure, a file system without locks say, is no
// reason to refuse the folder).
int lock_folder(const fs::path& folder, bool& taken) {
    taken = false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    taken = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
}

std::string in_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// SQLite keeps a store's latest or unfinished commits in these; left beside a fresh file,
// they would be replayed into it.
constexpr std::string_view siblings[] = {"-wal", "-shm", "-journal"};

std::string utc_stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// "file:" and the path with the characters a URI reserves escaped.
std::string as_uri(const fs::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path.string()) {
        if (c == '?' || c == '#' || c == '%' || c < 0x21 || c > 0x7e) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// SQLite deletes a stale -wal when it closes a file it cannot read, so plain garbage is
// recognised before SQLite touches the file. An empty file is a store not yet written.
bool has_sqlite_header(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // missing or unreadable: SQLite gives the better reason
    char header[16] = {};
    in.read(header, sizeof header);
    const auto got = in.gcount();
    return got == 0 || (got == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0);
}

// Renames the bad store and its siblings to "<file>.corrupt-<time>[-n]"; never deletes.
std::optional<fs::path> set_aside(const fs::path& file, std::string& why) {
    const fs::path base = with_suffix(file, ".corrupt-" + utc_stamp());
    fs::path target = base;
    auto taken = [](const fs::path& p) {
        if (present(p)) return true;
        for (auto suffix : siblings)
            if (present(with_suffix(p, suffix))) return true;
        return false;
    };
    for (int n = 2; taken(target); ++n) {
        target = with_suffix(base, "-");
        target += std::to_string(n);
    }

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    for (auto suffix : siblings) {
        const fs::path from = with_suffix(file, suffix);
        if (!present(from)) continue;
        fs::rename(from, with_suffix(target, suffix), ec);
        if (ec) {
            why = "moving " + in_quotes(from.string()) + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

// Binds the key for one use of a statement and leaves the statement idle afterwards, so
// no read transaction stays open to block checkpoints.
class bound {
public:
    bound(sqlite3_stmt* statement, std::string_view key, int& budget) : statement_(statement) {
        budget = step_budget;
        // A null pointer would bind SQL NULL instead of the empty key.
        const char* text = key.data() ? key.data() : "";
        sqlite3_bind_text64(statement_, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    ~bound() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    bound(const bound&) = delete;
    bound& operator=(const bound&) = delete;

private:
    sqlite3_stmt* statement_;
};

// One set, remove or clear, as it is to be written.
struct change {
    std::string key;
    std::optional<std::int32_t> value;  // none: the key is removed
    bool wipe = false;                  // every key is removed
};
// What one commit writes: one change, or all the changes a transaction made.
using batch = std::vector<change>;

using value_map = std::map<std::string, std::int32_t, std::less<>>;

// Reads every row of a prefs table into `into`. A value that is not a 32-bit whole number
// is left out, with one line naming its key.
int read_rows(sqlite3_stmt* rows, int& budget, value_map& into, const std::string& where) {
    int rc;
    budget = step_budget;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const auto* key = static_cast<const char*>(sqlite3_column_blob(rows, 0));
        const std::string name(key ? key : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(rows, 1);
        if (sqlite3_column_type(rows, 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            log::error("prefs: " + in_quotes(name) + " in " + where +
                       " does not hold a 32-bit whole number; it is left out");
            continue;
        }
        into[name] = static_cast<std::int32_t>(value);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::size_t count_changes(const std::deque<batch>& batches) {
    std::size_t n = 0;
    for (const batch& b : batches) n += b.size();
    return n;
}

}  // namespace

struct prefs::impl {
    // The truth for reads; the file follows it.
    value_map values;
    batch open_batch;  // changes of the transactions still open
    int depth = 0;     // transactions open

    sqlite3* db = nullptr;  // the connection that commits, used by one thread at a time
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* wipe = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    fs::path file;
    int folder_lock = -1;
    long exit_after = 0;
    long commits = 0;  // counted by whoever holds the committing connection
    mutable int budget = step_budget;

    impl() = default;
    impl(const impl&) = delete;
    impl& operator=(const impl&) = delete;
    ~impl() { disconnect(); }

    std::string where() const {
        return file.empty() ? std::string("the in-memory store") : in_quotes(file.string());
    }

    std::string last_error() const {
        return db ? sqlite3_errmsg(db) : std::string("no store is open");
    }

    failure fail(int code) const { return {code, last_error(), is_damage(code)}; }

    void disconnect() {
        open_batch.clear();
        std::size_t lost = 0;
        std::string why;
        if (saver) {
            stop_saving();
            lost = count_changes(saver->pending);
            why = saver->reason;
            saver.reset();
        }
        if (lost > 0)
            log::error(one_line("prefs: " + std::to_string(lost) +
                                (lost == 1 ? " change" : " changes") + " could not be saved to " +
                                where() + " (" + (why.empty() ? "no time left" : why) + ") and " +
                                (lost == 1 ? "is" : "are") + " lost"));
        for (sqlite3_stmt** s : {&rows, &upsert, &erase, &wipe, &begin, &commit, &rollback}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        // The last connection to close folds the WAL into the file and deletes it.
        sqlite3_close(db);
        db = nullptr;
        if (folder_lock >= 0) ::close(folder_lock);
        folder_lock = -1;
    }

    failure run(const char* sql) const {
        budget = step_budget;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? failure{} : fail(rc);
    }

    // The first column of the first row of `sql`, as text.
    failure first_text(const char* sql, std::string& out) const {
        sqlite3_stmt* s = nullptr;
        budget = step_budget;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(s, 0);
                out = text ? reinterpret_cast<const char*>(text) : "";
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                out.clear();
                rc = SQLITE_OK;
            }
        }
        failure result = rc == SQLITE_OK ? failure{} : fail(rc);
        sqlite3_finalize(s);
        return result;
    }

    failure prepare(const char* sql, sqlite3_stmt*& out) const {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
        return rc == SQLITE_OK ? failure{} : fail(rc);
    }

    // Opens `path` and checks it is a whole prefs store before anything is written to it, so
    // a bad file is caught here and not at the first set; then reads all of it.
    failure connect(const fs::path& path) {
        warned_no_wal = false;
        const std::string name = path.string();
        std::error_code ec;
        if (fs::is_directory(path, ec))
            return {SQLITE_CANTOPEN, "it is a folder, not a file", true};
        if (!has_sqlite_header(path)) return {SQLITE_NOTADB, "it is not an SQLite file", true};
        const int rc = sqlite3_open_v2(
            name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
            nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_busy_timeout(db, busy_timeout_ms);
        distrust_schema(db, &budget);
        if (sqlite3_db_readonly(db, "main") == 1)
            return {SQLITE_READONLY, "the file cannot be written"};
        // A store we end up rejecting must keep its WAL: closing would otherwise fold the WAL
        // into the file, or delete it, and the set-aside copy would lose its last commits.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // The first read of the schema is where SQLite looks at the file's bytes at all. Only
        // a schema with nothing in it is a store not yet written.
        std::string entries;
        if (auto f = first_text("SELECT count(*) FROM sqlite_master", entries)) return f;
        std::string check;
        if (auto f = first_text("PRAGMA quick_check", check)) return f;
        if (check != "ok") return {SQLITE_CORRUPT, "integrity check failed: " + check, true};

        if (entries == "0") {
            // A new store turns to WAL before its table is made, which then costs no rollback
            // journal. Nor does making it wait for the disk: a store not yet written holds
            // nothing to lose, and power cut while it is made leaves a file that is empty or
            // unreadable, which the next start begins afresh. The syncs of every later commit
            // come back below, with the WAL.
            if (auto f = run("PRAGMA synchronous = OFF")) return f;
            std::string mode;
            if (auto f = first_text("PRAGMA journal_mode = WAL", mode)) return f;
            if (auto f = run("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                             "value INTEGER NOT NULL) WITHOUT ROWID"))
                return f;
        }
        // Preparing against the real schema is the test that the file is one of ours.
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {"SELECT key, value FROM prefs", &rows},
            {"INSERT INTO prefs (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
             &upsert},
            {"DELETE FROM prefs WHERE key = ?1", &erase},
            {"DELETE FROM prefs", &wipe},
        };
        for (const auto& [sql, statement] : statements) {
            if (auto f = prepare(sql, *statement)) {
                f.reason = "not a prefs store (" + f.reason + ")";
                f.damaged = f.damaged || (f.code & 0xff) == SQLITE_ERROR;
                return f;
            }
        }
        for (const auto& [sql, statement] :
             {std::pair{"BEGIN IMMEDIATE", &begin}, std::pair{"COMMIT", &commit},
              std::pair{"ROLLBACK", &rollback}})
            if (auto f = prepare(sql, *statement)) return f;

        value_map read;
        const int read_rc = read_rows(rows, budget, read, in_quotes(name));
        failure read_failure = read_rc == SQLITE_OK ? failure{} : fail(read_rc);
        sqlite3_reset(rows);
        if (read_failure) return read_failure;
        values = std::move(read);

        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (auto f = use_wal(name)) return f;
        // Commits never wait for a lock on the game's thread; see `submit`.
        sqlite3_busy_timeout(db, 0);
        return {};
    }

    // WAL with NORMAL sync: a commit survives a killed process without an fsync per set, and
    // the file stays consistent through power loss.
    failure use_wal(const std::string& name) {
        std::string mode;
        if (auto f = first_text("PRAGMA journal_mode = WAL", mode)) return f;
        if (mode != "wal" && !warned_no_wal) {
            warned_no_wal = true;
            log::warning("prefs: " + in_quotes(name) + " cannot use WAL here and stays in " + mode +
                         " journal mode");
        }
        if (auto f = first_text(
                ("PRAGMA journal_size_limit = " + std::to_string(wal_size_limit)).c_str(), mode))
            return f;
        return run("PRAGMA synchronous = NORMAL");
    }
    bool warned_no_wal = false;  // once a connection

    // Fills the values with what the file at `path` holds, looking at it read-only and
    // changing nothing in it. False if it could not be read.
    bool copy_from(const fs::path& path) {
        sqlite3* source = nullptr;
        // Without a WAL to read, the file is opened as immutable, so that not even an empty
        // -wal or -shm is left beside it.
        const bool wal = present(with_suffix(path, "-wal"));
        const std::string name = wal ? path.string() : as_uri(path) + "?immutable=1";
        bool ok = sqlite3_open_v2(name.c_str(), &source,
                                  SQLITE_OPEN_READONLY | (wal ? 0 : SQLITE_OPEN_URI),
                                  nullptr) == SQLITE_OK;
        int source_budget = step_budget;
        if (ok) {
            distrust_schema(source, &source_budget);
            sqlite3_busy_timeout(source, busy_timeout_ms);
        }
        sqlite3_stmt* all = nullptr;
        ok = ok && sqlite3_prepare_v2(source, "SELECT key, value FROM prefs", -1, &all, nullptr) ==
                       SQLITE_OK;
        value_map read;
        ok = ok && read_rows(all, source_budget, read, in_quotes(path.string())) == SQLITE_OK;
        sqlite3_finalize(all);
        sqlite3_close(source);
        if (ok) values = std::move(read);
        return ok;
    }

    // Writing. A change goes into the open batch; a batch is committed when no transaction
    // is open. The game's thread commits it at once when nothing is waiting and the file is
    // free; otherwise (a lock held by another program, a full disk, an earlier batch still
    // waiting) the batch waits in `pending` for the saver thread, which commits what waits,
    // oldest first and all in one transaction, retrying until it lands. The same thread runs
    // the checkpoints, on a connection of its own.
    struct saver_state {
        std::thread thread;
        std::mutex mutex;  // guards what follows
        std::condition_variable wake, drained;
        std::deque<batch> pending;
        std::size_t in_flight = 0;  // changes the thread is writing now
        std::chrono::steady_clock::time_point retry_at;
        std::chrono::milliseconds delay = first_retry_delay;
        bool stopping = false;
        bool checkpoint_wanted = false;
        bool failing = false;  // a retry failed and the game has been told
        bool full = false;
        std::string reason;

        std::mutex connection;  // held by whichever thread uses the committing connection
        sqlite3* checkpoints = nullptr;
        int checkpoint_budget = step_budget;
    };
    std::unique_ptr<saver_state> saver;

    failure step(sqlite3_stmt* statement) {
        budget = step_budget;
        const int rc = sqlite3_step(statement);
        failure f = rc == SQLITE_DONE ? failure{} : fail(rc);
        sqlite3_reset(statement);
        return f;
    }

    failure write(const change& c) {
        if (c.wipe) return step(wipe);
        if (!c.value) {
            bound use(erase, c.key, budget);
            return step(erase);
        }
        bound use(upsert, c.key, budget);
        sqlite3_bind_int64(upsert, 2, *c.value);
        return step(upsert);
    }

    // Commits the batches as one transaction, or leaves the file as it was.
    failure write_all(std::span<const batch> batches) {
        failure f = step(begin);
        for (const batch& b : batches)
            for (const change& c : b)
                if (!f) f = write(c);
        if (!f) f = step(commit);
        if (f) {
            if (!sqlite3_get_autocommit(db)) step(rollback);
            return f;
        }
        if (exit_after > 0 && ++commits >= exit_after) _exit(exit_after_status);
        return {};
    }

    void submit(batch b) {
        if (b.empty() || !db) return;
        if (!saver) {
            if (failure f = write_all({&b, 1}))
                log::error(one_line("prefs: could not save to " + where() + ": " + f.reason));
            return;
        }
        std::unique_lock lock(saver->mutex);
        if (saver->pending.empty() && saver->connection.try_lock()) {
            lock.unlock();
            const failure f = write_all({&b, 1});
            saver->connection.unlock();
            if (!f) return;
            lock.lock();
            // The thread tries again at once, waiting for the lock as the game cannot.
            saver->retry_at = std::chrono::steady_clock::now();
        }
        saver->pending.push_back(std::move(b));
        saver->wake.notify_one();
    }

    // On the saver thread, with `lock` held: commits everything pending in one transaction,
    // waiting up to `busy_ms` for a lock. A full disk is first given the WAL's own room back
    // by a checkpoint, after which the WAL starts over in the space it already has.
    void retry(std::unique_lock<std::mutex>& lock, int busy_ms) {
        auto& s = *saver;
        lock.unlock();
        std::lock_guard use(s.connection);
        lock.lock();
        std::vector<batch> taken(std::make_move_iterator(s.pending.begin()),
                                 std::make_move_iterator(s.pending.end()));
        s.pending.clear();
        s.in_flight = 0;
        for (const batch& b : taken) s.in_flight += b.size();
        const bool was_full = s.full;
        lock.unlock();

        if (was_full) checkpoint();
        sqlite3_busy_timeout(db, busy_ms);
        failure f = write_all(taken);
        if (f && is_full(f.code) && !was_full) {
            checkpoint();
            f = write_all(taken);
        }
        sqlite3_busy_timeout(db, 0);

        lock.lock();
        s.in_flight = 0;
        if (!f) {
            if (s.failing)
                log::info("prefs: saving to " + where() + " works again; nothing was lost");
            s.failing = s.full = false;
            s.reason.clear();
            s.delay = first_retry_delay;
            if (s.pending.empty()) s.drained.notify_all();
            return;
        }
        s.pending.insert(s.pending.begin(), std::make_move_iterator(taken.begin()),
                         std::make_move_iterator(taken.end()));
        s.full = is_full(f.code);
        s.reason = s.full ? "the disk is full" : f.reason;
        if (!s.failing) {
            s.failing = true;
            log::error(one_line("prefs: cannot save to " + where() + " (" + s.reason +
                                "); the changes are kept and saving is retried"));
        }
        s.retry_at = std::chrono::steady_clock::now() + s.delay;
        s.delay = std::min<std::chrono::milliseconds>(s.delay * 2, last_retry_delay);
    }

    // Passive: it copies what no reader needs and never waits for a lock.
    void checkpoint() {
        if (!saver->checkpoints) return;
        saver->checkpoint_budget = step_budget;
        sqlite3_wal_checkpoint_v2(saver->checkpoints, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
    }

    void run_saver() {
        auto& s = *saver;
        std::unique_lock lock(s.mutex);
        for (;;) {
            auto ready = [&] {
                return s.stopping || s.checkpoint_wanted ||
                       (!s.pending.empty() && std::chrono::steady_clock::now() >= s.retry_at);
            };
            if (s.pending.empty())
                s.wake.wait(lock, ready);
            else
                s.wake.wait_until(lock, s.retry_at, ready);
            if (s.stopping) break;
            if (s.checkpoint_wanted) {
                s.checkpoint_wanted = false;
                lock.unlock();
                checkpoint();
                lock.lock();
            } else if (!s.pending.empty() && std::chrono::steady_clock::now() >= s.retry_at) {
                retry(lock, retry_busy_ms);
            }
        }
        // Closing: one last try, with a bound.
        if (!s.pending.empty()) retry(lock, close_busy_ms);
        lock.unlock();
        sqlite3_close(s.checkpoints);
        s.checkpoints = nullptr;
    }

    static int on_commit(void* self, sqlite3*, const char*, int pages) {
        auto& s = *static_cast<impl*>(self)->saver;
        if (pages >= checkpoint_pages) {
            std::lock_guard lock(s.mutex);
            s.checkpoint_wanted = true;
            s.wake.notify_one();
        }
        return SQLITE_OK;
    }

    void start_saving() {
        // Without threads SQLite checkpoints as it always does, and a failed commit is lost.
        if (!sqlite3_threadsafe()) return;
        saver = std::make_unique<saver_state>();
        sqlite3* own = nullptr;
        if (sqlite3_open_v2(file.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            distrust_schema(own, &saver->checkpoint_budget);
            // This SQLite's checkpoint does nothing on a connection that has not read the
            // file yet: it has not found the WAL.
            if (sqlite3_exec(own, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                             nullptr) == SQLITE_OK)
                saver->checkpoints = own;
        }
        if (!saver->checkpoints) sqlite3_close(own);
        sqlite3_wal_hook(db, &impl::on_commit, this);  // replaces the automatic checkpoint
        saver->thread = std::thread([this] { run_saver(); });
    }

    void stop_saving() {
        {
            std::lock_guard lock(saver->mutex);
            saver->stopping = true;
        }
        saver->wake.notify_one();
        saver->thread.join();
        sqlite3_wal_hook(db, nullptr, nullptr);
    }

    void use_memory() {
        disconnect();
        file.clear();
        values.clear();
    }

    void record(change c) {
        open_batch.push_back(std::move(c));
        if (depth == 0) submit(std::exchange(open_batch, {}));
    }
};

prefs::prefs() : impl_(std::make_unique<impl>()) {}

prefs::prefs(const fs::path& file) : prefs() { open(file); }

prefs::~prefs() = default;

bool prefs::open(const fs::path& file) {
    impl_->use_memory();

    std::error_code ec;
    // Absolute, because this SQLite reads a name that starts with "file:" as a URI.
    fs::path path = fs::absolute(file, ec);
    if (ec) path = file;
    const std::string shown = in_quotes(path.string());

    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        log::error("prefs: cannot create the folder for " + shown + ": " + ec.message() +
                   "; settings are kept in memory only");
        return false;
    }

    bool taken = false;
    impl_->folder_lock = lock_folder(path.parent_path(), taken);
    if (taken) {
        const bool read = present(path) && impl_->copy_from(path);
        log::error(one_line(
            "prefs: " + in_quotes(path.parent_path().string()) +
            " is in use by another copy of the game; " +
            (read ? "playing with its values in memory" : "playing with default values in memory") +
            ", changes will not be saved"));
        return false;
    }

    const failure first = impl_->connect(path);
    if (!first) {
        impl_->file = path;
        impl_->exit_after = exit_after_commits();
        impl_->commits = 0;
        impl_->start_saving();
        return true;
    }
    impl_->disconnect();

    if (!first.damaged || !present(path)) {
        // Nothing says the file is bad, so it stays exactly as it is: once whatever stood in
        // the way is fixed, the next start finds the player's progress there.
        impl_->values.clear();
        const bool read = present(path) && impl_->copy_from(path);
        log::error(one_line(
            "prefs: cannot use " + shown + " (" + first.reason + "); " +
            (read ? "playing with its values in memory" : "playing with default values in memory") +
            ", changes will not be saved"));
        return false;
    }

    std::string why;
    const auto aside = set_aside(path, why);
    if (!aside) {
        log::error(one_line("prefs: " + shown + " is unusable (" + first.reason +
                            ") and could not be moved aside (" + why +
                            "); settings are kept in memory only"));
        impl_->use_memory();
        return false;
    }
    const std::string moved = in_quotes(aside->string());

    impl_->folder_lock = lock_folder(path.parent_path(), taken);
    if (const failure fresh = impl_->connect(path)) {
        impl_->disconnect();
        log::error(one_line("prefs: " + shown + " was unusable (" + first.reason +
                            ") and was moved to " + moved + ", but a fresh store failed too (" +
                            fresh.reason + "); settings are kept in memory only"));
        impl_->use_memory();
        return false;
    }
    impl_->file = path;
    impl_->exit_after = exit_after_commits();
    impl_->commits = 0;
    impl_->start_saving();
    log::error(one_line("prefs: " + shown + " was unusable (" + first.reason + "); moved it to " +
                        moved + " and started a fresh store"));
    return true;
}

void prefs::close() { impl_->use_memory(); }

bool prefs::persistent() const { return !impl_->file.empty(); }

const fs::path& prefs::file() const { return impl_->file; }

bool prefs::has(std::string_view key) const { return impl_->values.contains(key); }

std::int32_t prefs::get(std::string_view key, std::int32_t fallback) const {
    const auto found = impl_->values.find(key);
    return found == impl_->values.end() ? fallback : found->second;
}

void prefs::set(std::string_view key, std::int32_t value) {
    // A default string_view has no data pointer; it still means the empty key.
    std::string name(key.data() ? key : std::string_view(""));
    impl_->values.insert_or_assign(name, value);
    impl_->record({std::move(name), value});
}

void prefs::remove(std::string_view key) {
    std::string name(key.data() ? key : std::string_view(""));
    if (const auto found = impl_->values.find(name); found != impl_->values.end())
        impl_->values.erase(found);
    impl_->record({std::move(name), std::nullopt});
}

void prefs::clear() {
    impl_->values.clear();
    impl_->record({{}, std::nullopt, true});
}

prefs::transaction::transaction(prefs& store) : store_(store) { ++store_.impl_->depth; }

prefs::transaction::~transaction() {
    auto& i = *store_.impl_;
    if (--i.depth == 0) i.submit(std::exchange(i.open_batch, {}));
}

prefs::save_status prefs::status() const {
    save_status out;
    if (!persistent()) return out;
    out.state = saving::saved;
    if (!impl_->saver) return out;
    auto& s = *impl_->saver;
    std::lock_guard lock(s.mutex);
    out.unsaved = count_changes(s.pending) + s.in_flight;
    if (s.failing) {
        out.state = saving::failing;
        out.disk_full = s.full;
        out.reason = s.reason;
    } else if (out.unsaved > 0) {
        out.state = saving::pending;
    }
    return out;
}

bool prefs::flush(std::chrono::milliseconds bound) {
    if (!impl_->saver) return true;
    auto& s = *impl_->saver;
    std::unique_lock lock(s.mutex);
    if (s.pending.empty() && s.in_flight == 0) return true;
    s.retry_at = std::chrono::steady_clock::now();
    s.wake.notify_one();
    return s.drained.wait_for(lock, bound, [&] { return s.pending.empty() && s.in_flight == 0; });
}

prefs& prefs::global() { return context::current().part<prefs>(); }

fs::path prefs::default_data_dir() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "arrowkeep";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "arrowkeep";
    return fs::path(".") / "arrowkeep-data";
}

}  // namespace engine
