#pragma once
// What a clip's "alpha" curve drives. Drawn components (sprites, lines, text) inherit this, so
// animation can fade them without knowing their classes.

namespace engine {

class alpha_target {
public:
    virtual ~alpha_target() = default;
    // The colour's alpha, from 0 to 1.
    virtual void set_alpha(float alpha) = 0;
    virtual float alpha() const = 0;
};

}  // namespace engine
