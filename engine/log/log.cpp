/*
 * Sends every message through one emit function that counts errors and warnings and hands the
 * entry to the current sink. Descriptions of objects and components and the place where counts are
 * kept come from function pointers installed from outside, each with a fallback while unset. One
 * mutex covers counting and writing, so lines from different threads do not mix.
 */
#include "engine/log/log.hpp"

#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {

class stderr_sink final : public log_sink {
public:
    void write(const log_entry& entry) override {
        // Indexed by log_level's value, so the order must match the enum and a new level needs a
        // name here.
        static constexpr const char* names[] = {"info", "warning", "error"};
        if (entry.context.empty())
            std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(entry.level)],
                         entry.message.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", names[static_cast<int>(entry.level)],
                         entry.message.c_str(), entry.context.c_str());
    }
};

stderr_sink standard_sink;
// Never null: set_sink puts the standard sink in place of nullptr, so emit can call it unchecked.
log_sink* current_sink = &standard_sink;
object_namer name_object = nullptr;
component_namer name_component = nullptr;
tallies_finder find_tallies = nullptr;
tallies own_tallies;

// Callers hold one_at_a_time. The finder is asked on each call, so the counts follow whichever
// tallies it returns at that moment.
tallies& counted() {
    tallies* t = find_tallies ? find_tallies() : nullptr;
    return t ? *t : own_tallies;
}

// A scene may be built on another thread while the window opens: one line at a time.
std::mutex one_at_a_time;

void emit(log_level level, std::string_view message, std::string context, const void* source) {
    // Held while the finder and the sink run, and it is not recursive: neither may log or ask for
    // the counts, or the thread would deadlock.
    std::lock_guard<std::mutex> lock(one_at_a_time);
    if (level == log_level::error) ++counted().errors;
    if (level == log_level::warning) ++counted().warnings;
    current_sink->write(log_entry{level, std::string(message), std::move(context), source});
}

void emit(log_level level, std::string_view message, const object* context) {
    // The namer runs while the arguments are built, before the lock is taken. Without a context or
    // a namer the description is empty.
    emit(level, message, context && name_object ? name_object(context) : std::string(), context);
}

void emit(log_level level, std::string_view message, const component* context) {
    emit(level, message, context && name_component ? name_component(context) : std::string(),
         context);
}

}  // namespace

void error(std::string_view message, const object* context) {
    emit(log_level::error, message, context);
}
void error(std::string_view message, const component* context) {
    emit(log_level::error, message, context);
}
void warning(std::string_view message, const object* context) {
    emit(log_level::warning, message, context);
}
void warning(std::string_view message, const component* context) {
    emit(log_level::warning, message, context);
}
void info(std::string_view message, const object* context) {
    emit(log_level::info, message, context);
}
void info(std::string_view message, const component* context) {
    emit(log_level::info, message, context);
}

log_sink* set_sink(log_sink* sink) {
    log_sink* previous = current_sink;
    current_sink = sink ? sink : &standard_sink;
    return previous;
}

int error_count() {
    std::lock_guard<std::mutex> lock(one_at_a_time);
    return counted().errors;
}
int warning_count() {
    std::lock_guard<std::mutex> lock(one_at_a_time);
    return counted().warnings;
}

void set_tallies(tallies_finder find) {
    std::lock_guard<std::mutex> lock(one_at_a_time);
    find_tallies = find;
}

void set_namers(object_namer objects, component_namer components) {
    name_object = objects;
    name_component = components;
}

// Captures must end in the reverse order of their creation, since each puts back the sink it
// found.
capture::capture() : previous_(set_sink(this)) {}
capture::~capture() { set_sink(previous_); }

void capture::write(const log_entry& entry) { entries_.push_back(entry); }

std::vector<std::string> capture::messages(log_level level) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == level) out.push_back(e.message);
    return out;
}

int capture::count(log_level level) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

bool capture::contains(std::string_view text) const {
    // The match is case-sensitive, and an empty text matches as soon as there is one entry.
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine::log
