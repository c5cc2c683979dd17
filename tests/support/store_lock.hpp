#pragma once
// Another program holding a store's write lock, as a second copy of the game or a backup tool
// would, until it is let go.

#include <sqlite3.h>

#include <filesystem>

namespace test_support {

class store_lock {
public:
    explicit store_lock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~store_lock() {
        let_go();
        sqlite3_close(db_);
    }
    store_lock(const store_lock&) = delete;
    store_lock& operator=(const store_lock&) = delete;
    bool held() const { return held_; }
    void let_go() {
        if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

}  // namespace test_support
