#pragma once
// What the command line settles before any run: the options, how much the log says, and the
// commands that end there (the usage, the asset check, a refusal with its reason).

#include <optional>

#include "app/options.hpp"

namespace app {

// Parses the command line and sets the log up. Returns the options of a run to start, or
// nullopt with `exit_code` set when the program is done already (help shown, assets
// checked, options refused with a one-line reason on standard error).
std::optional<options> settle_command(int argc, char** argv, int& exit_code);

}  // namespace app
