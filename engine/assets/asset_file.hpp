#pragma once
// Internal to the assets module: one asset file read and parsed, with the line to log when it
// cannot be. Pure work on its arguments, so the reader threads call it as the main thread does.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::assets_detail {

// Merging and building walk an asset recursively, so nesting has a limit well above anything
// authored and well below what the stack can take. A file that goes deeper is refused before
// anything walks it.
constexpr int max_nesting = 256;

// NOLINTNEXTLINE(bugprone-exception-escape): the JSON member's destructor frees, never throws
struct asset_file {
    nlohmann::json doc;  // null when it could not be read
    std::string fault;   // empty when it could
};

// Parses `text`, naming `name` in the fault: "<name>:<line>:<column>: <what>". A syntax
// error reads "syntax error: ..."; a number beyond a double is reported at its place too.
asset_file parse_asset(std::string_view name, const std::string& text);

// Reads <root>/<path>.json and parses it; a file that is not there is "missing asset".
asset_file read_asset(const std::filesystem::path& root, std::string_view path);

// The library's message without its "[json.exception.x.n] " prefix.
std::string plain_message(const nlohmann::json::exception& e);

}  // namespace engine::assets_detail
