#pragma once
// The engine's log: errors, warnings and notes, each with an optional scene object or
// component as context. Output goes to one sink at a time; tests install a capturing one.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class object;
class component;

enum class log_level { info, warning, error };

struct log_entry {
    log_level level = log_level::info;
    std::string message;
    std::string context;           // readable path of the context object, empty if none
    const void* source = nullptr;  // the object or component given as context
};

class log_sink {
public:
    virtual ~log_sink() = default;
    virtual void write(const log_entry& entry) = 0;
};

namespace log {

void error(std::string_view message, const object* context = nullptr);
void error(std::string_view message, const component* context);
void warning(std::string_view message, const object* context = nullptr);
void warning(std::string_view message, const component* context);
void info(std::string_view message, const object* context = nullptr);
void info(std::string_view message, const component* context);

// Installs a sink; returns the previous one. nullptr restores the standard error sink.
log_sink* set_sink(log_sink* sink);

// How many errors and warnings have been written in this run (the run report reads these).
int error_count();
int warning_count();

// Where those counts are kept: one run's, in the engine's context. The core tells the log how
// to find them (the log sits below it); until it has, or when the finder has none, the log
// counts in its own.
struct tallies {
    int errors = 0;
    int warnings = 0;
};
using tallies_finder = tallies* (*)();
void set_tallies(tallies_finder find);

// The core layer teaches the log how to describe an object or component.
using object_namer = std::string (*)(const object*);
using component_namer = std::string (*)(const component*);
void set_namers(object_namer objects, component_namer components);

// Keeps every entry written while it lives, then restores the previous sink.
class capture final : public log_sink {
public:
    capture();
    ~capture() override;
    capture(const capture&) = delete;
    capture& operator=(const capture&) = delete;

    void write(const log_entry& entry) override;
    const std::vector<log_entry>& entries() const { return entries_; }
    std::vector<std::string> messages(log_level level) const;
    int count(log_level level) const;
    bool contains(std::string_view text) const;  // any entry whose message contains text
    void clear() { entries_.clear(); }

private:
    std::vector<log_entry> entries_;
    log_sink* previous_ = nullptr;
};

}  // namespace log
}  // namespace engine
