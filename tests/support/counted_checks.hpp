#pragma once
// Failed checks counted instead of stopping the test: while one lives, every failed
// ARROWKEEP_CHECK is kept with its message, and the hook before it is back when it goes.

#include <string>
#include <vector>

#include "engine/log/check.hpp"

namespace test_support {

class counted_checks {
public:
    counted_checks() : before_(engine::check::set_hook(&counted_checks::take)) { seen().clear(); }
    ~counted_checks() { engine::check::set_hook(before_); }
    counted_checks(const counted_checks&) = delete;
    counted_checks& operator=(const counted_checks&) = delete;

    static std::vector<std::string>& seen() {
        static std::vector<std::string> messages;
        return messages;
    }
    // Every message, one a line, for a failing expectation to show.
    static std::string all() {
        std::string out;
        for (const auto& m : seen()) out += m + "\n";
        return out;
    }

private:
    static void take(const std::string& message) { seen().push_back(message); }
    engine::check::hook before_;
};

}  // namespace test_support
