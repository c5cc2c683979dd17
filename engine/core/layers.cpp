/*
 * Translates between layer numbers and names through the current context's table; numbers outside
 * 0 to 31 read as an empty name and are ignored when set.
 */
#include "engine/core/layers.hpp"

#include "engine/core/context.hpp"

namespace engine::layers {
namespace {
std::array<std::string, count>& table() { return context::current().part<detail::names>().of; }
}  // namespace

int from_name(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    auto& t = table();
    for (int i = 0; i < count; ++i)
        if (t[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& name_of(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= count) return none;
    return table()[static_cast<std::size_t>(layer)];
}

void set_name(int layer, std::string name) {
    if (layer < 0 || layer >= count) return;
    table()[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace engine::layers
