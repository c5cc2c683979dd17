#pragma once
// Readers from JSON into engine values, reporting faults through a load context. For .cpp
// files only: this pulls in the JSON library.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/core/math.hpp"

namespace engine::json_read {

// The JSON kind in words, for messages ("a number", "a string").
std::string kind_of(const nlohmann::json& j);

// Each returns false and logs "<file>: <pointer>: expected ..., got ..." on a mismatch,
// leaving `out` unchanged. Vectors are [x, y] or [x, y, z]; colours [r, g, b] or [r, g, b, a]
// with components from 0 to 1, or a "#rrggbb"/"#rrggbbaa" string.
bool read(const nlohmann::json& j, bool& out, const load_context& ctx);
bool read(const nlohmann::json& j, int& out, const load_context& ctx);
bool read(const nlohmann::json& j, float& out, const load_context& ctx);
bool read(const nlohmann::json& j, std::string& out, const load_context& ctx);
bool read(const nlohmann::json& j, vec2& out, const load_context& ctx);
bool read(const nlohmann::json& j, vec3& out, const load_context& ctx);
bool read(const nlohmann::json& j, color& out, const load_context& ctx);

// Reads member `key` of object `j` if present (true if absent); the pointer follows the key.
template <class T>
bool read_member(const nlohmann::json& j, const char* key, T& out, load_context& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    std::string saved = ctx.pointer;
    ctx.pointer += std::string("/") + key;
    bool ok = read(*it, out, ctx);
    ctx.pointer = saved;
    return ok;
}

}  // namespace engine::json_read
