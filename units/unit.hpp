#pragma once
// The base of everything that can be hit and killed in a level: the guard, every enemy, the
// castle, machines and shields. It owns health and its bar, the damage rule, the death
// sequence, the unit's boxes, the colour layers spells tint it with and the units embedded
// in it.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/bounds.hpp"
#include "contracts/config_records.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/time/routine.hpp"
#include "units/damage_markers.hpp"

namespace engine {
class sprite;
}  // namespace engine

namespace game {

class clip_player;
class spellTrigger;
class enemy_controller;
struct bowConfig;

enum class space_layer : int { ground = 0, fly = 1 };

class unit : public unit_contract {
public:
    static constexpr int SPELL_fire = 0;
    static constexpr int SPELL_freeze = 1;
    static constexpr int SPELL_light = 2;
    static constexpr int SPELL_poison = 3;
    static const std::array<const char*, 4> spellNames;

    // Authored.
    float max_health = 2;
    std::string bounds_header = "zero";
    game::space_layer space_Layer = game::space_layer::ground;
    std::vector<std::string> kill_audio;
    // What the unit's weapon made and holds (a spear, a rock, the nocked arrow).
    engine::handle<engine::object> weabon_created_object;

    // Run time.
    float current_health = 1;
    bool is_killed = false;
    engine::handle<engine::object> bar;
    engine::handle<engine::sprite> bar_move, bar_static, bar_effect;
    engine::handle<game::clip_player> clip_player;
    std::string life_state;
    bool wasLastHeadShot = false;
    std::array<float, 4> _spells{0, 0, 0, 0};
    std::array<engine::handle<engine::object>, 4> _spellEffects;
    std::vector<std::shared_ptr<spellTrigger>> spellTriggers;
    // The shown effect of each spell trigger name, made on first use and kept for life.
    std::map<std::string, engine::handle<engine::object>> shownEffects;
    std::vector<engine::color> coloringLayers;
    // Who owns each colouring layer (0: nobody in particular), kept beside the colours.
    std::vector<std::uint64_t> coloringOwners;
    std::vector<engine::handle<engine::sprite>> shapeSpriteRends;
    std::vector<engine::color> shapeSpriteRendsDefaultColors;
    std::vector<engine::handle<unit>> embed;
    // The guard's selected bow configuration; the player set-up fills it in.
    std::shared_ptr<bowConfig> subPlayerBowConfig;
    mutable std::optional<game::bounds> _sub_local_bounds;
    std::optional<ultraUnitProp> ultra;
    engine::handle<engine::behaviour> _em;

    // Share of health lost to spells, for telling spell kills from arrow kills.
    float healthLostToSpells = 0;

    // Overridable rules, in the order the kinds below override them.
    virtual bool is_force_mele() const override { return false; }
    virtual float healthFactor() const { return 1; }
    virtual float get_factor_orange(int p) const;
    virtual void set_factor_orange(int p, float f);
    virtual void set_factor(int p, float value);
    virtual void onEmbedorKilled() {}
    virtual void update_health_bar(float v);
    virtual void change_health(float h);
    virtual void kill();
    virtual void take_damage(float damage);
    virtual void myStart() {}
    virtual void spelling2();

    void set_factor(unit_prop p, float value) { set_factor(static_cast<int>(p), value); }

    // World bounds; zero once killed or when the object is gone.
    game::bounds bounds() const;
    // The bounds-table box of bounds_header, cached; writing replaces the cache.
    game::bounds local_bounds() const;
    void local_bounds(const game::bounds& b);
    // bounds() narrowed by the table entry's distance_clif.
    game::bounds distance_bounds() const override;
    // Centre of bounds() minus the object's position.
    engine::vec3 diff() const;
    bool is_bounds_disabled() const { return false; }
    // The enemy controller on the unit's object, looked up once.
    template <class C = enemy_controller>
    C* em() {
        if (!_em) _em = engine::handle<engine::behaviour>(owner().get_component<C>());
        return static_cast<C*>(_em.get());
    }
    void updateColors();
    // Colouring layers that an owner adds, rewrites and removes as its own, whatever other
    // layers come and go around it. Adding returns the layer's position at that moment.
    int addColoringLayer(std::uint64_t owner, engine::color c);
    void setColoringLayer(std::uint64_t owner, engine::color c);
    void removeColoringLayer(std::uint64_t owner);

    // Hands a trigger to the unit; it begins at the unit's next spell step.
    void startSpell(std::shared_ptr<spellTrigger> st);

    // The unit contract of the level flow.
    bool killed() const override { return is_killed; }
    float health() const override { return current_health; }
    game::bounds world_bounds() const override { return bounds(); }
    int space_layer() const override { return static_cast<int>(space_Layer); }
    void set_ultra(std::optional<ultraUnitProp> u) override { ultra = std::move(u); }
    bool was_last_head_shot() const override { return wasLastHeadShot; }

    // Kinds that override these call the base first.
    void on_create() override;
    void on_fixed_update() override;
    void on_destroy() override;

private:
    void adopt_layer();
    engine::routine start_later();
    const bounds_mini* table_entry() const;

    bool dying_ = false;  // kill has begun; its listeners may call kill again
    mutable bool missing_reported_ = false;
};

}  // namespace game
