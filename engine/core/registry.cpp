/*
 * Keeps one component_type record per registered name and builds and copies components from it.
 * component_registry::add lands in insert, and create, find and copy_fields work from the stored
 * record. A copy_map has to hold the new objects and components before copy_fields runs, because a
 * handle with no entry there keeps pointing at the original.
 */
#include "engine/core/registry.hpp"

#include "engine/core/context.hpp"
#include "engine/log/log.hpp"

namespace engine {

object* copy_map::find(const object* from) const {
    auto it = objects_.find(from);
    return it == objects_.end() ? nullptr : it->second;
}

component* copy_map::find(const component* from) const {
    auto it = components_.find(from);
    return it == components_.end() ? nullptr : it->second;
}

std::unique_ptr<component> component_type::create() const {
    auto c = make();
    component_access::set_callbacks(*c, callbacks);
    component_access::set_type(*c, this);
    return c;
}

component_registry& component_registry::get() {
    return context::current().part<component_registry>();
}

component_type& component_registry::insert(component_type t) {
    if (auto it = by_name_.find(t.name); it != by_name_.end()) {
        // Registering twice (a test and the game, say) keeps the first registration.
        return *it->second;
    }
    // Each record has its own allocation, so the pointers in both indexes and the builder's
    // reference stay valid as types_ grows.
    types_.push_back(std::make_unique<component_type>(std::move(t)));
    component_type* p = types_.back().get();
    by_name_[p->name] = p;
    // emplace leaves an existing entry alone: a type registered under two names is found by type
    // as the first.
    by_type_.emplace(p->type, p);
    return *p;
}

const component_type* component_registry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const component_type* component_registry::find(const std::type_info& t) const {
    auto it = by_type_.find(std::type_index(t));
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const component_type*> component_registry::all() const {
    std::vector<const component_type*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

void copy_fields(const component& from, component& to, const copy_map& map) {
    const component_type* t = from.type();
    // Without a record nothing is copied, not even the enabled flag.
    if (!t) return;
    // The cast only serves address, which takes a mutable component; copy reads the source through
    // a const pointer.
    auto& src = const_cast<component&>(from);
    for (const auto& f : t->fields) f.copy(f.address(to), f.address(src), map);
    to.set_enabled(from.enabled());
}

}  // namespace engine
