/*
 * Settles what the arguments ask for before a run can start. settle_command() parses them, sets
 * the log filter, then tries help, the asset check and the start conditions in that order. A parse
 * error exits with 2, help with 0, and the asset check with its own result.
 */
#include "app/command.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "app/session.hpp"
#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/log/log.hpp"

namespace app {
namespace {

// The log's notes (what the program is built without, which renderer it chose) are for
// developers: a run shows them on standard error only with --verbose, and shows warnings and
// errors always.
class without_notes final : public engine::log_sink {
public:
    // The wrapped sink is not owned; it has to be non-null and outlive this one, as write() uses
    // it unchecked.
    explicit without_notes(engine::log_sink* standard) : standard_(standard) {}
    void write(const engine::log_entry& entry) override {
        if (entry.level != engine::log_level::info) standard_->write(entry);
    }

private:
    engine::log_sink* standard_;
};

int check_assets() {
    // Missing assets end the check at once, before anything is registered.
    if (auto missing = missing_assets(); !missing.empty()) {
        std::fprintf(stderr, "arrowkeep: %s\n", missing.c_str());
        return 1;
    }
    register_everything();
    int faults = engine::assets::check_all();
    std::printf("%s\n", game::services::missing_line().c_str());
    if (faults == 0) {
        std::printf("assets: all %s is fine\n", engine::assets::root().string().c_str());
        return 0;
    }
    std::fprintf(stderr, "assets: %d fault%s found\n", faults, faults == 1 ? "" : "s");
    return 1;
}

}  // namespace

std::optional<options> settle_command(int argc, char** argv, int& exit_code) {
    std::string error;
    // Skips the program name in argv[0], so argc must be at least 1.
    auto parsed = parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "arrowkeep: %s\n", error.c_str());
        exit_code = 2;
        return std::nullopt;
    }
    // Static, because the log keeps using the sink after this function returns.
    static without_notes quiet(engine::log::set_sink(nullptr));
    if (!parsed->verbose) engine::log::set_sink(&quiet);
    if (parsed->help) {
        std::fputs(usage(), stdout);
        exit_code = 0;
        return std::nullopt;
    }
    if (parsed->check_assets) {
        exit_code = check_assets();
        return std::nullopt;
    }
    if (auto why = cannot_start(*parsed, exit_code); !why.empty()) {
        std::fprintf(stderr, "arrowkeep: %s\n", why.c_str());
        return std::nullopt;
    }
    return parsed;
}

}  // namespace app
