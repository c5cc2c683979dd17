/*
 * Turns an object's waking, or an "effect" message it hears, into pool::use calls queued through
 * results::post.
 */
#include "pool/sound_cue.hpp"

#include "contracts/results.hpp"
#include "pool/pool.hpp"

namespace game {

void sound_cue::on_enable() {
    if (!sound.empty()) results::post([name = sound] { pool::use(name); });
}

void sound_cue::on_message(std::string_view name, const std::any& arg) {
    if (name != "effect") return;
    // The pointer form yields null instead of throwing when arg holds another type.
    const auto* which = std::any_cast<std::string>(&arg);
    if (!which) return;
    for (std::size_t k = 0; k < messages.size() && k < sounds.size(); ++k)
        if (messages[k] == *which && !sounds[k].empty())
            results::post([name = sounds[k]] { pool::use(name); });
}

}  // namespace game
