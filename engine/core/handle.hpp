#pragma once
// Weak handles to objects and components. Every live object and component owns a slot in
// one table (the engine context's); a handle names the slot and the generation it was issued
// for, so a handle to something destroyed reads as empty instead of dangling.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/log/check.hpp"

namespace engine {

class object;
class component;

namespace detail {

struct slot_id {
    std::uint32_t index = 0;  // 0 is never issued: a zero id is the empty handle
    std::uint32_t generation = 0;
    constexpr bool operator==(const slot_id&) const = default;
};

class slot_table {
public:
    // The current context's.
    static slot_table& get();
    slot_id issue(void* target);
    // Lets go of the slot `target` was issued; a slot already let go of is left alone.
    void release(slot_id id, const void* target);
    void* lookup(slot_id id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const slot& s = slots_[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

private:
    struct slot {
        void* target = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<slot> slots_{slot{}};
    std::vector<std::uint32_t> free_;
};

slot_id slot_of(const object* o);
slot_id slot_of(const component* c);

}  // namespace detail

// A weak reference to an object or a component of type T.
template <class T>
class handle {
public:
    handle() = default;
    handle(std::nullptr_t) {}
    handle(T* target) : id_(target ? detail::slot_of(target) : detail::slot_id{}) {}
    handle(T& target) : id_(detail::slot_of(&target)) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) handle(const handle<U>& other)
        : handle(other.get()) {}

    T* get() const {
        if constexpr (std::is_same_v<std::remove_const_t<T>, object>)
            return static_cast<T*>(detail::slot_table::get().lookup(id_));
        else
            return static_cast<T*>(static_cast<component*>(detail::slot_table::get().lookup(id_)));
    }
    // Reaching through a handle asserts it is alive; get() is the form that may read empty.
    T* operator->() const { return alive(); }
    T& operator*() const { return *alive(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const handle& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { id_ = {}; }
    detail::slot_id id() const { return id_; }

private:
    T* alive() const {
        T* p = get();
        ARROWKEEP_CHECK(p, "dereferencing an empty or stale handle");
        return p;
    }

    detail::slot_id id_;
};

}  // namespace engine
