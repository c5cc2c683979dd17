/*
 * Puts back the variable's earlier value, or its absence, when the guard goes out of scope.
 */
#pragma once
// Sets an environment variable for the life of the guard.

#include <cstdlib>
#include <optional>
#include <string>

namespace media_test {

class env_guard {
public:
    env_guard(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer getenv returns may not survive the setenv
        // below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~env_guard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    env_guard(const env_guard&) = delete;
    env_guard& operator=(const env_guard&) = delete;

private:
    // Not copied: the name must outlive the guard, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace media_test
