// The books of bodies out of Box2D's pair search held to the bodies' own marks.

#include "engine/log/check.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {

// Recounts both totals from the marks, so code that changes shed or away_unreached must adjust the
// matching counter in the same go. It may run only while no body is being parked.
void pair_search_books::check(const std::vector<rigidbody*>& bodies) const {
    int falls = 0, unreached = 0;
    for (const rigidbody* rb : bodies) {
        if (!rb) continue;
        const body_marks& m = rb->marks();
        // A body away for want of reach is marked shed as well, but counts in one total only: of
        // three shed bodies with one away_unreached, falls is 2 and unreached is 1.
        if (m.shed) ++(m.away_unreached ? unreached : falls);
        ARROWKEEP_CHECK(!m.away_unreached || m.shed, "a body away for want of reach is shed");
        ARROWKEEP_CHECK(!m.away_unreached || rb->kind() != body_type::dynamic,
                        "only a body that is not dynamic is away for want of reach");
        ARROWKEEP_CHECK(!m.parked || m.parks_when_asleep, "only a body that parks is parked");
        ARROWKEEP_CHECK(!m.parked || !m.shed, "a parked body keeps its shapes");
    }
    ARROWKEEP_CHECK(falls == shed_count, "shed_count counts the falling bodies with shapes away");
    ARROWKEEP_CHECK(unreached == unreached_count,
                    "unreached_count counts the watched bodies with shapes away");
    for (const parked_contact& c : parked_contacts)
        ARROWKEEP_CHECK(c.body && c.body->marks().parked, "a parked contact's body is parked");
    ARROWKEEP_CHECK(parking == nullptr, "no body is parking between steps");
}

}  // namespace engine::physics_detail
