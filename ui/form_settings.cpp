/*
 * Connects the settings box's buttons to the stored sound, music and aim guide settings. A click
 * reads the current setting, works out the new one and sends it through write, which stores it and
 * then repaints the whole box from the stored values. The box keeps no copy of a setting, so what
 * it shows comes from sound_settings and lesson each time.
 */
#include "ui/form_settings.hpp"

#include "engine/core/object.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "pool/sound_settings.hpp"
#include "ui/lesson.hpp"

namespace game {
namespace {

constexpr engine::color on_face{0.361f, 0.749f, 0.227f, 1};    // green
constexpr engine::color off_face{0.604f, 0.392f, 0.204f, 1};   // wood
constexpr engine::color auto_face{0.247f, 0.561f, 0.863f, 1};  // blue

engine::ui_text* label_of(engine::object* o) {
    return o ? o->get_component_in_children<engine::ui_text>(true) : nullptr;
}

// The text and the face are painted independently, so a toggle that lacks one still gets the
// other, and a null toggle is left alone.
void paint_toggle(engine::object* toggle, const char* text, engine::color face_color) {
    if (auto* t = label_of(toggle)) t->text = text;
    if (engine::object* face = toggle ? toggle->find("face") : nullptr)
        if (auto* img = face->get_component<engine::ui_image>()) img->color = face_color;
}

// The aim guide's toggle goes round: by level, always, never.
lesson::guide_mode next_guide(lesson::guide_mode m) {
    switch (m) {
        case lesson::guide_mode::by_level:
            return lesson::guide_mode::on;
        case lesson::guide_mode::on:
            return lesson::guide_mode::off;
        case lesson::guide_mode::off:
            // Off leaves the switch for the shared return below, which closes the circle and also
            // catches a value outside the three modes.
            break;
    }
    return lesson::guide_mode::by_level;
}

void show_guide(engine::object& root, lesson::guide_mode m) {
    engine::object* toggle = root.find("panel/guide/toggle");
    if (m == lesson::guide_mode::by_level)
        paint_toggle(toggle, "AUTO", auto_face);
    else if (m == lesson::guide_mode::on)
        paint_toggle(toggle, "ON", on_face);
    else
        paint_toggle(toggle, "OFF", off_face);
}

// A row missing from the scene is skipped whole; within a row, each missing part is skipped by
// itself.
void show_row(engine::object& root, const char* row, bool on, int volume) {
    engine::object* r = root.find(std::string("panel/") + row);
    if (!r) return;
    paint_toggle(r->find("toggle"), on ? "ON" : "OFF", on ? on_face : off_face);
    if (auto* t = label_of(r->find("volume"))) t->text = std::to_string(volume) + "%";
    // A silent channel's volume cannot be changed until it is switched back on.
    for (const char* b : {"down", "up"})
        if (engine::object* o = r->find(b))
            if (auto* button = o->get_component<engine::ui_button>()) button->interactable = on;
}

}  // namespace

void form_settings::init() {
    // A second run would add every listener again, and one click on a toggle would then switch it
    // twice, ending where it began.
    if (bound_) return;
    bound_ = true;
    auto bind = [this](const char* path, std::function<void()> f) {
        engine::object* o = owner().find(path);
        auto* b = o ? o->get_component<engine::ui_button>() : nullptr;
        // A missing button is logged and passed over, so the remaining ones are still bound.
        if (!b) {
            engine::log::error(std::string("no button ") + path, this);
            return;
        }
        b->add_listener(std::move(f));
    };
    // The setting is read when the click comes, not when the listener is bound, so each click
    // reverses the state of that moment.
    bind("panel/sound/toggle", [this] { write("sound", !sound_settings::sound_on()); });
    bind("panel/music/toggle", [this] { write("music", !sound_settings::music_on()); });
    // From a volume of 50 this writes 40, one volume_step less.
    bind("panel/sound/down",
         [this] { write("sound_volume", sound_settings::sound_volume() - volume_step); });
    bind("panel/sound/up",
         [this] { write("sound_volume", sound_settings::sound_volume() + volume_step); });
    bind("panel/music/down",
         [this] { write("music_volume", sound_settings::music_volume() - volume_step); });
    bind("panel/music/up",
         [this] { write("music_volume", sound_settings::music_volume() + volume_step); });
    // The mode travels as an int because write takes bool and int values; an any holding the enum
    // itself would match neither branch.
    bind("panel/guide/toggle",
         [this] { write("guide", static_cast<int>(next_guide(lesson::guide_setting()))); });
    bind("panel/close", [this] { hide(); });
}

// The guide comes back in the same int form that write accepts. An unknown key gives an empty any.
std::any form_settings::read(const std::string& key) {
    if (key == "sound") return sound_settings::sound_on();
    if (key == "music") return sound_settings::music_on();
    if (key == "sound_volume") return sound_settings::sound_volume();
    if (key == "music_volume") return sound_settings::music_volume();
    if (key == "guide") return static_cast<int>(lesson::guide_setting());
    return {};
}

void form_settings::write(const std::string& key, const std::any& value) {
    // The pointer form of any_cast gives null on another type instead of throwing, so a value of
    // the wrong type changes no setting.
    if (const bool* on = std::any_cast<bool>(&value)) {
        if (key == "sound") sound_settings::set_sound_on(*on);
        if (key == "music") sound_settings::set_music_on(*on);
    } else if (const int* v = std::any_cast<int>(&value)) {
        if (key == "sound_volume") sound_settings::set_sound_volume(*v);
        if (key == "music_volume") sound_settings::set_music_volume(*v);
        // The int is checked before the cast, with by_level as the highest mode let through; a
        // number outside the range is ignored.
        if (key == "guide" && *v >= 0 && *v <= static_cast<int>(lesson::guide_mode::by_level))
            lesson::set_guide_setting(static_cast<lesson::guide_mode>(*v));
    }
    refresh();
}

void form_settings::refresh() {
    show_row(owner(), "sound", sound_settings::sound_on(), sound_settings::sound_volume());
    show_row(owner(), "music", sound_settings::music_on(), sound_settings::music_volume());
    show_guide(owner(), lesson::guide_setting());
}

// Settings can change while the box is off, so it is repainted each time it is enabled.
void form_settings::on_enable() {
    form::on_enable();
    refresh();
}

}  // namespace game
