#pragma once
// Reading the value a message carries. A message is addressed by name, so nothing but its
// sender ties the value to the type its receiver expects; a mismatch is logged with both
// type names instead of being dropped unseen.

#include <any>
#include <string_view>
#include <typeinfo>

namespace engine {

class component;

namespace detail {
void log_wrong_message_type(std::string_view message, const std::type_info& expected,
                            const std::type_info& actual, const component* receiver);
}

// The value of `message` as a T, or nullptr after logging an error naming the expected and
// the actual type.
template <class T>
const T* message_value(const std::any& arg, std::string_view message,
                       const component* receiver = nullptr) {
    if (const T* v = std::any_cast<T>(&arg)) return v;
    detail::log_wrong_message_type(message, typeid(T), arg.type(), receiver);
    return nullptr;
}

}  // namespace engine
