// A component kind that reaches component through a virtual base: the lookups by kind
// remember where a kind sits in each type, which a virtual base would move, so adding one
// must not compile.
#include "engine/core/object.hpp"

namespace {
struct shared_base : virtual engine::behaviour {};
}  // namespace

void virtual_component_kind_probe(engine::object& o) { o.add_component<shared_base>(); }
