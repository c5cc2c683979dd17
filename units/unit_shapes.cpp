/*
 * Turns the child objects of a unit's prefab into structs of plain, non-owning pointers, mostly by
 * child position and in a few places by name. What is missing stays null and is told to the
 * problem callback with a path to the place; only a missing body or frame ends a search early.
 * check_unit_shapes runs the same functions for their messages alone and drops the structs.
 */
#include "units/unit_shapes.hpp"

#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/render/line.hpp"
#include "units/castle.hpp"
#include "units/catapult.hpp"
#include "units/man.hpp"
#include "units/miner.hpp"

namespace game {

namespace {

// The shape structs repeat these counts, and their arrays are indexed by the units' own part
// numbers, so a part added on one side alone must stop the build.
static_assert(man_shape::part_count == man::part_count);
static_assert(catapult_shape::part_count == catapult::part_count);

void tell(const shape_problem& problem, const std::string& path, const std::string& message) {
    // The callback may be empty, as it is by default; the shape is then resolved without a word.
    if (problem) problem(path, message);
}

std::string child_path(const std::string& parent, int index) {
    // Paths nest: parent "/children/0" and index 2 give "/children/0/children/2".
    return parent + "/children/" + std::to_string(index);
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Looks at direct children only and returns the first match, or -1.
int index_of_child(const engine::object& parent, std::string_view name) {
    for (int k = 0; k < parent.child_count(); ++k)
        if (parent.child(k)->name() == name) return k;
    return -1;
}

// The order is the rule being checked: name k belongs at child k.
constexpr std::array<std::string_view, 6> main_parts{"head", "body", "arm1",
                                                     "arm2", "leg1", "leg2"};

// The six main parts are found by place; their names say whether the places are right (the
// arrow knows a head shot by the name "head"). A missing part is told once, by name, rather
// than as every part after it being one place off.
void check_main_parts(const engine::object& body, const shape_problem& problem) {
    const std::string at = "/children/0";
    bool missing = false;
    for (std::size_t k = 0; k < main_parts.size(); ++k)
        if (index_of_child(body, main_parts[k]) < 0) {
            missing = true;
            tell(problem, at,
                 "no " + quoted(main_parts[k]) +
                     " part: the stickman's body needs the head, "
                     "body, arm1, arm2, leg1 and leg2 as children 0 to 5");
        }
    if (missing) return;
    for (std::size_t k = 0; k < main_parts.size(); ++k) {
        // Cannot be -1, as the first pass returned if any name was absent. With arm1 and arm2
        // swapped, two messages come out, one for child 3 and one for child 2.
        int found = index_of_child(body, main_parts[k]);
        if (found != static_cast<int>(k))
            tell(problem, child_path(at, found),
                 quoted(main_parts[k]) + " must be child " + std::to_string(k) + " of the body");
    }
}

}  // namespace

man_shape resolve_man_shape(const engine::object& man_object, const shape_problem& problem) {
    man_shape s;
    s.root = man_object.child(0);
    if (!s.root) {
        tell(problem, "", "a stickman needs its body as child 0");
        return s;
    }
    // Only reports. The parts below are taken by position even when their names are wrong.
    check_main_parts(*s.root, problem);
    auto set = [&](part_name p, engine::object* o) { s.parts[static_cast<std::size_t>(p)] = o; };
    auto get = [&](part_name p) { return s.parts[static_cast<std::size_t>(p)]; };
    // Passes null through, so a missing arm leaves its lower half and hand null as well. The slots
    // must be filled from the body outwards, because each step reads the one set before it.
    auto second_child = [](engine::object* o) { return o ? o->child(1) : nullptr; };
    // The values of these six part names double as child positions in the body.
    for (part_name p : {part_name::head, part_name::body, part_name::arm1, part_name::arm2,
                        part_name::leg1, part_name::leg2})
        set(p, s.root->child(static_cast<int>(p)));
    set(part_name::armsad1, second_child(get(part_name::arm1)));
    set(part_name::armsad2, second_child(get(part_name::arm2)));
    set(part_name::legsad1, second_child(get(part_name::leg1)));
    set(part_name::legsad2, second_child(get(part_name::leg2)));
    set(part_name::hand1, second_child(get(part_name::armsad1)));
    set(part_name::hand2, second_child(get(part_name::armsad2)));
    // Wings are optional: a child 1 with another name leaves the slot null and is not reported.
    if (engine::object* wings = second_child(get(part_name::body));
        wings && wings->name() == "jnah")
        set(part_name::jnah, wings);
    // The flags follow the name of the object found, not the slot it is in; empty slots keep
    // false.
    for (std::size_t k = 0; k < s.parts.size(); ++k)
        if (const engine::object* p = s.parts[k]) {
            s.drawn_only[k] = p->name() == "hand";
            s.lower_half[k] = p->name() == "sad";
        }
    return s;
}

miner_shape resolve_miner_shape(const engine::object& miner_object, const shape_problem& problem) {
    miner_shape s;
    // A missing body is not told here, since resolve_man_shape reports it for the same object, a
    // miner being a stickman too.
    s.body = miner_object.child(0);
    s.ground_effect = miner_object.child(2);
    if (!s.ground_effect) tell(problem, "", "a miner needs its trail of earth as child 2");
    return s;
}

castle_shape resolve_castle_shape(const engine::object& castle_object,
                                  const shape_problem& problem) {
    castle_shape s;
    s.bricks = castle_object.get_components_in_children<meta_castle_brick>();
    if (s.bricks.empty())
        tell(problem, "", "a castle needs bricks (meta_castle_brick) to fall as it is damaged");
    return s;
}

catapult_shape resolve_catapult_shape(const engine::object& catapult_object,
                                      const shape_problem& problem) {
    catapult_shape s;
    const engine::object* frame = catapult_object.child(0);
    if (!frame) {
        tell(problem, "", "a catapult needs its frame as child 0");
        return s;
    }
    const std::string at = "/children/0";
    // Slots past the last child become null: with seven children, slots 7 and 8 stay empty.
    for (int i = 0; i < catapult_shape::part_count; ++i)
        s.parts[static_cast<std::size_t>(i)] = frame->child(i);
    // One message covers all the missing parts. Only the number of children is checked, not their
    // names or order.
    if (frame->child_count() < catapult_shape::part_count)
        tell(problem, at,
             "the frame needs wheel1, wheel2, spoon, upper, bakr, Base, major, minor and the "
             "rope's line as children 0 to 8");
    // Details are looked for only in parts that exist, so an absent part does not bring further
    // messages about what it should hold.
    if (const engine::object* l = s.parts[catapult::line]) {
        s.rope = l->get_component<engine::line>();
        if (!s.rope) tell(problem, child_path(at, catapult::line), "the rope part needs a line");
    }
    if (const engine::object* spoon = s.parts[catapult::spoon]) {
        // The seat goes by position, the rope's ends by name, so reordering the spoon's children
        // can lose the seat but not "con1".
        s.seat = spoon->child(4);
        s.rope_start = spoon->find_child("con1");
        if (!s.seat)
            tell(problem, child_path(at, catapult::spoon), "the spoon needs a seat as child 4");
        if (!s.rope_start)
            tell(problem, child_path(at, catapult::spoon),
                 "the spoon needs a \"con1\" for the rope");
    }
    if (const engine::object* base = s.parts[catapult::Base]) {
        s.rope_end = base->find_child("con2");
        if (!s.rope_end)
            tell(problem, child_path(at, catapult::Base), "the base needs a \"con2\" for the rope");
    }
    return s;
}

// Separate tests, not a chain of else, because one object can be of several kinds: a miner is
// checked both as a stickman and as a miner.
void check_unit_shapes(const engine::object& root, const shape_problem& problem) {
    if (root.get_component<man>()) resolve_man_shape(root, problem);
    if (root.get_component<miner>()) resolve_miner_shape(root, problem);
    if (root.get_component<castle>()) resolve_castle_shape(root, problem);
    if (root.get_component<catapult>()) resolve_catapult_shape(root, problem);
}

}  // namespace game
