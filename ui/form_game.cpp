/*
 * Publishes the screen through a shared handle while it lives, and binds the reload indicator's
 * animator.
 */
#include "ui/form_game.hpp"

#include "engine/anim/anim_controller.hpp"

namespace game {

void form_game::init() {
    local() = engine::handle<form_game>(this);
    if (engine::object* o = owner().find_child("loadingProgress"))
        loadingProgress = engine::handle<engine::anim_controller>(
            o->get_component_in_children<engine::anim_controller>(true));
}

void form_game::on_destroy() {
    // Clears the handle only if it still points here, so another instance's registration survives.
    if (local().get() == this) local() = {};
    form::on_destroy();
}

}  // namespace game
