#include "contracts/results.hpp"

#include <utility>
#include <vector>

#include "contracts/game_state.hpp"
#include "contracts/services.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/physics/physics_world.hpp"

namespace game {

namespace {

struct waiting_results {
    std::vector<std::function<void()>> queue;
};

std::vector<std::function<void()>>& queue() { return part<waiting_results>().queue; }

// Hands the queue out after the systems before it in the scene's fixed step, the physics
// world among them. It keeps nothing of its own, so one serves every scene.
class hand_out_system final : public engine::scene_system {
public:
    void fixed_step(engine::scene&) override { results::hand_out(); }

    static hand_out_system& one() {
        static hand_out_system system;
        return system;
    }
};

}  // namespace

void results::post(std::function<void()> what) {
    engine::scene* stepping = engine::scene::current();
    if (!engine::physics_world::telling_contacts() || !stepping) {
        what();
        return;
    }
    if (!stepping->system<hand_out_system>()) stepping->add_system(hand_out_system::one());
    queue().push_back(std::move(what));
}

void results::sound(std::string name) {
    post([name = std::move(name)] { services::sound().play(name); });
}

std::size_t results::hand_out() {
    auto& waiting = queue();
    std::size_t ran = 0;
    // By index and moved out first: a result that posted in turn would land at the end.
    for (; ran < waiting.size(); ++ran) {
        std::function<void()> what = std::move(waiting[ran]);
        what();
    }
    waiting.clear();
    return ran;
}

std::size_t results::waiting() { return queue().size(); }

bool results::outside_contacts(std::string_view what) {
    return ARROWKEEP_CHECK(!engine::physics_world::telling_contacts(),
                           std::string(what) + " while the physics world tells contacts");
}

}  // namespace game
