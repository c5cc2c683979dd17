#include "game/screen_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/context.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace game {

namespace {

// tolower is undefined for negative values, so each byte goes through unsigned char first.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// What one kind of component is to a reader of the screen, worked out once per kind: the
// screen is read many times a second, and asking every component of every object what it
// is, each time, cost more than the reading itself.
struct kind_facts {
    bool text = false;
    bool button = false;
    bool rect = false;
    // The picture field of an icon. The icon kind belongs to the screens, above this layer,
    // so its picture is read as the registered field it is: by its place in the kind's
    // fields, which stays valid when more fields are registered later and the list moves.
    const engine::component_type* icon = nullptr;
    std::size_t picture = 0;
    const std::string* picture_of(engine::component& c) const {
        return static_cast<const std::string*>(icon->fields[picture].address(c));
    }
};

// What the reader has learned of each kind: facts about the run's component registry, kept in
// the engine's context beside it.
struct kind_cache {
    std::unordered_map<const std::type_info*, kind_facts> known;
    kind_facts unknown;  // the answer for a kind not registered yet, asked again next time
};

const kind_facts& facts_of(const engine::component& c) {
    kind_cache& cache = engine::context::current().part<kind_cache>();
    auto& known = cache.known;
    const std::type_info& type = typeid(c);
    if (auto it = known.find(&type); it != known.end()) return it->second;
    kind_facts f;
    f.text = dynamic_cast<const engine::ui_text*>(&c) != nullptr;
    f.button = dynamic_cast<const engine::ui_button*>(&c) != nullptr;
    f.rect = dynamic_cast<const engine::ui_rect*>(&c) != nullptr;
    const engine::component_type* registered = engine::component_registry::get().find(type);
    if (registered && registered->name == "ui_icon")
        if (const engine::field_info* picture = registered->find_field("picture")) {
            f.icon = registered;
            f.picture = static_cast<std::size_t>(picture - registered->fields.data());
        }
    // A kind not registered yet may still be registered as an icon: it is asked again.
    if (!registered) {
        cache.unknown = f;
        return cache.unknown;
    }
    return known.emplace(&type, f).first->second;
}

// The components of one object that the screen shows, as the first of each kind.
struct shown_parts {
    const engine::ui_text* text = nullptr;      // not destroyed
    const engine::ui_button* button = nullptr;  // not destroyed
    const std::string* picture = nullptr;       // of an active icon
};

shown_parts parts_of(const engine::object& o) {
    shown_parts out;
    for (const auto& c : o.components()) {
        const kind_facts& f = facts_of(*c);
        if (f.icon && !out.picture && c->active_and_enabled()) out.picture = f.picture_of(*c);
        if (c->destroyed()) continue;
        if (f.text && !out.text) out.text = engine::component_cast<engine::ui_text>(c.get());
        if (f.button && !out.button)
            out.button = engine::component_cast<engine::ui_button>(c.get());
    }
    return out;
}

// "icons/ui/arrow_right" reads "arrow_right".
std::string picture_of(const shown_parts& parts) {
    if (!parts.picture) return "";
    return parts.picture->substr(parts.picture->rfind('/') + 1);
}

// An icon button carries no text: a player goes by its picture.
std::string picture_name(const engine::object& o) {
    if (std::string name = picture_of(parts_of(o)); !name.empty()) return name;
    for (int i = 0; i < o.child_count(); ++i)
        if (const engine::object* ch = o.child(i); ch->active_in_hierarchy())
            if (std::string name = picture_name(*ch); !name.empty()) return name;
    return "";
}

// The first text on this object or under it, depth first, as the engine's search of the
// active children finds it.
const engine::ui_text* text_in(const engine::object& o) {
    if (!o.active_in_hierarchy() && o.parent()) return nullptr;
    if (const engine::ui_text* t = parts_of(o).text) return t;
    for (int i = 0; i < o.child_count(); ++i)
        if (const engine::object* ch = o.child(i); ch->active_self())
            if (const engine::ui_text* t = text_in(*ch)) return t;
    return nullptr;
}

// What of a laid-out rect is in sight: cut to the screen and to its scroll view.
engine::rect visible_part(const engine::ui_placed& p, const engine::rect& screen) {
    engine::rect r = p.frame.area.intersect(screen);
    return p.clipped ? r.intersect(p.clip) : r;
}

bool has_area(const engine::rect& r) { return r.size.x > 0 && r.size.y > 0; }

struct mark_at {
    std::size_t order;  // drawing order over all canvases, topmost canvas last
    seen_mark mark;
};

}  // namespace

// Compares whole strings with case: texts were stored in lower case, so "Buy" never matches one,
// while picture names keep the case they have.
bool seen_button::shows(const std::string& what) const {
    return std::find(texts.begin(), texts.end(), what) != texts.end() ||
           std::find(pictures.begin(), pictures.end(), what) != pictures.end();
}

seen_screen read_screen(const engine::scene& s) {
    seen_screen out;
    std::vector<std::vector<seen_button>> by_canvas;
    std::vector<mark_at> texts, pictures;
    std::size_t order = 0;
    for (engine::ui_canvas* c : engine::ui_canvas::sorted(s)) {
        engine::rect screen{{0, 0}, c->size()};
        by_canvas.emplace_back();
        for (const engine::ui_placed& p : engine::lay_out(*c)) {
            ++order;
            engine::rect r = visible_part(p, screen);
            shown_parts parts = parts_of(*p.target);
            if (const engine::ui_text* t = parts.text; t && t->active_and_enabled() &&
                                                       !t->text.empty() && t->color.a > 0.05f &&
                                                       has_area(r))
                texts.push_back({order, {lower(t->text), r}});
            if (std::string picture = picture_of(parts); !picture.empty() && has_area(r))
                pictures.push_back({order, {picture, r}});
            const engine::ui_button* b = parts.button;
            if (!b || !b->active_and_enabled()) continue;
            // Half hidden behind a scroll view's edge is not a button one would press.
            if (r.size.x < p.frame.area.size.x * 0.9f || r.size.y < p.frame.area.size.y * 0.9f)
                continue;
            seen_button seen;
            seen.area = r;
            seen.enabled = b->interactable;
            seen.drawn = order;
            if (const engine::ui_text* t = text_in(*p.target); t && !t->text.empty())
                seen.name = lower(t->text);
            else
                seen.name = picture_name(*p.target);
            by_canvas.back().push_back(std::move(seen));
        }
    }
    // Buttons of a later canvas lie on top: the list reads topmost first.
    for (auto canvas = by_canvas.rbegin(); canvas != by_canvas.rend(); ++canvas)
        for (seen_button& b : *canvas) {
            auto on_it = [&](const mark_at& d) {
                return d.order >= b.drawn && b.area.contains(d.mark.area.centre());
            };
            for (const mark_at& d : texts)
                if (on_it(d)) b.texts.push_back(d.mark.what);
            for (const mark_at& d : pictures)
                if (on_it(d)) b.pictures.push_back(d.mark.what);
            out.buttons.push_back(std::move(b));
        }
    for (mark_at& d : texts) out.texts.push_back(std::move(d.mark));
    for (mark_at& d : pictures) out.pictures.push_back(std::move(d.mark));
    return out;
}

namespace {

// Everything a reading of the screen depends on, in the order it reads it: each canvas and
// its frame, and each object in sight that shows a text, a button or an icon or holds one
// under it, with its rect, its scale, each of its components with its state and what a
// text, button or icon holds. Objects with nothing of that under them (a bar's fill, a
// picture without a name) leave no mark on the reading, so their moves are left out. Two
// equal lists read the same screen.
class shown_state {
public:
    explicit shown_state(std::vector<std::uint64_t>& out) : out_(out) { out_.clear(); }

    void canvas(const engine::ui_canvas& c) {
        add(&c);
        engine::ui_frame f = c.root_frame();
        add(f.area.min, f.area.size, f.scale);
        add(c.size());
        objects(c.owner());
    }

private:
    // False, and nothing added, when nothing under `o` can be read.
    bool objects(const engine::object& o) {
        if (!o.active_in_hierarchy()) return false;
        const std::size_t mark = out_.size();
        bool shows = false;
        add(&o);
        engine::vec3 scale = o.local_scale();
        add(engine::vec2{scale.x, scale.y});
        for (const auto& c : o.components()) {
            const kind_facts& f = facts_of(*c);
            add(c.get());
            out_.push_back((c->destroyed() ? 1u : 0u) | (c->active_and_enabled() ? 2u : 0u));
            if (f.rect) {
                const auto* r = engine::component_cast<engine::ui_rect>(c.get());
                add(r->anchor_min, r->anchor_max, r->pivot);
                add(r->anchored_position, r->size);
            }
            if (f.text) {
                const auto* t = engine::component_cast<engine::ui_text>(c.get());
                add(t->text);
                add(engine::vec2{t->color.a, 0});
            }
            if (f.button)
                out_.push_back(engine::component_cast<engine::ui_button>(c.get())->interactable);
            if (f.icon) add(*f.picture_of(*c));
            shows = shows || f.text || f.button || f.icon;
        }
        for (int i = 0; i < o.child_count(); ++i) shows = objects(*o.child(i)) || shows;
        if (!shows) out_.resize(mark);
        return shows;
    }

    void add(const void* p) { out_.push_back(reinterpret_cast<std::uintptr_t>(p)); }
    // The whole string, eight bytes a word, after its length.
    void add(const std::string& s) {
        out_.push_back(s.size());
        for (std::size_t at = 0; at < s.size(); at += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, s.data() + at, std::min(sizeof word, s.size() - at));
            out_.push_back(word);
        }
    }
    template <class... V>
    void add(const engine::vec2& v, const V&... more) {
        std::uint32_t x = 0, y = 0;
        std::memcpy(&x, &v.x, sizeof x);
        std::memcpy(&y, &v.y, sizeof y);
        out_.push_back((static_cast<std::uint64_t>(x) << 32) | y);
        if constexpr (sizeof...(more) > 0) add(more...);
    }

    std::vector<std::uint64_t>& out_;
};

}  // namespace

const seen_screen& screen_memo::read(const engine::scene& s) {
    shown_state state(now_);
    for (engine::ui_canvas* c : engine::ui_canvas::sorted(s)) state.canvas(*c);
    if (readings_ == 0 || now_ != last_) {
        seen_ = read_screen(s);
        std::swap(now_, last_);
        ++readings_;
    }
    return seen_;
}

std::vector<seen_button> read_buttons(const engine::scene& s) { return read_screen(s).buttons; }

// The result points into seen, so the list must outlive it and stay unchanged; do not pass a
// temporary list and keep the pointer.
const seen_button* find_button(const std::vector<seen_button>& seen, const std::string& name) {
    for (const seen_button& b : seen)
        if (b.enabled && b.name == name) return &b;
    return nullptr;
}

// Nine digits at most, so the largest value, 999999999, fits a 32-bit int and stoi cannot throw.
// "-5" and "1,200" are refused, "007" gives 7.
std::optional<int> as_number(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoi(text);
}

std::optional<int> gold_shown(const seen_screen& s) {
    std::optional<int> gold;
    float highest = -std::numeric_limits<float>::infinity();
    for (const seen_mark& coin : s.pictures) {
        if (coin.what != "coin") continue;
        engine::vec2 c = coin.area.centre();
        // Distances scale with the coin: at 40 by 40, a number's centre may be less than 24 units
        // off its line and the gap at most 60.
        float reach = std::max(coin.area.size.x, coin.area.size.y);
        const seen_mark* beside = nullptr;
        float nearest = std::numeric_limits<float>::infinity();
        for (const seen_mark& t : s.texts) {
            if (!as_number(t.what)) continue;
            engine::vec2 tc = t.area.centre();
            // On the coin's line, just before or after it.
            bool same_line = std::fabs(tc.y - c.y) < coin.area.size.y * 0.6f;
            // Only the side the number lies on gives a positive gap; overlap gives 0. A coin
            // ending at x 140 and a text starting at 150 are 10 apart.
            float gap = std::max(
                {0.0f, t.area.min.x - coin.area.max().x, coin.area.min.x - t.area.max().x});
            if (!same_line || gap > reach * 1.5f) continue;
            if (float d = std::fabs(tc.x - c.x); d < nearest) {
                nearest = d;
                beside = &t;
            }
        }
        // y grows upwards here. A coin without a number is not considered, so it cannot hide a
        // lower one that has it.
        if (beside && c.y > highest) {
            highest = c.y;
            gold = as_number(beside->what);
        }
    }
    return gold;
}

}  // namespace game
