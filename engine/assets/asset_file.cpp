#include "engine/assets/asset_file.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/assets/paths.hpp"

namespace engine::assets_detail {

using nlohmann::json;

namespace {

std::string line_column(const std::string& text, std::size_t byte) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// The byte where the text opens more than max_nesting arrays and objects at once.
std::optional<std::size_t> too_deep_at(std::string_view text) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_nesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// Builds the document from the library's events, as its own parser does, but hands back
// where a fault is instead of throwing: a number too large for a double is reported at its
// place, like any syntax error. Final, so that the parser's calls into it are direct.
class document_builder final : public json::json_sax_t {
public:
    explicit document_builder(json& out) : root_(out) { open_.reserve(16); }

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override { return put(v); }
    bool string(string_t& v) override { return put(std::move(v)); }
    bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(json::value_t::object); }
    bool key(string_t& k) override {
        // A key given twice keeps its last value, as the library's own parser does.
        member_ = &(*open_.back())[std::move(k)];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::value_t::array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t byte, const std::string&, const json::exception& e) override {
        fault_byte = byte;
        fault = dynamic_cast<const json::parse_error*>(&e) ? "syntax error: " + plain_message(e)
                                                           : plain_message(e);
        return false;
    }

    std::size_t fault_byte = 0;
    std::string fault;

private:
    // Places a value where the document is at: the root, the next element of the array
    // open, or the member whose key came last.
    template <class V>
    json* place(V&& v) {
        if (open_.empty()) {
            root_ = json(std::forward<V>(v));
            return &root_;
        }
        json& in = *open_.back();
        if (in.is_array()) {
            in.emplace_back(std::forward<V>(v));
            return &in.back();
        }
        *member_ = json(std::forward<V>(v));
        return member_;
    }
    template <class V>
    bool put(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    bool open(json::value_t kind) {
        open_.push_back(place(kind));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_;  // the arrays and objects begun and not ended, outermost first
    json* member_ = nullptr;   // the member of the innermost object its last key named
};

}  // namespace

std::string plain_message(const json::exception& e) {
    std::string what = e.what();
    auto cut = what.find("] ");
    return cut == std::string::npos ? what : what.substr(cut + 2);
}

asset_file parse_asset(std::string_view name, const std::string& text) {
    asset_file out;
    if (auto deep = too_deep_at(text)) {
        out.fault = std::string(name) + ":" + line_column(text, *deep) + ": nested deeper than " +
                    std::to_string(max_nesting) + " levels";
        return out;
    }
    document_builder sax(out.doc);
    if (!json::sax_parse(text, &sax) || !sax.fault.empty()) {
        out.doc = nullptr;
        out.fault = std::string(name) + ":" +
                    line_column(text, sax.fault_byte > 0 ? sax.fault_byte - 1 : 0) + ": " +
                    (sax.fault.empty() ? std::string("unreadable JSON") : sax.fault);
    }
    return out;
}

asset_file read_asset(const std::filesystem::path& root, std::string_view path) {
    const std::string name = display_name(path);
    std::ifstream in(root / (std::string(path) + ".json"), std::ios::binary);
    if (!in) {
        asset_file out;
        out.fault = name + ": missing asset \"" + std::string(path) + "\"";
        return out;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse_asset(name, buffer.str());
}

}  // namespace engine::assets_detail
