#pragma once
// The cast from a component to one of the kinds it may be, remembered per dynamic type.
// Components are looked up by kind thousands of times a frame, and a dynamic_cast that
// fails compares type names all along the class tree; the answer for one dynamic type is
// always the same, and so is where the kind sits inside it (no kind inherits a component
// virtually).

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/component.hpp"

namespace engine {

template <class T>
T* component_cast(component* c) {
    struct known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // of the T in the object, from its component part
        bool is = false;
    };
    constexpr std::size_t slots = 16;
    thread_local known cache[slots];
    const std::type_info* type = &typeid(*c);
    known& k = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) % slots];
    if (k.type != type) {
        T* t = dynamic_cast<T*>(c);
        k.type = type;
        k.is = t != nullptr;
        k.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
        return t;
    }
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
}

}  // namespace engine
