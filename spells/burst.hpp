#pragma once
// Spells that act once, as they appear, and are left to their asset to fade away: the
// freezing burst that wounds and freezes every enemy around it, and the poison cloud that
// poisons every enemy inside it.

#include <any>
#include <string_view>

#include "engine/core/component.hpp"

namespace game {

struct bowConfig;

class freeze : public engine::behaviour {
public:
    float radius = 2;
    float effect_time = 4;
    float damage = 2;

    void config(const bowConfig& bc);

    void on_message(std::string_view name, const std::any& arg) override;
    void on_start() override;
};

class poison : public engine::behaviour {
public:
    float time = 3;
    float damageFactor = 1;
    float radius = 3;

    void config(const bowConfig& bc);
    virtual void explode();

    void on_message(std::string_view name, const std::any& arg) override;
    void on_start() override;
};

}  // namespace game
