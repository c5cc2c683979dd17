#include "game/player_control.hpp"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "contracts/item_type.hpp"
#include "contracts/weabon.hpp"
#include "engine/anim/anim_controller.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_joystick.hpp"
#include "game/king.hpp"
#include "units/castle.hpp"
#include "units/man.hpp"
#include "weapons/bow.hpp"

namespace game {
namespace {

void destroy_now(engine::object& o) { o.owner_scene().destroy_now(o); }
void destroy_now(engine::component& c) { c.owner_scene().destroy_now(c); }

castle* current_castle() { return dynamic_cast<castle*>(king::currentCastle().get()); }
man* current_guard() { return dynamic_cast<man*>(king::currentGuard().get()); }

engine::object* create_unit(const std::string& name) {
    std::string path = "units/" + name;
    if (!engine::assets::exists(path)) {
        engine::log::error("no " + path);
        return nullptr;
    }
    auto p = engine::assets::load_prefab(path);
    return p ? &engine::instantiate(*p) : nullptr;
}

void apply_castle(itemType& i) {
    // A castle chosen while one stands (in the market during a level) takes over the share
    // of health the standing one had left; a level start has removed the old one already,
    // so every level begins with a whole castle.
    // The enemies that were after the old castle go after the new one, and the guard
    // moves up onto it.
    std::optional<float> share;
    std::vector<engine::handle<weabon>> besiegers;
    if (castle* old = current_castle()) {
        share = old->current_health;
        for (weabon* w : old->owner_scene().find_all<weabon>())
            if (w->target.get() == old) besiegers.emplace_back(w);
        destroy_now(old->owner());
    }
    king::currentCastle().reset();
    engine::object* o = create_unit(i.name);
    castle* c = o ? o->get_component<castle>() : nullptr;
    if (!c) {
        if (o) destroy_now(*o);
        return;
    }
    king::currentCastle() = c;
    // The lower-left corner of the castle's bounds lands on the lower-left corner of the
    // visible world.
    bounds world = info::world_rect();
    bounds own = c->bounds();
    engine::vec3 corner = world.center - world.extents + own.extents - c->diff();
    o->set_position(engine::vec3{corner.x, corner.y, o->position().z});
    if (!share) return;
    if (*share < c->current_health) c->change_health(*share);
    for (auto& h : besiegers)
        if (weabon* w = h.get()) w->target = engine::handle<unit>(c);
    if (man* guard = current_guard(); guard && !guard->is_killed) {
        engine::vec3 spawn = c->player_spawn_point();
        guard->owner().set_position(engine::vec3{spawn.x, spawn.y, guard->owner().position().z});
    }
}

void apply_weapon(itemType& i);

void apply_guard(itemType& i) {
    castle* c = current_castle();
    if (!c) throw std::runtime_error("never apply guard without castle");
    // A guard chosen while one stands (the paused market) takes up the selected bow at once;
    // at a level start the bow follows as an item of its own.
    bool replacing = false;
    if (man* old = current_guard()) {
        replacing = true;
        destroy_now(old->owner());
    }
    king::currentGuard().reset();
    engine::object* o = create_unit(i.name);
    man* m = o ? o->get_component<man>() : nullptr;
    if (!m) {
        if (o) destroy_now(*o);
        return;
    }
    king::currentGuard() = m;
    engine::vec3 spawn = c->player_spawn_point();
    o->set_position(engine::vec3{spawn.x, spawn.y, o->position().z});
    if (replacing)
        for (auto& it : king::items())
            if (it->group == item_groups::weabon && it->selected) {
                apply_weapon(*it);
                break;
            }
}

std::shared_ptr<bowConfig> config_of(itemType& i) {
    // Shares the catalogue's record, so an upgrade bought later is what the guard reads.
    for (auto& it : king::items())
        if (it.get() == &i) return std::shared_ptr<bowConfig>(it, &it->bowCofig);
    return std::make_shared<bowConfig>(i.bowCofig);
}

void apply_weapon(itemType& i) {
    man* guard = current_guard();
    if (!guard) return;
    if (bow* old = guard->owner().get_component<bow>()) {
        if (engine::object* made = guard->weabon_created_object.get()) destroy_now(*made);
        destroy_now(*old);
    }
    bow& b = guard->owner().add_component<bow>();
    if (i.name == "bow-triple") b.extra = 1;
    // Extra arrows bought: half on each side, an odd one left out at one end, so 0..4 give
    // 1, 2, 3, 2, 5 arrows on a plain bow.
    int extra = i.bowCofig.bowExtra;
    int half = extra / 2;
    int odd = std::abs(2 * half - extra);
    b.extra += std::max(half, odd);
    b.minusExatra += odd;

    guard->subPlayerBowConfig = config_of(i);
    guard->reload = std::max(0.0f, i.bowCofig.newReloadTime);
    if (!guard->ownDamage) guard->ownDamage = guard->damage;
    guard->damage = *guard->ownDamage + i.bowCofig.arrowDamage;

    if (auto dash = i.name.find('-'); dash != std::string::npos) {
        auto end = i.name.find('-', dash + 1);
        b.type =
            i.name.substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
    }
}

// A background item shows the camera's backdrop of the same name and hides the others.
void apply_background(itemType& i) {
    engine::camera* cam = engine::camera::main();
    engine::object* backs = cam ? cam->owner().find_child("#backs") : nullptr;
    // An unknown name returns before the loop, so the backdrop on show stays.
    if (!backs || !backs->find_child(i.name)) {
        engine::log::error("no backdrop " + i.name);
        return;
    }
    for (int k = 0; k < backs->child_count(); ++k)
        backs->child(k)->set_active(backs->child(k)->name() == i.name);
}

}  // namespace

void control::applySession(itemType& i) {
    switch (i.group) {
        case item_groups::castle:
            apply_castle(i);
            break;
        case item_groups::guard:
            apply_guard(i);
            break;
        case item_groups::weabon:
            apply_weapon(i);
            break;
        case item_groups::background:
            apply_background(i);
            break;
        default:
            break;
    }
}

engine::touch control::get_touch() {
    // The finger the aiming joystick holds is the bow's; otherwise the first finger that is
    // not on a button.
    engine::ui_joystick* stick = data::aim_joystick().get();
    const auto& all = engine::input::touches();
    if (stick && stick->finger() >= 0)
        for (const auto& t : all)
            if (t.id == stick->finger()) return t;
    if (stick && stick->released())  // it let go of its finger this frame
        for (const auto& t : all)
            if (t.over_ui && t.phase == engine::touch_phase::ended) return t;
    for (const auto& t : all)
        if (!t.over_ui) return t;
    engine::touch none;
    none.phase = engine::touch_phase::canceled;
    none.position = engine::input::mouse_position();
    return none;
}

void control::control_frame() {
    man* guard = current_guard();
    data::player() = engine::handle<unit_contract>(guard);
    bow* b = guard ? guard->owner().get_component<bow>() : nullptr;
    data::player_weabon() = engine::handle<engine::component>(b);
    if (!b || guard->is_killed) return;

    engine::vec2 aim = data::aim_joystick() ? data::aim_joystick()->deflection() : engine::vec2{};
    float angle = std::atan2(aim.y, aim.x);
    engine::touch t = get_touch();

    engine::anim_controller* progress = data::loading_progress().get();
    if (progress) {
        progress->set_float("progress", b->loading_progress());
        if (b->loading_progress() >= 1) progress->set_trigger("exit");
    }

    if (t.phase == engine::touch_phase::began && !b->loaded() && b->loading_progress() >= 1) {
        b->load();
        if (progress) {
            progress->set_trigger("enter");
            progress->reset_trigger("exit");
        }
    }
    switch (t.phase) {
        case engine::touch_phase::moved:
        case engine::touch_phase::stationary:
            if (b->loaded()) b->when_man_aim(90 + angle * 57.29578f, aim.length());
            break;
        case engine::touch_phase::ended:
            if (b->loaded()) {
                king::totalShootedArrows() += 1;
                b->attack();
            }
            break;
        default:
            break;
    }
}

bool control::is_controled_unit(const man* m) {
    return m && static_cast<const unit_contract*>(m) == data::player().get();
}

player_service& control::service() {
    struct control_service final : player_service {
        // An exception from apply_guard passes through here, so done is returned only when nothing
        // was thrown.
        outcome applySession(itemType& item) override {
            control::applySession(item);
            return outcome::done;
        }
        outcome control() override {
            // The method named control does not hide the class here, because a name before :: is
            // looked up only among namespaces and types.
            control::control_frame();
            return outcome::done;
        }
    };
    static control_service one;
    return one;
}

}  // namespace game
