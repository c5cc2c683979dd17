/*
 * Holds one engine context's touches, mouse buttons, back key and queued script events, and
 * answers the game's queries straight from that record. The script functions only append to a
 * queue, so a scripted event has no effect until take_script has emptied the queue and begin_frame
 * has been given the list. begin_frame first ages last frame's record, then applies the events in
 * order, holding back those of a finger that has already gone up. It reads positions as screen
 * pixels, so canvas positions must be converted before the call.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <set>

#include "engine/core/context.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/touch_router.hpp"

namespace engine::input {
namespace {

struct state {
    std::vector<touch> touches;
    // script waits for take_script; deferred holds events that begin_frame put off, which go ahead
    // of the next frame's own.
    std::vector<detail::event> script, deferred;
    vec2 mouse;
    // held lasts across frames, while pressed and released are cleared at each begin_frame. A
    // click within one frame leaves both of them set and held false.
    bool held[3] = {}, pressed[3] = {}, released[3] = {};
    bool back = false;
    std::uint64_t frames = 0;
};

// The touch record and the script of the engine context.
state& get() { return context::current().part<state>(); }

// Kept apart from the state, which a new input system starts afresh.
struct routing {
    touch_router* router = nullptr;
};

// A finger that ended this frame is still found, since its record stays until the next
// begin_frame. The pointer goes stale once the vector grows or is erased from.
touch* find_mutable(int id) {
    for (auto& t : get().touches)
        if (t.id == id) return &t;
    return nullptr;
}

void set_mouse_button(int b, bool on) {
    // Buttons other than the three arrive here as -1 and are dropped.
    if (b < 0 || b > 2) return;
    state& s = get();
    // Only a change of state counts as a press, so a second down while the button is held sets
    // nothing new.
    if (on && !s.held[b]) s.pressed[b] = true;
    if (!on && s.held[b]) s.released[b] = true;
    s.held[b] = on;
}

void push(detail::event::kind k, vec2 p, int finger, bool canvas) {
    detail::event e;
    e.type = k;
    e.position = p;
    e.finger = finger;
    e.canvas = canvas;
    e.mirror_mouse = finger == 0;
    detail::push_script(e);
}

}  // namespace

void set_router(touch_router* r) { context::current().part<routing>().router = r; }
touch_router* router() { return context::current().part<routing>().router; }

int touch_count() { return static_cast<int>(get().touches.size()); }
// at() throws for an index out of range; a negative one becomes a huge unsigned value and throws
// too.
const touch& get_touch(int index) { return get().touches.at(static_cast<std::size_t>(index)); }
const std::vector<touch>& touches() { return get().touches; }
const touch* find_touch(int id) { return find_mutable(id); }

std::vector<touch> game_touches() {
    std::vector<touch> out;
    for (const auto& t : get().touches)
        if (!t.over_ui) out.push_back(t);
    return out;
}

vec2 mouse_position() { return get().mouse; }
bool mouse_held(int b) { return b >= 0 && b < 3 && get().held[b]; }
bool mouse_pressed(int b) { return b >= 0 && b < 3 && get().pressed[b]; }
bool mouse_released(int b) { return b >= 0 && b < 3 && get().released[b]; }
bool back_pressed() { return get().back; }
std::uint64_t frame() { return get().frames; }

namespace script {
using kind = detail::event::kind;
void touch_down(vec2 p, int finger) { push(kind::down, p, finger, false); }
void touch_move(vec2 p, int finger) { push(kind::move, p, finger, false); }
void touch_up(vec2 p, int finger) { push(kind::up, p, finger, false); }
void touch_down_canvas(vec2 p, int finger) { push(kind::down, p, finger, true); }
void touch_move_canvas(vec2 p, int finger) { push(kind::move, p, finger, true); }
void touch_up_canvas(vec2 p, int finger) { push(kind::up, p, finger, true); }
// The empty position is a filler: begin_frame does not read it for up_here.
void touch_up(int finger) { push(kind::up_here, {}, finger, false); }
void focus(bool focused) {
    detail::event e;
    e.type = kind::focus;
    e.on = focused;
    detail::push_script(e);
}
void back() {
    detail::event e;
    e.type = kind::back;
    detail::push_script(e);
}
int pending() { return static_cast<int>(get().script.size()); }
// Events already put off into deferred are not dropped and still apply next frame.
void clear() { get().script.clear(); }
}  // namespace script

namespace detail {

void push_script(const event& e) { get().script.push_back(e); }

std::vector<event> take_script() {
    std::vector<event> out;
    out.swap(get().script);
    return out;
}

std::vector<touch>& record() { return get().touches; }

bool id_in_use(int id) { return find_mutable(id) != nullptr; }

// Also drops queued script events and restarts the frame count, so script calls must come after
// the input system is built.
void reset() { get() = state{}; }

void begin_frame(std::vector<event> events, scene* focus_target) {
    state& s = get();
    ++s.frames;
    // Must run before the phases are reset: once set to stationary, an ended touch would no longer
    // count as released and would never leave.
    std::erase_if(s.touches, [](const touch& t) { return t.released(); });
    for (auto& t : s.touches) {
        t.phase = touch_phase::stationary;
        t.delta = {};
        t.pressed_this_frame = false;
    }
    for (int b = 0; b < 3; ++b) s.pressed[b] = s.released[b] = false;
    s.back = false;

    std::vector<event> all;
    // The swap empties s.deferred so that this frame can collect its own. Two taps of finger 0
    // queued together (down, up, down, up) show as one ended touch this frame and another the
    // next.
    all.swap(s.deferred);
    all.insert(all.end(), events.begin(), events.end());
    std::set<int> finished;  // fingers released this frame: their later events wait
    for (const event& e : all) {
        bool is_touch = e.type == event::kind::down || e.type == event::kind::move ||
                        e.type == event::kind::up || e.type == event::kind::up_here;
        if (is_touch && finished.count(e.finger)) {
            s.deferred.push_back(e);
            continue;
        }
        // Looked up afresh for each event, because an earlier push_back may have moved the
        // touches.
        touch* t = is_touch ? find_mutable(e.finger) : nullptr;
        switch (e.type) {
            case event::kind::down:
                // A down for a finger already in the record counts as a move, so an id never
                // appears twice.
                if (t) {
                    t->delta += e.position - t->position;
                    t->position = e.position;
                    if (t->phase == touch_phase::stationary && t->delta.length_squared() > 0)
                        t->phase = touch_phase::moved;
                } else {
                    touch n;
                    n.phase = touch_phase::began;
                    n.position = n.start_position = e.position;
                    n.id = e.finger;
                    n.pressed_this_frame = true;
                    s.touches.push_back(n);
                }
                break;
            case event::kind::move:
                if (t) {
                    // Steps add up over the frame: x going 10 to 13 to 15 gives a delta of 5. The
                    // delta must be taken before position is overwritten.
                    t->delta += e.position - t->position;
                    t->position = e.position;
                    // A touch that began this frame stays began even if it moves, so the press is
                    // not hidden.
                    if (t->phase == touch_phase::stationary && t->delta.length_squared() > 0)
                        t->phase = touch_phase::moved;
                }
                break;
            case event::kind::up:
            case event::kind::up_here:
                if (t) {
                    if (e.type == event::kind::up) {
                        t->delta += e.position - t->position;
                        t->position = e.position;
                    }
                    t->phase = touch_phase::ended;
                    finished.insert(e.finger);
                }
                break;
            case event::kind::focus:
                if (!e.on)
                    for (auto& x : s.touches)
                        if (!x.released()) {
                            // Marking the finger finished keeps its later events this frame from
                            // altering the canceled record.
                            x.phase = touch_phase::canceled;
                            finished.insert(x.id);
                        }
                if (focus_target) focus_target->set_focus(e.on);
                break;
            case event::kind::back:
                s.back = true;
                break;
            case event::kind::mouse_move:
                s.mouse = e.position;
                break;
            case event::kind::mouse_button:
                s.mouse = e.position;
                set_mouse_button(e.button, e.on);
                break;
        }
        // t was looked up before the switch, so it is null for a down that has just added its
        // touch; hence the second test. A move or up for an unknown finger leaves the mouse alone.
        if (e.mirror_mouse && is_touch && (t || e.type == event::kind::down)) {
            if (e.type != event::kind::up_here) s.mouse = e.position;
            if (e.type == event::kind::down) set_mouse_button(0, true);
            if (e.type == event::kind::up || e.type == event::kind::up_here)
                set_mouse_button(0, false);
        }
    }
}

}  // namespace detail
}  // namespace engine::input
