#pragma once
// Reading sound assets, shared by the plain and the layered sounds. Only engine/audio uses
// this.

#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/audio/sound.hpp"

namespace engine {

// Reads one sound description; `also_known` are keys the caller reads itself. False (logged)
// when `doc` is not an object.
bool read_sound_desc(const nlohmann::json& doc, sound_desc& d, load_context& ctx,
                     std::initializer_list<const char*> also_known = {});

// A sound made of layers: pieces that start at their own time and sound together, each a
// plain sound or a run of notes (music and jingles).
bool is_layered(const nlohmann::json& doc);
std::shared_ptr<const sound_clip> make_layered(std::string path, const nlohmann::json& doc,
                                               load_context& ctx, int sample_rate,
                                               bool render = true);

}  // namespace engine
