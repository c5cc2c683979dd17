#pragma once
// A unit with fighting numbers (speed, damage, range, reload timing, throw force) and the
// multiplicative factors on them that freezing, shields and the special variants change.

#include <array>

#include "units/unit.hpp"

namespace game {

class unit_with_props : public unit {
public:
    static constexpr int prop_count = static_cast<int>(unit_prop::count);

    float speed = 6;
    float damage = 1;
    float range = 0.5f;
    float reload = 1.2f;
    float attack_offset = 0.5f;
    float first_attack = 0.8f;
    float shoot_force = 30;
    float reload_effacti = 0.05f;
    std::array<float, prop_count> factors;
    std::array<float, prop_count> originFactors;

    unit_with_props();

    // Writing through the indexer is set_factor; indices past the table read 1 and ignore
    // writes.
    class factor_ref {
    public:
        factor_ref(unit_with_props& u, int p) : u_(u), p_(p) {}
        operator float() const { return u_.factor_at(p_); }
        factor_ref& operator=(float value) {
            if (p_ >= 0 && p_ < prop_count) u_.set_factor(p_, value);
            return *this;
        }

    private:
        unit_with_props& u_;
        int p_;
    };
    factor_ref operator[](int p) { return {*this, p}; }
    factor_ref operator[](unit_prop p) { return {*this, static_cast<int>(p)}; }
    float operator[](int p) const { return factor_at(p); }
    float operator[](unit_prop p) const { return factor_at(static_cast<int>(p)); }

    float healthFactor() const override { return factor_at(static_cast<int>(unit_prop::health)); }
    void set_factor_orange(int p, float f) override;
    void set_factor(int p, float value) override;
    using unit::set_factor;
    void myStart() override;

    float* attack_range() override { return &range; }

    void on_create() override;

private:
    float factor_at(int p) const { return p >= 0 && p < prop_count ? factors[p] : 1; }
};

}  // namespace game
