/*
 * Finds a strike sound by climbing from the struck object through its parents, passing over empty
 * sounds.
 */
#include "units/hit_sound.hpp"

#include "engine/core/object.hpp"

namespace game {

std::string hit_sound::of(const engine::object& struck, const std::string& otherwise) {
    for (const engine::object* o = &struck; o; o = o->parent())
        if (auto* h = o->get_component<hit_sound>(); h && !h->sound.empty()) return h->sound;
    return otherwise;
}

}  // namespace game
