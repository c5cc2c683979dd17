#pragma once
// A particle system: emits over time, over distance moved and in timed bursts; each particle
// flies with a start speed inside a spread around the emitter's direction, falls under its
// own gravity, and takes its size and colour from curves over its life. Randomness comes
// from engine::random, so a seeded run is repeatable.

#include <vector>

#include "engine/render/drawable.hpp"

namespace engine {

struct particle_burst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    bool operator==(const particle_burst&) const = default;
};

enum class particle_shape : int { circle, square };

class particle_system : public drawable {
public:
    // Emission.
    float duration = 1;  // length of one cycle; bursts repeat with it when looping
    bool looping = true;
    bool play_on_enable = true;    // a pooled effect plays again each time it comes back
    bool emission_enabled = true;  // off: no new particles, the living ones run out
    float rate_over_time = 10;     // per second
    float rate_over_distance = 0;  // per world unit the emitter moves
    std::vector<particle_burst> bursts;
    int max_particles = 500;
    float emit_radius = 0;  // particles start inside this circle around the object

    // Each particle.
    vec2 start_lifetime{1, 1};  // random between x and y seconds
    vec2 start_speed{2, 2};     // random between x and y units per second
    vec2 start_size{0.2f, 0.2f};
    engine::color start_color = engine::color::white();
    float direction = 90;  // degrees in the object's space: 90 is its up
    float spread = 30;     // whole cone angle, degrees
    vec2 gravity{0, 0};    // world units per second squared
    float damping = 0;     // fraction of speed lost per second
    // Multipliers over a particle's life, evenly spaced from birth to death (empty: constant).
    std::vector<float> size_over_lifetime;
    std::vector<engine::color> color_over_lifetime;
    particle_shape shape = particle_shape::circle;
    bool world_space = true;  // false: particles move with the object

    void play();
    // Stops emitting; with clear, also removes every living particle.
    void stop(bool clear = false);
    void clear();
    void emit(int count);
    bool playing() const { return playing_; }
    // Playing or still showing particles.
    bool alive() const { return playing_ || !particles_.empty(); }
    int particle_count() const { return static_cast<int>(particles_.size()); }

    struct particle {
        vec2 position, velocity;
        float age = 0, lifetime = 1, size = 1;
        engine::color tint;
    };
    const std::vector<particle>& particles() const { return particles_; }
    // Advances by dt seconds (the frame update calls this with the scaled frame time).
    void simulate(float dt);

    void on_enable() override;
    void on_disable() override;
    void on_update() override;
    void build(painter& p, const affine& view) override;

private:
    vec2 emitter_position() const;
    float size_factor(float t) const;
    engine::color color_factor(float t) const;

    std::vector<particle> particles_;
    bool playing_ = false;
    float cycle_time_ = 0;
    float rate_carry_ = 0, distance_carry_ = 0;
    bool have_last_position_ = false;
    vec2 last_position_;
};

}  // namespace engine
