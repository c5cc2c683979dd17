/*
 * Keeps the living particles in one list and draws them as squares or ellipses. Each frame
 * on_update runs simulate, which moves and ages the particles, removes the expired ones and then,
 * while playing, counts what the rates and bursts owe and has emit append it. build only reads the
 * list. world_space decides whether positions are in the world or in the object's own space, for
 * emit and build alike.
 */
#include "engine/render/particle_system.hpp"

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/painter.hpp"
#include "engine/time/random.hpp"

namespace engine {
namespace {
// The ends may come in either order; equal ends draw no random number.
float between(vec2 range) {
    return range.x == range.y
               ? range.x
               : random::range(std::min(range.x, range.y), std::max(range.x, range.y));
}
}  // namespace

void particle_system::on_enable() {
    drawable::on_enable();
    if (play_on_enable) play();
}

void particle_system::on_disable() {
    drawable::on_disable();
    // Stopping makes the next play start a fresh cycle, since play resets its counters only when
    // not playing.
    stop(true);
}

void particle_system::play() {
    if (!playing_) {
        cycle_time_ = 0;
        rate_carry_ = 0;
        distance_carry_ = 0;
    }
    playing_ = true;
    // Forgotten even when already playing, so a jump made before this call emits nothing by
    // distance.
    have_last_position_ = false;
}

void particle_system::stop(bool clear_all) {
    playing_ = false;
    if (clear_all) clear();
}

void particle_system::clear() { particles_.clear(); }

vec2 particle_system::emitter_position() const { return owner().position().xy(); }

void particle_system::emit(int count) {
    affine m = owner().world_matrix();
    vec2 origin = world_space ? emitter_position() : vec2{};
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
        particle q;
        float angle = direction + random::range(-spread / 2, spread / 2);
        vec2 dir = rotate({1, 0}, angle);
        // Normalizing takes out the object's scale, so start_speed stays in world units.
        if (world_space) dir = m.direction(dir).normalized();
        q.velocity = dir * between(start_speed);
        q.position = origin;
        if (emit_radius > 0) {
            // The square root spreads starts evenly over the area: a random 0.25 gives half the
            // radius, and that inner circle is a quarter of the whole.
            float r = emit_radius * std::sqrt(random::value());
            q.position += rotate({r, 0}, random::range(0.0f, 360.0f));
        }
        // The floor keeps build from dividing age by a zero lifetime.
        q.lifetime = std::max(0.001f, between(start_lifetime));
        q.size = between(start_size);
        q.tint = start_color;
        particles_.push_back(q);
    }
}

void particle_system::on_update() { simulate(static_cast<float>(owner_scene().clock().delta())); }

void particle_system::simulate(float dt) {
    if (dt <= 0) return;
    for (auto& q : particles_) {
        q.age += dt;
        q.velocity += gravity * dt;
        // Without the clamp a long step would reverse the motion: damping 5 and dt 0.5 give 1 -
        // 2.5.
        if (damping > 0) q.velocity *= std::max(0.0f, 1 - damping * dt);
        q.position += q.velocity * dt;
    }
    std::erase_if(particles_, [](const particle& q) { return q.age >= q.lifetime; });

    if (!playing_) return;
    float before = cycle_time_;
    cycle_time_ += dt;
    if (emission_enabled) {
        rate_carry_ += rate_over_time * dt;
        vec2 here = emitter_position();
        if (have_last_position_ && rate_over_distance > 0)
            distance_carry_ += rate_over_distance * distance(here, last_position_);
        last_position_ = here;
        have_last_position_ = true;
        // Fractions carry over: 10 per second in steps of 0.016 s reaches 1.12 on the seventh,
        // which emits one and keeps 0.12.
        int n = static_cast<int>(rate_carry_) + static_cast<int>(distance_carry_);
        rate_carry_ -= static_cast<float>(static_cast<int>(rate_carry_));
        distance_carry_ -= static_cast<float>(static_cast<int>(distance_carry_));
        // The window leaves out its end, so a burst on the boundary between two steps fires once.
        for (const auto& b : bursts)
            if (b.time >= before && b.time < cycle_time_) n += b.count;
        if (n > 0) emit(n);
    }
    if (duration > 0 && cycle_time_ >= duration) {
        if (!looping) {
            playing_ = false;
            return;
        }
        // Subtracting keeps the overrun: with duration 1, 1.1 becomes 0.1. A burst at 0.05 must
        // then fire below, as the next step's window starts at 0.1.
        cycle_time_ -= duration;
        // Bursts at the start of the next cycle that this frame already reached.
        if (emission_enabled)
            for (const auto& b : bursts)
                if (b.time < cycle_time_) emit(b.count);
    }
}

float particle_system::size_factor(float t) const {
    const auto& c = size_over_lifetime;
    if (c.empty()) return 1;
    if (c.size() == 1) return c[0];
    // With three entries, t 0.75 gives x 1.5, halfway from the second to the third. Capping i
    // keeps i + 1 in range at t 1.
    float x = clamp01(t) * static_cast<float>(c.size() - 1);
    std::size_t i = std::min(static_cast<std::size_t>(x), c.size() - 2);
    return lerp(c[i], c[i + 1], x - static_cast<float>(i));
}

color particle_system::color_factor(float t) const {
    const auto& c = color_over_lifetime;
    if (c.empty()) return color::white();
    if (c.size() == 1) return c[0];
    float x = clamp01(t) * static_cast<float>(c.size() - 1);
    std::size_t i = std::min(static_cast<std::size_t>(x), c.size() - 2);
    return lerp(c[i], c[i + 1], x - static_cast<float>(i));
}

void particle_system::build(painter& p, const affine& view) {
    if (particles_.empty()) return;
    p.set_transform(world_space ? view : view * owner().draw_matrix());
    for (const auto& q : particles_) {
        float t = q.age / q.lifetime;
        float half = q.size * size_factor(t) / 2;
        if (half <= 0) continue;
        color c = q.tint * color_factor(t);
        if (shape == particle_shape::square)
            p.rect(q.position - vec2{half, half}, q.position + vec2{half, half}, c);
        else
            p.ellipse(q.position, {half, half}, c);
    }
}

}  // namespace engine
