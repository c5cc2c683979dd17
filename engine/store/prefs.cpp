#include "engine/store/prefs.hpp"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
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
    explicit operator bool() const { return code != SQLITE_OK; }
};

std::string in_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

// These say nothing about the file itself; moving it aside would hide good progress.
bool is_transient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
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
    bound(sqlite3_stmt* statement, std::string_view key) : statement_(statement) {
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

    failure fail(int code) const { return {code, last_error()}; }

    void disconnect() {
        for (sqlite3_stmt** s : {&select, &upsert, &erase, &wipe}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }

    failure run(const char* sql) const {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? failure{} : fail(rc);
    }

    // The first column of the first row of `sql`, as text.
    failure first_text(const char* sql, std::string& out) const {
        sqlite3_stmt* s = nullptr;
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
        const std::string name = on_disk ? path.string() : ":memory:";
        if (on_disk) {
            std::error_code ec;
            if (fs::is_directory(path, ec)) return {SQLITE_CANTOPEN, "it is a folder, not a file"};
            if (!has_sqlite_header(path)) return {SQLITE_NOTADB, "it is not an SQLite file"};
        }
        const int rc = sqlite3_open_v2(
            name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
            nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_busy_timeout(db, busy_timeout_ms);
        if (on_disk && sqlite3_db_readonly(db, "main") == 1)
            return {SQLITE_READONLY, "the file cannot be written"};
        // A store we end up rejecting must keep its WAL: closing would otherwise fold the WAL
        // into the file, or delete it, and the set-aside copy would lose its last commits.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // The first read of the schema is where SQLite looks at the file's bytes at all.
        std::string tables;
        if (auto f = first_text("SELECT count(*) FROM sqlite_master WHERE type = 'table'", tables))
            return f;
        std::string check;
        if (auto f = first_text("PRAGMA quick_check", check)) return f;
        if (check != "ok") return {SQLITE_CORRUPT, "integrity check failed: " + check};

        if (tables == "0") {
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
                return f;
            }
        }

        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (on_disk) {
            // WAL with NORMAL sync: a commit survives a killed process without an fsync per
            // set, and the file stays consistent through power loss.
            std::string mode;
            if (auto f = first_text("PRAGMA journal_mode = WAL", mode)) return f;
            if (mode != "wal")
                log::warning("prefs: " + in_quotes(name) + " cannot use WAL here and stays in " +
                             mode + " journal mode");
            if (auto f = run("PRAGMA synchronous = NORMAL")) return f;
        }
        return {};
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
        return true;
    }
    impl_->disconnect();

    if (is_transient(first.code) || !present(path)) {
        log::error("prefs: cannot use " + shown + " (" + first.reason +
                   "); settings are kept in memory only");
        impl_->use_memory();
        return false;
    }

    std::string why;
    const auto aside = set_aside(path, why);
    if (!aside) {
        log::error("prefs: " + shown + " is unusable (" + first.reason +
                   ") and could not be moved aside (" + why +
                   "); settings are kept in memory only");
        impl_->use_memory();
        return false;
    }
    const std::string moved = in_quotes(aside->string());

    if (const failure fresh = impl_->connect(path)) {
        impl_->disconnect();
        log::error("prefs: " + shown + " was unusable (" + first.reason + ") and was moved to " +
                   moved + ", but a fresh store failed too (" + fresh.reason +
                   "); settings are kept in memory only");
        impl_->use_memory();
        return false;
    }
    impl_->file = path;
    log::error("prefs: " + shown + " was unusable (" + first.reason + "); moved it to " + moved +
               " and started a fresh store");
    return true;
}

void prefs::close() { impl_->use_memory(); }

bool prefs::persistent() const { return !impl_->file.empty(); }

const fs::path& prefs::file() const { return impl_->file; }

bool prefs::has(std::string_view key) const {
    if (!impl_->select) return false;
    bound use(impl_->select, key);
    const int rc = sqlite3_step(impl_->select);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        log::error("prefs: cannot read " + in_quotes(key) + " from " + impl_->where() + ": " +
                   impl_->last_error());
    return false;
}

std::int32_t prefs::get(std::string_view key, std::int32_t fallback) const {
    if (!impl_->select) return fallback;
    bound use(impl_->select, key);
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
    bound use(impl_->upsert, key);
    sqlite3_bind_int64(impl_->upsert, 2, value);
    if (sqlite3_step(impl_->upsert) != SQLITE_DONE)
        log::error("prefs: could not save " + what() + " in " + impl_->where() + ": " +
                   impl_->last_error());
}

void prefs::remove(std::string_view key) {
    if (!impl_->erase) return;
    bound use(impl_->erase, key);
    if (sqlite3_step(impl_->erase) != SQLITE_DONE)
        log::error("prefs: could not remove " + in_quotes(key) + " from " + impl_->where() + ": " +
                   impl_->last_error());
}

void prefs::clear() {
    if (!impl_->wipe) return;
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
