#pragma once
// The names of the 32 physics layers. Objects keep a layer number; assets and game code may
// name layers instead. Unnamed layers have an empty name. Each engine context has its own.

#include <array>
#include <string>
#include <string_view>

namespace engine::layers {

inline constexpr int count = 32;

// -1 when no layer has that name.
int from_name(std::string_view name);
const std::string& name_of(int layer);
void set_name(int layer, std::string name);

namespace detail {
// The engine context's part: layer 0 is "Default", the rest start unnamed.
struct names {
    std::array<std::string, count> of{"Default"};
};
}  // namespace detail

}  // namespace engine::layers
