/*
 * Waits, fades sprites toward transparent, then destroys the listed objects. CreateSimple() only
 * fills in the component; nothing happens until activate() starts the routine, and later calls to
 * it change nothing. hurry() cuts short a wait still running.
 */
#include "units/fading.hpp"

#include "contracts/perom.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/clock.hpp"

namespace game {

namespace {
void destroy_all(const std::vector<engine::handle<engine::object>>& list) {
    // An object can be listed twice, by CreateSimple() and by activate(true), hence the check for
    // one already destroyed.
    for (const auto& h : list)
        if (engine::object* o = h.get(); o && !o->destroyed()) o->owner_scene().destroy(*o);
}
}  // namespace

fading& fading::CreateSimple(engine::object& target, float offest, float time) {
    fading& f = target.add_component<fading>();
    f.m_destroy_afterFinish.emplace_back(&target);
    f.m_time_offest = offest;
    f.m_time = time;
    return f;
}

fading& fading::activate(bool destroy_after, const std::vector<engine::sprite*>& prepared) {
    if (o_active) return *this;
    o_active = true;
    if (!prepared.empty()) {
        renderers.clear();
        for (engine::sprite* s : prepared) renderers.emplace_back(s);
    }
    if (destroy_after) m_destroy_afterFinish.emplace_back(&owner());
    start_routine(fade());
    return *this;
}

void fading::on_create() {
    if (!m_autoActive) return;
    // Set before activate(), because the routine reads it to scale or skip the fade.
    follows_quality_ = true;
    activate(false, {});
}

void fading::hurry() {
    if (!waiting_) return;
    waiting_ = false;
    // The waiting routine must go first, or it would wake later and fade a second time.
    stop_all_routines();
    m_time_offest = 0;
    start_routine(fade());
}

engine::routine fading::fade() {
    if (m_time_offest > 0) {
        waiting_ = true;
        co_await engine::seconds(m_time_offest);
        waiting_ = false;
    }
    destroy_all(m_destroy_afterOffest);
    // Collected after the wait, so these are the sprites present when the fade begins.
    if (renderers.empty())
        for (engine::sprite* s : owner().get_components_in_children<engine::sprite>())
            renderers.emplace_back(s);
    float length = follows_quality_ ? m_time * perom::die_lasting_factor() : m_time;
    if ((!follows_quality_ || perom::enable_fading()) && length > 0) {
        // Each sprite fades from its own opacity, so a see-through shadow does not flash
        // opaque before it goes.
        std::vector<float> start;
        // A lost sprite still gets an entry, keeping start[i] matched to renderers[i].
        for (const auto& h : renderers) start.push_back(h ? h->color.a : 0);
        for (double t = 0; t <= length; t += engine::time::delta()) {
            // Halfway through, a sprite that began at 0.6 stands at 0.3.
            float k = 1 - static_cast<float>(t) / length;
            for (std::size_t i = 0; i < renderers.size(); ++i)
                if (engine::sprite* s = renderers[i].get()) s->color.a = start[i] * k;
            co_await engine::next_frame();
        }
    }
    destroy_all(m_destroy_afterFinish);
}

}  // namespace game
