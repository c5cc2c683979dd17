/*
 * Checks loaded prefabs for the parts that bows, arrows, swords and units look up while running,
 * and reports what is missing as errors on the asset. Each checker loads its prefab by path, opens
 * a load context on the matching file and tests the object tree. Shape resolvers do part of the
 * work: they report through a callback that turns their relative paths into paths inside the
 * asset. The registering function at the end ties each checker to an asset path.
 */
#include "weapons/weapons_asset_checks.hpp"

#include <string>
#include <string_view>

#include "contracts/info.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/line.hpp"
#include "engine/render/sprite.hpp"
#include "units/trigger.hpp"
#include "units/unit_shapes.hpp"
#include "weapons/arrow.hpp"
#include "weapons/arrow_shape.hpp"
#include "weapons/meta_pivot.hpp"
#include "weapons/sword.hpp"
#include "weapons/sword_shape.hpp"

namespace game {

namespace {

// Turns an asset path into its file name: "weabons/sword" gives "assets/weabons/sword.json".
std::string file_of(std::string_view path) { return "assets/" + std::string(path) + ".json"; }

// Shape problems as errors of the asset, at their path below `prefix`.
shape_problem told_to(const engine::load_context& ctx, std::string prefix = {}) {
    // The context is captured by reference, so the callback must not outlive it; the prefix is
    // moved in and owned. With the prefix "/children/2", a problem at "/children/0" is reported at
    // "/children/2/children/0".
    return [&ctx, below = std::move(prefix)](const std::string& at, const std::string& m) {
        ctx.error_at(below + at, m);
    };
}

// Where `o` sits below `root` in the asset, as a pointer ("/children/2/children/0").
std::string pointer_in(const engine::object& root, const engine::object& o) {
    std::string path;
    // Climbs from the object to the root, putting each step in front of the path. For child 0 of
    // the root's child 2 it holds "/children/0" first, then "/children/2/children/0". The root
    // itself gives an empty path.
    for (const engine::object* at = &o; at && at != &root; at = at->parent())
        path = "/children/" + std::to_string(at->sibling_index()) + path;
    return path;
}

void check_bow_visual(std::string_view path) {
    auto p = engine::assets::load_prefab(path);
    if (!p) return;
    engine::load_context ctx(file_of(path));
    const engine::object& root = p->root();
    if (!root.get_component<meta_pivot>()) ctx.error("a bow visual needs a meta_pivot on its root");
    if (!root.get_component<engine::rigidbody>())
        ctx.error("a bow visual needs a rigidbody on its root to fall when dropped");
    const engine::line* string = root.get_component_in_children<engine::line>(true);
    if (!string || string->point_count() < 3)
        ctx.error("the first line of a bow visual is its string: three points or more");
    // The visual of a bow kind is named after the kind: "weabons/bow-fire" shoots "fire".
    constexpr std::string_view kinded = "weabons/bow-";
    if (path.starts_with(kinded)) {
        // For "weabons/bow-fire" this leaves "fire". The plain "weabons/bow" lacks the dash, so it
        // names no kind and skips the lookup.
        std::string_view kind = path.substr(kinded.size());
        if (!info::i().ability(kind).known)
            ctx.error("unknown ability \"" + std::string(kind) + "\": not listed in info abCons");
    }
}

void check_arrow(std::string_view path) {
    auto p = engine::assets::load_prefab(path);
    if (!p) return;
    engine::load_context ctx(file_of(path));
    const engine::object& root = p->root();
    const arrow* a = root.get_component<arrow>();
    if (!a) ctx.error("the arrow needs an arrow component on its root");
    if (!root.get_component<meta_pivot>()) ctx.error("the arrow needs a meta_pivot on its root");
    const arrow_shape shape = resolve_arrow_shape(root, told_to(ctx));
    // The head part is dereferenced below, so the remaining checks cannot run without it.
    if (!shape.head_part) return;
    // Effects are found by ability name, so each ability not marked triple needs a child with
    // exactly that name. An arrow with no effects object skips this loop.
    if (const engine::object* effects = shape.effects)
        for (const auto& [name, ab] : info::i().abilities)
            if (!ab.triple && !effects->find_child(name))
                ctx.error_at("/children/1/children/0",
                             "no effect for the ability \"" + name + "\"");
    const engine::object& head = *shape.head_part;
    // One trigger collider on an object named "head" is enough, wherever it sits under the root;
    // other colliders there may be solid.
    bool tip = false;
    for (const auto* c : root.get_components_in_children<engine::collider>(true))
        if (c->owner().name() == "head") tip = tip || c->is_trigger();
    if (!tip) ctx.error("the arrow needs a trigger collider on an object named \"head\"");
    const trigger* t = head.get_component<trigger>();
    if (!t || t->reciever.get() != a)
        ctx.error_at("/children/1", "the head part needs a trigger that reports to the arrow");
}

void check_sword(std::string_view path) {
    auto p = engine::assets::load_prefab(path);
    if (!p) return;
    engine::load_context ctx(file_of(path));
    // The returned shape is dropped, since only the problems reported along the way matter here.
    resolve_sword_shape(p->root(), told_to(ctx));
}

// Every unit by the kinds it is of; a sword's blade preset in the unit's own asset is checked
// here, the shared blade as "weabons/sword".
void check_unit(std::string_view path) {
    auto p = engine::assets::load_prefab(path);
    if (!p) return;
    engine::load_context ctx(file_of(path));
    const engine::object& root = p->root();
    check_unit_shapes(root, told_to(ctx));
    // A unit without a sword, or whose sword has no blade preset, has nothing more to check. The
    // blade may sit deep in the unit, so its own path goes in front of each problem.
    if (const sword* s = root.get_component<sword>())
        if (const engine::object* blade = s->created.get())
            resolve_sword_shape(*blade, told_to(ctx, pointer_in(root, *blade)));
}

}  // namespace

void register_weapons_asset_checks() {
    engine::assets::add_checker("weabons/bow", check_bow_visual);
    engine::assets::add_checker("weabons/arrow", check_arrow);
    engine::assets::add_checker("weabons/sword", check_sword);
    engine::assets::add_checker("units/", check_unit, "parts");
}

}  // namespace game
