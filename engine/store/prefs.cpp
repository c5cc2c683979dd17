#include "engine/store/prefs.hpp"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log/log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out a second copy of the game checkpointing, short enough that a
// stuck lock costs one hitch rather than a frozen game.
constexpr int busy_timeout_ms = 2000;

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

// A WAL this long (in pages) is folded back into the file by the checkpoint thread.
constexpr int checkpoint_pages = 1000;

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

}  // namespace

struct prefs::impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* wipe = nullptr;
    fs::path file;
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
        // The thread's connection goes first, so that closing the game's connection is the
        // last close and folds the WAL into the file.
        stop_checkpoints();
        for (sqlite3_stmt** s : {&select, &upsert, &erase, &wipe}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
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

    // Opens `path` (or memory when empty) and checks it is a whole prefs store before
    // anything is written to it, so a bad file is caught here and not at the first set.
    failure connect(const fs::path& path) {
        const bool on_disk = !path.empty();
        warned_no_wal = false;
        const std::string name = on_disk ? path.string() : ":memory:";
        if (on_disk) {
            std::error_code ec;
            if (fs::is_directory(path, ec))
                return {SQLITE_CANTOPEN, "it is a folder, not a file", true};
            if (!has_sqlite_header(path)) return {SQLITE_NOTADB, "it is not an SQLite file", true};
        }
        const int rc = sqlite3_open_v2(
            name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
            nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_busy_timeout(db, busy_timeout_ms);
        distrust_schema(db, &budget);
        if (on_disk && sqlite3_db_readonly(db, "main") == 1)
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
            if (on_disk) {
                if (auto f = run("PRAGMA synchronous = OFF")) return f;
                std::string mode;
                if (auto f = first_text("PRAGMA journal_mode = WAL", mode)) return f;
            }
            if (auto f = run("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                             "value INTEGER NOT NULL) WITHOUT ROWID"))
                return f;
        }
        // Preparing against the real schema is the test that the file is one of ours.
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {"SELECT value FROM prefs WHERE key = ?1", &select},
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

        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (on_disk)
            if (auto f = use_wal(name)) return f;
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
        return run("PRAGMA synchronous = NORMAL");
    }
    bool warned_no_wal = false;  // once a connection

    // Fills the (in-memory) store with what the file at `path` holds, looking at it read-only
    // and changing nothing in it. False if it could not be read.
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
        if (ok) distrust_schema(source, &source_budget);
        sqlite3_stmt* rows = nullptr;
        ok = ok && sqlite3_prepare_v2(source, "SELECT key, value FROM prefs", -1, &rows, nullptr) ==
                       SQLITE_OK;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            budget = step_budget;
            const auto* key = static_cast<const char*>(sqlite3_column_blob(rows, 0));
            const auto size = static_cast<sqlite3_uint64>(sqlite3_column_bytes(rows, 0));
            sqlite3_bind_text64(upsert, 1, key ? key : "", size, SQLITE_TRANSIENT, SQLITE_UTF8);
            sqlite3_bind_value(upsert, 2, sqlite3_column_value(rows, 1));
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_clear_bindings(upsert);
        ok = ok && rc == SQLITE_DONE;
        sqlite3_finalize(rows);
        sqlite3_close(source);
        if (!ok && wipe) {
            sqlite3_step(wipe);
            sqlite3_reset(wipe);
        }
        return ok;
    }

    // Checkpoints fold the WAL back into the file. SQLite would run one inside every
    // thousandth commit, stalling that frame for milliseconds; here a thread with its own
    // connection runs them instead, and the commits on the game's thread never wait for it.
    struct checkpointer {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable wake;
        bool wanted = false;
        bool stopping = false;
    };
    std::unique_ptr<checkpointer> checkpoints;

    static int on_commit(void* self, sqlite3*, const char*, int pages) {
        auto* c = static_cast<impl*>(self)->checkpoints.get();
        if (c && pages >= checkpoint_pages) {
            {
                std::lock_guard lock(c->mutex);
                c->wanted = true;
            }
            c->wake.notify_one();
        }
        return SQLITE_OK;
    }

    void start_checkpoints() {
        // Without its own thread SQLite checkpoints as it always does.
        if (!sqlite3_threadsafe()) return;
        sqlite3* own = nullptr;
        if (sqlite3_open_v2(file.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(own);
            return;
        }
        checkpoints = std::make_unique<checkpointer>();
        sqlite3_wal_hook(db, &impl::on_commit, this);  // replaces the automatic checkpoint
        checkpoints->thread = std::thread([c = checkpoints.get(), own] {
            std::unique_lock lock(c->mutex);
            for (;;) {
                c->wake.wait(lock, [c] { return c->wanted || c->stopping; });
                if (c->stopping) break;
                c->wanted = false;
                lock.unlock();
                // Passive: it copies what no reader needs and never waits for a lock.
                sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                lock.lock();
            }
            lock.unlock();
            sqlite3_close(own);
        });
    }

    void stop_checkpoints() {
        if (!checkpoints) return;
        {
            std::lock_guard lock(checkpoints->mutex);
            checkpoints->stopping = true;
        }
        checkpoints->wake.notify_one();
        checkpoints->thread.join();
        checkpoints.reset();
    }

    void use_memory() {
        disconnect();
        file.clear();
        if (auto f = connect({})) {
            log::error("prefs: cannot start even an in-memory store: " + f.reason);
            disconnect();
        }
    }
};

prefs::prefs() : impl_(std::make_unique<impl>()) { impl_->use_memory(); }

prefs::prefs(const fs::path& file) : prefs() { open(file); }

prefs::~prefs() = default;

bool prefs::open(const fs::path& file) {
    impl_->disconnect();
    impl_->file.clear();

    std::error_code ec;
    // Absolute, because this SQLite reads a name that starts with "file:" as a URI.
    fs::path path = fs::absolute(file, ec);
    if (ec) path = file;
    const std::string shown = in_quotes(path.string());

    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        log::error("prefs: cannot create the folder for " + shown + ": " + ec.message() +
                   "; settings are kept in memory only");
        impl_->use_memory();
        return false;
    }

    const failure first = impl_->connect(path);
    if (!first) {
        impl_->file = path;
        impl_->start_checkpoints();
        return true;
    }
    impl_->disconnect();

    if (!first.damaged || !present(path)) {
        // Nothing says the file is bad, so it stays exactly as it is: once whatever stood in
        // the way is fixed, the next start finds the player's progress there.
        impl_->use_memory();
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

    if (const failure fresh = impl_->connect(path)) {
        impl_->disconnect();
        log::error(one_line("prefs: " + shown + " was unusable (" + first.reason +
                            ") and was moved to " + moved + ", but a fresh store failed too (" +
                            fresh.reason + "); settings are kept in memory only"));
        impl_->use_memory();
        return false;
    }
    impl_->file = path;
    impl_->start_checkpoints();
    log::error(one_line("prefs: " + shown + " was unusable (" + first.reason + "); moved it to " +
                        moved + " and started a fresh store"));
    return true;
}

void prefs::close() { impl_->use_memory(); }

bool prefs::persistent() const { return !impl_->file.empty(); }

const fs::path& prefs::file() const { return impl_->file; }

bool prefs::has(std::string_view key) const {
    if (!impl_->select) return false;
    bound use(impl_->select, key, impl_->budget);
    const int rc = sqlite3_step(impl_->select);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        log::error("prefs: cannot read " + in_quotes(key) + " from " + impl_->where() + ": " +
                   impl_->last_error());
    return false;
}

std::int32_t prefs::get(std::string_view key, std::int32_t fallback) const {
    if (!impl_->select) return fallback;
    bound use(impl_->select, key, impl_->budget);
    const int rc = sqlite3_step(impl_->select);
    if (rc == SQLITE_DONE) return fallback;
    if (rc != SQLITE_ROW) {
        log::error("prefs: cannot read " + in_quotes(key) + " from " + impl_->where() + ": " +
                   impl_->last_error());
        return fallback;
    }
    const sqlite3_int64 value = sqlite3_column_int64(impl_->select, 0);
    if (sqlite3_column_type(impl_->select, 0) != SQLITE_INTEGER ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        log::error("prefs: " + in_quotes(key) + " in " + impl_->where() +
                   " does not hold a 32-bit whole number; using " + std::to_string(fallback));
        return fallback;
    }
    return static_cast<std::int32_t>(value);
}

void prefs::set(std::string_view key, std::int32_t value) {
    auto what = [&] { return in_quotes(key) + " = " + std::to_string(value); };
    if (!impl_->upsert) {
        log::error("prefs: could not save " + what() + ": no store is open");
        return;
    }
    bound use(impl_->upsert, key, impl_->budget);
    sqlite3_bind_int64(impl_->upsert, 2, value);
    if (sqlite3_step(impl_->upsert) != SQLITE_DONE)
        log::error("prefs: could not save " + what() + " in " + impl_->where() + ": " +
                   impl_->last_error());
}

void prefs::remove(std::string_view key) {
    if (!impl_->erase) return;
    bound use(impl_->erase, key, impl_->budget);
    if (sqlite3_step(impl_->erase) != SQLITE_DONE)
        log::error("prefs: could not remove " + in_quotes(key) + " from " + impl_->where() + ": " +
                   impl_->last_error());
}

void prefs::clear() {
    if (!impl_->wipe) return;
    impl_->budget = step_budget;
    if (sqlite3_step(impl_->wipe) != SQLITE_DONE)
        log::error("prefs: could not clear " + impl_->where() + ": " + impl_->last_error());
    sqlite3_reset(impl_->wipe);
}

prefs& prefs::global() {
    static prefs instance;
    return instance;
}

fs::path prefs::default_data_dir() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "arrowkeep";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "arrowkeep";
    return fs::path(".") / "arrowkeep-data";
}

}  // namespace engine
