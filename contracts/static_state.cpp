#include "contracts/static_state.hpp"

#include <utility>

#include "engine/core/context.hpp"

namespace game::static_state {

namespace {

struct holder {
    std::string name;
    reset_fn reset;
};

std::vector<holder>& list() {
    static std::vector<holder> all;
    return all;
}

}  // namespace

void add(std::string_view name, reset_fn reset) {
    for (auto& h : list())
        if (h.name == name) {
            // Replaced in place, so the holder keeps its position in the reset order.
            h.reset = reset;
            return;
        }
    list().push_back({std::string(name), reset});
}

void reset_all() {
    // The game's parts kept in the context's own game state start afresh with everything else.
    engine::context::current().renew_own_game();
    // A reset may add a holder (a record cached for the first time): walk by index.
    for (std::size_t k = 0; k < list().size(); ++k) list()[k].reset();
}

std::vector<std::string> holders() {
    std::vector<std::string> names;
    for (const auto& h : list()) names.push_back(h.name);
    return names;
}

}  // namespace game::static_state
