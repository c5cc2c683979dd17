/*
 * Validates and orders asset path strings, and searches the disk for the folder that holds the
 * assets. The string helpers work on text alone. The root search returns its first match and ends
 * with a relative name that may not exist. It caches nothing, so a later call looks again and may
 * answer differently.
 */
#include "engine/assets/paths.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine::assets_detail {

bool safe_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto cut = path.find('/', at);
        auto part =
            path.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at);
        if (part.empty() || part == "." || part == "..") return false;
        if (part.find('\\') != std::string_view::npos || part.find('\0') != std::string_view::npos)
            return false;
        if (cut == std::string_view::npos) break;
        at = cut + 1;
    }
    return true;
}

std::string display_name(std::string_view path) { return "assets/" + std::string(path) + ".json"; }

bool natural_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
            auto na = a.substr(i, ie - i), nb = b.substr(j, je - j);
            // Leading zeros go so that length can stand for magnitude: "007" becomes "7". In "000"
            // no other digit is found and min() picks size - 1, which leaves one "0".
            na.erase(0, std::min(na.find_first_not_of('0'), na.size() - 1));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size() - 1));
            // Without leading zeros the longer run is the larger number, so 9 sorts before 10, and
            // runs too long for an integer type still compare.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one string is used up here, and the one with less left sorts first. Equal rests
    // give false, as a strict order needs, so "a01" and "a1" tie.
    return a.size() - i < b.size() - j;
}

std::filesystem::path find_default_root() {
    if (const char* env = std::getenv("ARROWKEEP_ASSETS"); env && *env) return env;
    std::vector<std::filesystem::path> starts;
    char exe[4096];
    // readlink() adds no terminating NUL, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0)
        starts.push_back(
            std::filesystem::path(std::string(exe, static_cast<std::size_t>(n))).parent_path());
    std::error_code ec;
    starts.push_back(std::filesystem::current_path(ec));
#ifdef ARROWKEEP_SOURCE_ASSETS
    starts.push_back(ARROWKEEP_SOURCE_ASSETS);
#endif
#ifdef ARROWKEEP_INSTALLED_ASSETS
    // An installed program keeps its assets in the prefix's data folder, beside bin/.
    if (!starts.empty())
        if (auto installed = starts.front() / ARROWKEEP_INSTALLED_ASSETS;
            std::filesystem::is_directory(installed / "scenes", ec))
            return installed.lexically_normal();
#endif
    for (const auto& start : starts)
        for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
            // The parent of "/" is "/" itself, so the climb would not end without this.
            if (dir == dir.parent_path()) break;
        }
    return "assets";
}

}  // namespace engine::assets_detail
