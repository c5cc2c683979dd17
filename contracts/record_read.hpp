#pragma once
// Reads authored records (configuration, levels, catalogue items) from their JSON into C++
// structs, reporting each fault through the load context with its JSON location. A value
// with a fault keeps what it had; the rest of the record is still read. For .cpp files only.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/json_read.hpp"

namespace game {

using engine::load_context;

inline bool read_value(const nlohmann::json& j, bool& v, load_context& c) {
    return engine::json_read::read(j, v, c);
}
inline bool read_value(const nlohmann::json& j, int& v, load_context& c) {
    return engine::json_read::read(j, v, c);
}
inline bool read_value(const nlohmann::json& j, float& v, load_context& c) {
    return engine::json_read::read(j, v, c);
}
inline bool read_value(const nlohmann::json& j, std::string& v, load_context& c) {
    return engine::json_read::read(j, v, c);
}
inline bool read_value(const nlohmann::json& j, engine::vec2& v, load_context& c) {
    return engine::json_read::read(j, v, c);
}
inline bool read_value(const nlohmann::json& j, engine::vec3& v, load_context& c) {
    return engine::json_read::read(j, v, c);
}
inline bool read_value(const nlohmann::json& j, engine::color& v, load_context& c) {
    return engine::json_read::read(j, v, c);
}

// The names of an enumeration's values, for assets that write them by name. Specialised
// next to each enumeration that records use.
template <class E>
struct enum_names;

// An enumeration is written by the name of its value (or by its number).
template <class E>
requires std::is_enum_v<E>
bool read_value(const nlohmann::json& j, E& v, load_context& c) {
    const auto& names = enum_names<E>::list();
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (const auto& [name, value] : names)
            if (s == name) {
                v = static_cast<E>(value);
                return true;
            }
        c.error("unknown value \"" + s + "\"");
        return false;
    }
    if (j.is_number_integer()) {
        int n = j.get<int>();
        for (const auto& [name, value] : names)
            if (n == value) {
                v = static_cast<E>(value);
                return true;
            }
        c.error("unknown value " + std::to_string(n));
        return false;
    }
    c.error("expected a value name, got " + engine::json_read::kind_of(j));
    return false;
}

template <class T>
bool read_value(const nlohmann::json& j, std::vector<T>& v, load_context& c) {
    if (!j.is_array()) {
        c.error("expected an array, got " + engine::json_read::kind_of(j));
        return false;
    }
    std::vector<T> out;
    out.reserve(j.size());
    bool ok = true;
    std::string saved = c.pointer;
    for (std::size_t i = 0; i < j.size(); ++i) {
        c.pointer = saved + "/" + std::to_string(i);
        T e{};
        ok = read_value(j[i], e, c) && ok;
        out.push_back(std::move(e));
    }
    c.pointer = saved;
    v = std::move(out);
    return ok;
}

template <class T>
bool read_value(const nlohmann::json& j, std::shared_ptr<T>& v, load_context& c) {
    auto fresh = std::make_shared<T>();
    bool ok = read_value(j, *fresh, c);
    v = std::move(fresh);
    return ok;
}

// The members of one JSON object, read by name. A member the record does not know is a
// fault (a misspelt name would otherwise be silently ignored).
class record_members {
public:
    record_members(const nlohmann::json& j, load_context& c) : j_(j), c_(c) {
        ok_ = j.is_object();
        if (!ok_) c.error("expected an object, got " + engine::json_read::kind_of(j));
    }
    record_members(const record_members&) = delete;
    record_members& operator=(const record_members&) = delete;
    // Only an allocation can fail here, and that ends the program either way.
    // NOLINTNEXTLINE(bugprone-exception-escape)
    ~record_members() {
        if (!ok_) return;
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            for (auto k : known_) known = known || it.key() == k;
            if (!known) c_.error_at("/" + it.key(), "unknown key \"" + it.key() + "\"");
        }
    }

    template <class T>
    record_members& operator()(std::string_view key, T& out) {
        known_.push_back(key);
        if (!ok_) return *this;
        auto it = j_.find(std::string(key));
        if (it == j_.end()) return *this;
        std::string saved = c_.pointer;
        c_.pointer += "/" + std::string(key);
        read_value(*it, out, c_);
        c_.pointer = saved;
        return *this;
    }
    // A member the game does not read; accepted so that authored files may keep it.
    record_members& ignore(std::string_view key) {
        known_.push_back(key);
        return *this;
    }
    bool is_object() const { return ok_; }

private:
    const nlohmann::json& j_;
    load_context& c_;
    bool ok_ = false;
    std::vector<std::string_view> known_;
};

}  // namespace game
