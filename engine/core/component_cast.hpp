#pragma once
// The cast from a component to one of the kinds it may be, remembered per dynamic type.
// Components are looked up by kind thousands of times a frame, and a dynamic_cast that
// fails compares type names all along the class tree; the answer for one dynamic type is
// always the same, and so is where the kind sits inside it, as long as no class on the way
// is a virtual base (the place of a virtual base depends on the class being built or torn
// down). A kind that reaches `component` through a virtual base does not compile (see
// `plain_component`); a type with any other virtual base fails a check when it is first
// looked up, and is then answered by dynamic_cast every time, never from memory.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.hpp"
#include "engine/log/check.hpp"

namespace engine {

namespace detail {
// Whether the class reaches any of its bases, however far up, as a virtual base.
bool inherits_virtually(const std::type_info& t);
}  // namespace detail

template <class T>
T* component_cast(component* c) {
    if constexpr (std::is_base_of_v<component, T>)
        static_assert(plain_component<T>,
                      "a kind looked up by kind reaches component through public, non-virtual "
                      "bases only");
    struct known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // of the T in the object, from its component part
        bool is = false;
        bool fixed = true;  // the offset holds for every object of the type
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
        k.fixed = !detail::inherits_virtually(*type);
        ARROWKEEP_CHECK(k.fixed,
                        "a component type with a virtual base is looked up by kind: each "
                        "lookup of it is a dynamic_cast");
        return t;
    }
    if (!k.fixed) return dynamic_cast<T*>(c);
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
}

}  // namespace engine
