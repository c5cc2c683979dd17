#pragma once
// The component registry: each component kind registers its name, a factory and its fields
// once. Asset loading, copying (instantiate) and the asset check all work from this.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

class prefab;
class load_context;

// A reference to a prefab asset by path; resolved when the owning asset loads.
struct prefab_ref {
    std::string path;
    std::shared_ptr<const prefab> asset;
    const prefab* get() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

// A path to another asset (a clip, a sound, a record); the loader checks that it exists.
struct asset_path {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const asset_path&) const = default;
};

enum class field_kind {
    boolean,
    integer,
    number,
    text,
    vec2,
    vec3,
    color,
    object_ref,
    component_ref,
    prefab_ref,
    asset_path,
    enumeration,
    custom,
};

// Maps each object and component of a copied tree to its copy.
class copy_map {
public:
    void add(const object* from, object* to) { objects_[from] = to; }
    void add(const component* from, component* to) { components_[from] = to; }
    object* find(const object* from) const;
    component* find(const component* from) const;

private:
    std::unordered_map<const object*, object*> objects_;
    std::unordered_map<const component*, component*> components_;
};

template <class T>
struct remap_traits {
    static T remap(const T& v, const copy_map&) { return v; }
};
template <>
struct remap_traits<handle<object>> {
    static handle<object> remap(const handle<object>& v, const copy_map& m) {
        object* o = v.get();
        object* mapped = o ? m.find(o) : nullptr;
        return mapped ? handle<object>(mapped) : v;
    }
};
template <class C>
struct remap_traits<handle<C>> {
    static handle<C> remap(const handle<C>& v, const copy_map& m) {
        C* c = v.get();
        component* mapped = c ? m.find(static_cast<const component*>(c)) : nullptr;
        return mapped ? handle<C>(static_cast<C*>(mapped)) : v;
    }
};
template <class T>
struct remap_traits<std::vector<T>> {
    static std::vector<T> remap(const std::vector<T>& v, const copy_map& m) {
        std::vector<T> out;
        out.reserve(v.size());
        for (const auto& e : v) out.push_back(remap_traits<T>::remap(e, m));
        return out;
    }
};

struct field_info {
    std::string name;
    field_kind kind = field_kind::custom;
    bool list = false;  // a std::vector of the kind
    std::function<void*(component&)> address;
    void (*copy)(void* to, const void* from, const copy_map& map) = nullptr;
    // component_ref: whether a component fits the handle's type.
    bool (*accepts)(const component*) = nullptr;
    // object_ref and component_ref: stores a target (an object* or a component*) in the
    // field; for lists, `clear` empties it first and each call appends.
    void (*assign)(void* field, void* target, bool clear) = nullptr;
    // enumeration: the names of the values 0, 1, 2...; stored as an int-sized enum.
    std::vector<std::string> enum_names;
    // custom: reads the value from JSON, reporting faults through the context.
    std::function<void(void* field, const nlohmann::json& value, load_context& ctx)> load;
};

struct component_type {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<component>()> make;
    unsigned callbacks = 0;
    std::vector<field_info> fields;
    const field_info* find_field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    // A new component of this type, not yet on an object.
    std::unique_ptr<component> create() const;
};

namespace detail {
template <class V>
struct field_kind_of {
    static constexpr field_kind kind =
        std::is_enum_v<V> ? field_kind::enumeration : field_kind::custom;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<bool> {
    static constexpr field_kind kind = field_kind::boolean;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<int> {
    static constexpr field_kind kind = field_kind::integer;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<float> {
    static constexpr field_kind kind = field_kind::number;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<std::string> {
    static constexpr field_kind kind = field_kind::text;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<vec2> {
    static constexpr field_kind kind = field_kind::vec2;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<vec3> {
    static constexpr field_kind kind = field_kind::vec3;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<color> {
    static constexpr field_kind kind = field_kind::color;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<handle<object>> {
    static constexpr field_kind kind = field_kind::object_ref;
    static constexpr bool list = false;
};
template <class C>
struct field_kind_of<handle<C>> {
    static constexpr field_kind kind = field_kind::component_ref;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<engine::prefab_ref> {
    static constexpr field_kind kind = field_kind::prefab_ref;
    static constexpr bool list = false;
};
template <>
struct field_kind_of<engine::asset_path> {
    static constexpr field_kind kind = field_kind::asset_path;
    static constexpr bool list = false;
};
template <class E>
struct field_kind_of<std::vector<E>> {
    static constexpr field_kind kind = field_kind_of<E>::kind;
    static constexpr bool list = true;
};
template <>
struct field_kind_of<std::vector<bool>>;  // not supported: use std::vector<int>

template <class V>
struct handle_target {
    using type = void;
};
template <>
struct handle_target<handle<object>> {
    using type = void;
};
template <>
struct handle_target<std::vector<handle<object>>> {
    using type = void;
};
template <class C>
struct handle_target<handle<C>> {
    using type = C;
};
template <class C>
struct handle_target<std::vector<handle<C>>> {
    using type = C;
};
}  // namespace detail

class component_registry;

template <class T>
class type_builder {
public:
    type_builder(component_type& t) : t_(t) {}

    // A field read from assets and copied by instantiate.
    template <class V>
    type_builder& field(std::string name, V T::*member) {
        add(std::move(name), member);
        return *this;
    }
    // An enum field, written in assets by the names of its values 0, 1, 2...
    template <class V>
    requires std::is_enum_v<V> type_builder& field(std::string name, V T::*member,
                                                   std::vector<std::string> names) {
        static_assert(sizeof(V) == sizeof(int), "enum fields must be int-sized");
        if (field_info* f = add(std::move(name), member)) f->enum_names = std::move(names);
        return *this;
    }
    // A field of the component's own record type with its own JSON reader.
    template <class V>
    type_builder& field(std::string name, V T::*member,
                        std::function<void(V&, const nlohmann::json&, load_context&)> reader) {
        if (field_info* f = add(std::move(name), member)) {
            f->kind = field_kind::custom;
            f->list = false;
            f->load = [reader](void* field, const nlohmann::json& j, load_context& ctx) {
                reader(*static_cast<V*>(field), j, ctx);
            };
        }
        return *this;
    }

private:
    // The new field, or nullptr when the kind has one of that name already: a kind registered
    // again (a test, then the game) keeps its fields where they are, so that a field_info
    // found before stays valid and the fields are not read twice.
    template <class V>
    field_info* add(std::string name, V T::*member) {
        if (t_.find_field(name)) return nullptr;
        field_info f;
        f.name = std::move(name);
        f.kind = detail::field_kind_of<V>::kind;
        f.list = detail::field_kind_of<V>::list;
        f.address = [member](component& c) -> void* { return &(static_cast<T&>(c).*member); };
        f.copy = [](void* to, const void* from, const copy_map& map) {
            *static_cast<V*>(to) = remap_traits<V>::remap(*static_cast<const V*>(from), map);
        };
        using target = typename detail::handle_target<V>::type;
        if constexpr (!std::is_void_v<target>) {
            f.accepts = [](const component* c) {
                return dynamic_cast<const target*>(c) != nullptr;
            };
            f.assign = [](void* field, void* to, bool clear) {
                auto* t = dynamic_cast<target*>(static_cast<component*>(to));
                if constexpr (detail::field_kind_of<V>::list) {
                    auto& l = *static_cast<V*>(field);
                    if (clear) l.clear();
                    if (t) l.emplace_back(t);
                } else {
                    *static_cast<V*>(field) = handle<target>(t);
                }
            };
        } else if constexpr (detail::field_kind_of<V>::kind == field_kind::object_ref) {
            f.assign = [](void* field, void* to, bool clear) {
                auto* o = static_cast<object*>(to);
                if constexpr (detail::field_kind_of<V>::list) {
                    auto& l = *static_cast<V*>(field);
                    if (clear) l.clear();
                    if (o) l.emplace_back(o);
                } else {
                    *static_cast<V*>(field) = handle<object>(o);
                }
            };
        }
        t_.fields.push_back(std::move(f));
        return &t_.fields.back();
    }
    component_type& t_;
};

class component_registry {
public:
    // The current context's: a new context knows no kind until they are registered in it.
    static component_registry& get();

    // Registers T under `name`; fields follow through the returned builder.
    template <class T>
    type_builder<T> add(std::string name) {
        static_assert(plain_component<T>,
                      "a component kind reaches component through public, non-virtual bases only");
        component_type& t =
            insert(component_type{std::move(name),
                                  std::type_index(typeid(T)),
                                  [] { return std::unique_ptr<component>(std::make_unique<T>()); },
                                  callbacks_of<T>(),
                                  {}});
        return type_builder<T>(t);
    }
    const component_type* find(std::string_view name) const;
    const component_type* find(const std::type_info& t) const;
    std::vector<const component_type*> all() const;

private:
    component_type& insert(component_type t);
    std::vector<std::unique_ptr<component_type>> types_;
    std::unordered_map<std::string, component_type*> by_name_;
    std::unordered_map<std::type_index, component_type*> by_type_;
};

// Copies the registered fields and the enabled flag of one component onto another of the
// same type.
void copy_fields(const component& from, component& to, const copy_map& map);

}  // namespace engine
