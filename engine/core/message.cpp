/*
 * Turns a mismatch between the type a message carries and the type its receiver expects into one
 * error line with both type names in readable form.
 */
#include "engine/core/message.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log/log.hpp"

namespace engine::detail {

namespace {

std::string readable(const std::type_info& t) {
    // An empty std::any reports typeid(void), so a message sent without a value reads "carries
    // nothing".
    if (t == typeid(void)) return "nothing";
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free; if it fails, the raw name is logged.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

}  // namespace

void log_wrong_message_type(std::string_view message, const std::type_info& expected,
                            const std::type_info& actual, const component* receiver) {
    log::error("message \"" + std::string(message) + "\" expects " + readable(expected) +
                   " but carries " + readable(actual),
               receiver);
}

}  // namespace engine::detail
