/*
 * Binds the render components and their fields to string names in component_registry. Each type is
 * added under its name, and a chain of field calls then pairs a key with a member pointer; enums
 * also bring their list of names, and bursts bring a reader of their own, read_bursts. Every
 * component but the camera goes through sorting first, which binds the two draw-order fields they
 * share. The screen is touched before the registry.
 */
#include <nlohmann/json.hpp>

#include "engine/assets/json_read.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/lightning_bolt.hpp"
#include "engine/render/line.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/register.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/world_text.hpp"

namespace engine {
namespace {

const std::vector<std::string> align_names{"left", "center", "right"};

// Bursts are written [{"time": 0, "count": 20}, ...].
void read_bursts(std::vector<particle_burst>& out, const nlohmann::json& j, load_context& ctx) {
    // Anything but an array is reported and leaves out as it was, so the bursts already there
    // stay.
    if (!j.is_array()) {
        ctx.error("expected an array of bursts, got " + json_read::kind_of(j));
        return;
    }
    std::vector<particle_burst> list;
    // Errors are reported at ctx.pointer, so it is moved to each entry in turn: the second burst
    // adds "/1" to the path. Building from the saved path keeps the indices from piling up as
    // "/0/1/2".
    std::string saved = ctx.pointer;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.pointer = saved + "/" + std::to_string(i);
        if (!j[i].is_object()) {
            ctx.error("expected a burst object, got " + json_read::kind_of(j[i]));
            continue;
        }
        particle_burst b;
        // An unknown key is reported but does not drop the burst; its time and count are still
        // read below.
        for (auto it = j[i].begin(); it != j[i].end(); ++it)
            if (it.key() != "time" && it.key() != "count")
                ctx.error_at("/" + it.key(), "unknown burst field \"" + it.key() + "\"");
        // Only a burst whose two reads both succeed is kept. When time fails, count is not read at
        // all, so its errors do not show in that pass.
        if (json_read::read_member(j[i], "time", b.time, ctx) &&
            json_read::read_member(j[i], "count", b.count, ctx))
            list.push_back(b);
    }
    // The caller goes on using ctx for other fields, so the path must be put back.
    ctx.pointer = saved;
    // The new list replaces the old one whole, even if some entries were dropped, and an empty
    // array leaves no bursts.
    out = std::move(list);
}

// The casts are needed because a pointer to an inherited member has the base class's type: for
// particle_system, which inherits both fields, &T::order is not an int T::* by itself. The builder
// comes in by non-const reference, so callers must name it in a variable first, and it is handed
// back so that the chain can go on.
template <class T>
type_builder<T>& sorting(type_builder<T>& b) {
    return b.field("sorting_layer", static_cast<std::string T::*>(&T::sorting_layer))
        .field("order", static_cast<int T::*>(&T::order));
}

}  // namespace

void register_render_components() {
    // A window opens while the first scene is built ahead, when this thread may make no part
    // of the engine context: the screen's part is made here, before.
    (void)screen::size();
    auto& r = component_registry::get();
    r.add<camera>("camera")
        .field("half_height", &camera::half_height)
        .field("background", &camera::background);

    auto s = r.add<sprite>("sprite");
    sorting(s)
        .field("shape", &sprite::shape,
               {"rectangle", "rounded_rectangle", "circle", "capsule", "polygon", "image"})
        .field("size", &sprite::size)
        .field("offset", &sprite::offset)
        .field("color", &sprite::color)
        .field("corner_radius", &sprite::corner_radius)
        .field("points", &sprite::points)
        .field("image", &sprite::image);

    auto l = r.add<line>("line");
    sorting(l)
        .field("points", &line::points)
        .field("width", &line::width)
        .field("color", &line::color)
        .field("world_space", &line::world_space)
        .field("loop", &line::loop);

    auto p = r.add<particle_system>("particle_system");
    // The two shape names stand in the order of particle_shape's enumerators, circle then square.
    // Keep both lists in step when adding a shape.
    sorting(p)
        .field("duration", &particle_system::duration)
        .field("looping", &particle_system::looping)
        .field("play_on_enable", &particle_system::play_on_enable)
        .field("emission_enabled", &particle_system::emission_enabled)
        .field("rate_over_time", &particle_system::rate_over_time)
        .field("rate_over_distance", &particle_system::rate_over_distance)
        .field<std::vector<particle_burst>>("bursts", &particle_system::bursts, read_bursts)
        .field("max_particles", &particle_system::max_particles)
        .field("emit_radius", &particle_system::emit_radius)
        .field("start_lifetime", &particle_system::start_lifetime)
        .field("start_speed", &particle_system::start_speed)
        .field("start_size", &particle_system::start_size)
        .field("start_color", &particle_system::start_color)
        .field("direction", &particle_system::direction)
        .field("spread", &particle_system::spread)
        .field("gravity", &particle_system::gravity)
        .field("damping", &particle_system::damping)
        .field("size_over_lifetime", &particle_system::size_over_lifetime)
        .field("color_over_lifetime", &particle_system::color_over_lifetime)
        .field("shape", &particle_system::shape, {"circle", "square"})
        .field("world_space", &particle_system::world_space);

    auto b = r.add<lightning_bolt>("lightning_bolt");
    sorting(b)
        .field("start", &lightning_bolt::start)
        .field("end", &lightning_bolt::end)
        .field("start_object", &lightning_bolt::start_object)
        .field("end_object", &lightning_bolt::end_object)
        .field("world_space", &lightning_bolt::world_space)
        .field("segments", &lightning_bolt::segments)
        .field("jag", &lightning_bolt::jag)
        .field("jags_per_second", &lightning_bolt::jags_per_second)
        .field("width", &lightning_bolt::width)
        .field("glow_width", &lightning_bolt::glow_width)
        .field("color", &lightning_bolt::color)
        .field("glow_color", &lightning_bolt::glow_color);

    auto t = r.add<world_text>("world_text");
    sorting(t)
        .field("text", &world_text::text)
        .field("size", &world_text::size)
        .field("color", &world_text::color)
        .field("align", &world_text::align, align_names)
        .field("bold", &world_text::bold);
}

}  // namespace engine
