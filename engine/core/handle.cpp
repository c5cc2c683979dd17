#include "engine/core/handle.hpp"

#include "engine/core/component.hpp"
#include "engine/core/context.hpp"
#include "engine/core/object.hpp"

namespace engine::detail {

slot_table& slot_table::get() { return context::current().part<slot_table>(); }

slot_id slot_table::issue(void* target) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return {index, slots_[index].generation};
}

void slot_table::release(slot_id id, const void* target) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    slot& s = slots_[id.index];
    if (s.generation != id.generation) return;
    // Another context's slot of the same number: letting it go would empty the handles of
    // whatever holds it there.
    if (!ARROWKEEP_CHECK(s.target == target,
                         "an object or component is let go of in a context other than its own"))
        return;
    s.target = nullptr;
    ++s.generation;
    free_.push_back(id.index);
}

}  // namespace engine::detail
