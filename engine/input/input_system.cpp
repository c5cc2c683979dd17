/*
 * Gathers each frame's input into one event list, applies it to the touch record and then lets the
 * router claim touches. Scripted events come first in the list and SDL's follow, so both sources
 * pass through the same begin_frame. SDL's finger numbers are mapped to small ids kept in the
 * engine context: a press assigns an id, a motion looks it up and a release removes it. Building
 * an input_system clears the record, that map and the router's captures together.
 */
#include "engine/input/input_system.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <map>

#include "engine/core/context.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/touch_router.hpp"
#include "engine/log/log.hpp"
#include "engine/render/screen.hpp"

namespace engine {
namespace {

using input::detail::event;

// SDL names fingers with large numbers and the mouse apart; the game sees small ids.
struct fingers {
    // Holds only the SDL fingers now down, with the mouse's left button among them under
    // mouse_key.
    std::map<std::int64_t, int> ids;
};
std::map<std::int64_t, int>& finger_ids() { return context::current().part<fingers>().ids; }
constexpr std::int64_t mouse_key = -1;

// Gives a known key its id, otherwise the lowest free one. The record must be checked for scripted
// fingers and those that ended last frame, and the map for presses polled just now but not yet
// applied. With ids 0 and 2 taken, a new key gets 1.
int id_for(std::int64_t key) {
    auto& ids = finger_ids();
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    for (int id = 0;; ++id) {
        bool taken = input::detail::id_in_use(id);
        for (auto& [k, v] : ids) taken = taken || v == id;
        if (!taken) return ids[key] = id;
    }
}

// Returns -1 for a key with no press on record, so callers send no up event for it.
int release_id(std::int64_t key) {
    auto& ids = finger_ids();
    auto it = ids.find(key);
    if (it == ids.end()) return -1;
    int id = it->second;
    ids.erase(it);
    return id;
}

// Window coordinates to screen pixels (y up), allowing for high-DPI drawable sizes.
vec2 from_window(Uint32 window_id, int x, int y) {
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(window_id)) SDL_GetWindowSize(win, &w, &h);
    vec2 px = screen::size();
    // With a window 800 wide and a screen of 1600 pixels, sx is 2 and x = 100 becomes 200. If the
    // window is not found, w and h stay 0 and the scale is 1.
    float sx = w > 0 ? px.x / static_cast<float>(w) : 1,
          sy = h > 0 ? px.y / static_cast<float>(h) : 1;
    return {static_cast<float>(x) * sx, px.y - static_cast<float>(y) * sy};
}

vec2 from_normalised(float x, float y) {
    vec2 px = screen::size();
    // SDL's normalised y runs down from the top, so y = 0.25 on a screen 1000 pixels high becomes
    // 750.
    return {x * px.x, (1 - y) * px.y};
}

event touch_event(event::kind k, int id, vec2 p) {
    event e;
    e.type = k;
    e.finger = id;
    e.position = p;
    return e;
}

// Turns what SDL has queued into input events; returns false once asked to quit.
bool poll_sdl(std::vector<event>& out) {
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    event f;
                    f.type = event::kind::focus;
                    f.on = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    out.push_back(f);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND: {
                event f;
                f.type = event::kind::focus;
                f.on = e.type == SDL_APP_DIDENTERFOREGROUND;
                out.push_back(f);
                break;
            }
            case SDL_APP_TERMINATING:
                quit = true;
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, so holding the key down reports back once.
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE)) {
                    event b;
                    b.type = event::kind::back;
                    out.push_back(b);
                }
                break;
            case SDL_MOUSEMOTION: {
                vec2 p = from_window(e.motion.windowID, e.motion.x, e.motion.y);
                event m;
                m.type = event::kind::mouse_move;
                m.position = p;
                out.push_back(m);
                // Touches already arrive as finger events; SDL's mouse copies of them are not
                // a second finger.
                if (e.motion.which != SDL_TOUCH_MOUSEID && finger_ids().count(mouse_key))
                    out.push_back(touch_event(event::kind::move, id_for(mouse_key), p));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                vec2 p = from_window(e.button.windowID, e.button.x, e.button.y);
                // Any other button becomes -1: it still updates the mouse position in begin_frame
                // but presses nothing.
                int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                             : e.button.button == SDL_BUTTON_MIDDLE ? 1
                             : e.button.button == SDL_BUTTON_RIGHT  ? 2
                                                                    : -1;
                event m;
                m.type = event::kind::mouse_button;
                m.position = p;
                m.button = button;
                m.on = down;
                out.push_back(m);
                // The mouse event above is sent even for a touch's copy, so code that reads only
                // the mouse sees the tap; just the extra finger is held back.
                if (button != 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
                if (down) {
                    out.push_back(touch_event(event::kind::down, id_for(mouse_key), p));
                } else if (int id = release_id(mouse_key); id >= 0) {
                    out.push_back(touch_event(event::kind::up, id, p));
                }
                break;
            }
            case SDL_FINGERDOWN:
                out.push_back(touch_event(event::kind::down, id_for(e.tfinger.fingerId),
                                          from_normalised(e.tfinger.x, e.tfinger.y)));
                break;
            case SDL_FINGERMOTION:
                // id_for would make up an id for an unknown finger, so motion without a press has
                // to be stopped here.
                if (finger_ids().count(e.tfinger.fingerId))
                    out.push_back(touch_event(event::kind::move, id_for(e.tfinger.fingerId),
                                              from_normalised(e.tfinger.x, e.tfinger.y)));
                break;
            case SDL_FINGERUP:
                // The id leaves the map before the up is applied. If a new finger takes the same
                // id within this poll, begin_frame holds its down until the next frame.
                if (int id = release_id(e.tfinger.fingerId); id >= 0)
                    out.push_back(touch_event(event::kind::up, id,
                                              from_normalised(e.tfinger.x, e.tfinger.y)));
                break;
            default:
                break;
        }
    }
    // A quit does not cut the loop short: the queue is drained and its events still apply this
    // frame.
    return !quit;
}

}  // namespace

input_system::input_system(input_source source) : source_(source) {
    input::detail::reset();
    // The ids must go along with the record they point into, or an old key would keep a number the
    // fresh record knows nothing of.
    finger_ids().clear();
    if (touch_router* r = input::router()) r->reset();
    if (source_ == input_source::sdl) {
        // Set only on success, so that the destructor gives back just what was started; SDL counts
        // subsystem starts and stops.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
            sdl_started_ = true;
        else
            log::error(std::string("SDL events cannot start: ") + SDL_GetError());
    }
}

input_system::~input_system() {
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void input_system::frame_begin(scene& s) {
    std::vector<event> events = input::detail::take_script();
    touch_router* router = input::router();
    float scale = router ? router->canvas_scale(s) : 0;
    // Covers both no router and a router that reports no canvas. At a scale of 2, a canvas
    // position of (100, 50) becomes (200, 100).
    if (scale <= 0) scale = screen::canvas_scale();
    for (auto& e : events)
        if (e.canvas) {
            e.position = e.position * scale;
            e.canvas = false;
        }
    // Script mode never polls SDL, and quit_ stays set once a quit has been seen.
    if (sdl_started_ && !poll_sdl(events)) quit_ = true;
    input::detail::begin_frame(std::move(events), &s);
    // Routing comes after the events are applied, so the router sees this frame's touches. It is
    // handed the record itself, and the over_ui marks it sets last as long as the touch, since
    // begin_frame does not clear them.
    if (router) router->route(s, input::detail::record());
}

}  // namespace engine
