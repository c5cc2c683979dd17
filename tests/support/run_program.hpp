#pragma once
// Runs the built arrowkeep program the way a person would, for tests of the whole program.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace test_support {

struct run_result {
    int status;  // the exit code, -1 if the program did not exit normally
    std::string out;
};

// What the test reads: both streams, standard output only, or standard error only.
enum class output { both, standard_only, errors_only };

// Runs the program with `args`, behind an optional `env` prefix ("env -u DISPLAY", "A=b");
// `program` is the built one unless given.
inline run_result run_program(const std::string& args, const std::string& env = "",
                              output what = output::standard_only,
                              const std::string& program = ARROWKEEP_BINARY) {
    const char* streams = what == output::both            ? " 2>&1"
                          : what == output::standard_only ? " 2>/dev/null"
                                                          : " 2>&1 >/dev/null";
    std::string cmd = env + " " + program + " " + args + streams;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (p && std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    int status = p ? ::pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace test_support
