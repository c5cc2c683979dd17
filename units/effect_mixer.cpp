/*
 * Reads feedback records from JSON and fires them. The readers nest, read_mixers() calling
 * read_mixer() and that calling read_effect(), and they report faults through one shared context.
 * At run time apply_all() picks mixers by name, a mixer picks effects by its mode, and an effect
 * plays a sound or adds to the camera's shared shake velocities. The rumble alone lasts beyond the
 * call, as a routine on the battle's runner.
 */
#include "units/effect_mixer.hpp"

#include <nlohmann/json.hpp>

#include "contracts/battle.hpp"
#include "contracts/camera_shocker.hpp"
#include "contracts/results.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"

namespace game {

namespace {

// The rumble runs on the controller, not on the effect: the effect is a record inside some
// component's list and may be gone (or moved) long before the rumble ends.
engine::routine rumble(engine::vec2 v, float duration) {
    // Remembered so that a change of level ends the rumble early; the velocity is still taken back
    // after the loop.
    const int level_id = battle::currentGlobalLevelID();
    float elapsed = 0;
    // The shared velocity is a sum, so overlapping rumbles add up: (1, 0) and (0, 2) shake at (1,
    // 2), and (0, 2) remains when the first ends. With a duration of 0 or less, v is added and
    // removed with no frame between.
    CameraShocker::overTimeVelocity() += v;
    while (elapsed < duration && battle::currentGlobalLevelID() == level_id) {
        co_await engine::next_frame();
        elapsed += static_cast<float>(engine::time::delta());
    }
    CameraShocker::overTimeVelocity() -= v;
}

// A name's position in the list becomes the enum value, so the list must follow the enumerators
// from 0: "camera_shock" at index 1 gives effect_name::camera_shock. A missing key leaves `out` as
// it was and counts as success; a wrong type or unknown name also leaves it, but returns false.
template <class E>
bool read_enum(const nlohmann::json& j, const char* key, E& out,
               std::initializer_list<const char*> names, engine::load_context& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
        ctx.error_at(std::string("/") + key,
                     "expected a name, got " + engine::json_read::kind_of(*it));
        return false;
    }
    int index = 0;
    for (const char* n : names) {
        if (*it == n) {
            out = static_cast<E>(index);
            return true;
        }
        ++index;
    }
    ctx.error_at(std::string("/") + key, "unknown value \"" + it->get<std::string>() + "\"");
    return false;
}

bool expect_object(const nlohmann::json& j, engine::load_context& ctx) {
    if (j.is_object()) return true;
    ctx.error("expected an object, got " + engine::json_read::kind_of(j));
    return false;
}

// An unknown field is reported without stopping the reading, so a misspelt key shows up as an
// error while its member keeps the value it had.
void check_keys(const nlohmann::json& j, std::initializer_list<const char*> keys,
                engine::load_context& ctx) {
    for (auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* key : keys) known = known || k == key;
        if (!known) ctx.error_at("/" + k, "unknown field \"" + k + "\"");
    }
}

}  // namespace

void effect::apply() {
    switch (name) {
        case effect_name::audio:
            results::sound(target);
            break;
        case effect_name::camera_shock:
            CameraShocker::velocity() += vars.xy();
            break;
        case effect_name::camera_shock_OverTime: {
            // Each rumble takes back exactly what it added, at its own end, however many
            // overlap.
            engine::behaviour* runner = battle::runner().get();
            // The rumble needs a living runner to carry it; without one the effect does nothing.
            if (!runner) break;
            currentoverTime = runner->start_routine(rumble(vars.xy(), vars.z));
            break;
        }
    }
}

void mixer::apply() {
    switch (mode) {
        case mixer_mode::disabled:
            break;
        case mixer_mode::all:
            for (auto& e : effects) e.apply();
            break;
        case mixer_mode::random:
            // An empty list has no index to draw from.
            if (!effects.empty())
                effects[static_cast<std::size_t>(
                            engine::random::range(0, static_cast<int>(effects.size())))]
                    .apply();
            break;
        case mixer_mode::first_index:
        case mixer_mode::second_index:
            if (effects.size() >= 2) effects[1].apply();
            break;
    }
}

void mixer::apply_all(std::vector<mixer>& mixers, const std::string& mixer_name) {
    for (auto& m : mixers)
        if (mixer_name.empty() || m.name == mixer_name) m.apply();
}

void read_effect(effect& out, const nlohmann::json& j, engine::load_context& ctx) {
    if (!expect_object(j, ctx)) return;
    check_keys(j, {"name", "target", "vars"}, ctx);
    read_enum(j, "name", out.name, {"audio", "camera_shock", "camera_shock_OverTime"}, ctx);
    engine::json_read::read_member(j, "target", out.target, ctx);
    engine::json_read::read_member(j, "vars", out.vars, ctx);
}

void read_mixer(mixer& out, const nlohmann::json& j, engine::load_context& ctx) {
    if (!expect_object(j, ctx)) return;
    check_keys(j, {"name", "mode", "effects"}, ctx);
    engine::json_read::read_member(j, "name", out.name, ctx);
    read_enum(j, "mode", out.mode, {"all", "random", "disabled", "first_index", "second_index"},
              ctx);
    auto it = j.find("effects");
    if (it == j.end()) return;
    if (!it->is_array()) {
        ctx.error_at("/effects", "expected an array, got " + engine::json_read::kind_of(*it));
        return;
    }
    // The list is replaced, not extended; a missing or non-array field has already returned with
    // the old effects kept.
    out.effects.clear();
    std::string saved = ctx.pointer;
    for (std::size_t k = 0; k < it->size(); ++k) {
        // The pointer names the element being read: the second effect of the third mixer is
        // /2/effects/1 below the pointer read_mixers() was given. It is put back after the loop,
        // or later faults would be placed inside the last effect.
        ctx.pointer = saved + "/effects/" + std::to_string(k);
        // The element is added before it is read, so a faulty entry stays in the list and the
        // indices still match the JSON.
        read_effect(out.effects.emplace_back(), (*it)[k], ctx);
    }
    ctx.pointer = saved;
}

void read_mixers(std::vector<mixer>& out, const nlohmann::json& j, engine::load_context& ctx) {
    if (!j.is_array()) {
        ctx.error("expected an array, got " + engine::json_read::kind_of(j));
        return;
    }
    out.clear();
    std::string saved = ctx.pointer;
    for (std::size_t k = 0; k < j.size(); ++k) {
        ctx.pointer = saved + "/" + std::to_string(k);
        read_mixer(out.emplace_back(), j[k], ctx);
    }
    ctx.pointer = saved;
}

}  // namespace game
