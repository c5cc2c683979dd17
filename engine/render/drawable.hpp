#pragma once
// The base of everything drawn in the world: a sorting layer by name, an order inside it,
// and a creation number that breaks ties, so later objects draw on top.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class painter;
class scene;

class drawable : public component {
public:
    std::string sorting_layer = "default";
    int order = 0;

    drawable();
    std::uint64_t creation() const { return creation_; }
    // The sorting layer's index in the table (unknown names draw in "default").
    int layer_index() const;

    // Adds this frame's triangles. `view` maps world units to pixels.
    virtual void build(painter& p, const affine& view) = 0;

    void on_enable() override;
    void on_disable() override;

    // Every enabled drawable of a scene, in draw order.
    static std::vector<drawable*> sorted(const scene& s);

private:
    std::uint64_t creation_;
    int live_index_ = -1;
    mutable int cached_index_ = 0;
    mutable unsigned cached_version_ = 0;
    mutable std::string cached_name_;
};

}  // namespace engine
