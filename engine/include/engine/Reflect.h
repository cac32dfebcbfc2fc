#pragma once
// The field registry: every component type registers its name and its
// serialisable fields in one place, and the scene loader reads and writes fields
// through it by name. A field's C++ type decides how its data is read:
//   bool, int32_t, float, std::string, Vector2, Vector3, Color, registered enums,
//   Ref<GameObject> and Ref<T> (objects of the same file, by path),
//   const Prefab* (by prefab name), const Material*/Sprite*/AudioClip*/Shader*
//   (by asset name), registered structs, std::vector of any of these, and
//   std::vector<std::unique_ptr<StateMachineBehaviour>> (typed objects).

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zg {

class GameObject;
class StateMachineBehaviour;

enum class FieldKind {
    Bool, Int, Float, String, Vector2, Vector3, Color, Enum,
    Object, ComponentRef, Prefab, Asset, Array, Struct, Owned
};

struct FieldInfo;

struct TypeDesc {
    FieldKind kind;
    std::string name;
    // Enum: the names and their values.
    std::vector<std::pair<std::string, int>> enumNames;
    // ComponentRef: whether c is of the referenced type, and how to store it.
    bool (*accepts)(const Component* c) = nullptr;
    void (*setComponent)(void* field, Component* c) = nullptr;
    // Asset
    AssetKind assetKind = AssetKind::Material;
    void (*setAsset)(void* field, const Asset* a) = nullptr;
    // Array
    const TypeDesc* element = nullptr;
    size_t (*size)(const void* field) = nullptr;
    void (*resize)(void* field, size_t n) = nullptr;
    void* (*at)(void* field, size_t i) = nullptr;
    // Struct
    const std::vector<FieldInfo>* fields = nullptr;
    // Owned: append a new object to the vector
    void (*append)(void* field, std::unique_ptr<StateMachineBehaviour> b) = nullptr;
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type;
    // owner is the Component* or StateMachineBehaviour* (or the struct) the field lives in.
    std::function<void*(void* owner)> address;
};

// Enum names: specialise for every enum a field uses.
template <class E> struct EnumNames;

// Struct fields: specialise for every struct a field uses.
template <class S> struct StructFields;

template <class T> const TypeDesc& TypeOf();

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T> struct IsOwnedList : std::false_type {};
template <> struct IsOwnedList<std::vector<std::unique_ptr<StateMachineBehaviour>>> : std::true_type {};

template <class T> constexpr AssetKind AssetKindOf();
template <> constexpr AssetKind AssetKindOf<Material>() { return AssetKind::Material; }
template <> constexpr AssetKind AssetKindOf<Sprite>() { return AssetKind::Sprite; }
template <> constexpr AssetKind AssetKindOf<AudioClip>() { return AssetKind::AudioClip; }
template <> constexpr AssetKind AssetKindOf<Shader>() { return AssetKind::Shader; }

void AppendOwned(void* field, std::unique_ptr<StateMachineBehaviour> b);

template <class T> TypeDesc MakeTypeDesc() {
    TypeDesc d{};
    if constexpr (std::is_same_v<T, bool>) {
        d.kind = FieldKind::Bool, d.name = "bool";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        d.kind = FieldKind::Int, d.name = "int";
    } else if constexpr (std::is_same_v<T, float>) {
        d.kind = FieldKind::Float, d.name = "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        d.kind = FieldKind::String, d.name = "string";
    } else if constexpr (std::is_same_v<T, Vector2>) {
        d.kind = FieldKind::Vector2, d.name = "vector2";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        d.kind = FieldKind::Vector3, d.name = "vector3";
    } else if constexpr (std::is_same_v<T, Color>) {
        d.kind = FieldKind::Color, d.name = "colour";
    } else if constexpr (std::is_enum_v<T>) {
        d.kind = FieldKind::Enum, d.name = "enum";
        for (const auto& [n, v] : EnumNames<T>::Get()) d.enumNames.emplace_back(n, static_cast<int>(v));
    } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
        d.kind = FieldKind::Object, d.name = "object reference";
    } else if constexpr (IsRef<T>::value) {
        using C = typename IsRef<T>::Target;
        static_assert(std::is_base_of_v<Component, C>);
        d.kind = FieldKind::ComponentRef, d.name = "component reference";
        d.accepts = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        d.setComponent = [](void* f, Component* c) { *static_cast<Ref<C>*>(f) = dynamic_cast<C*>(c); };
    } else if constexpr (std::is_same_v<T, const Prefab*>) {
        d.kind = FieldKind::Prefab, d.name = "prefab";
    } else if constexpr (std::is_pointer_v<T>) {
        using A = std::remove_const_t<std::remove_pointer_t<T>>;
        d.kind = FieldKind::Asset, d.name = "asset";
        d.assetKind = AssetKindOf<A>();
        d.setAsset = [](void* f, const Asset* a) { *static_cast<T*>(f) = static_cast<T>(a); };
    } else if constexpr (IsOwnedList<T>::value) {
        d.kind = FieldKind::Owned, d.name = "list of typed objects";
        d.append = &AppendOwned;
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        d.kind = FieldKind::Array, d.name = "array";
        d.element = &TypeOf<E>();
        d.size = [](const void* f) { return static_cast<const T*>(f)->size(); };
        d.resize = [](void* f, size_t n) { static_cast<T*>(f)->resize(n); };
        d.at = [](void* f, size_t i) -> void* { return &(*static_cast<T*>(f))[i]; };
    } else {
        d.kind = FieldKind::Struct, d.name = "struct";
        d.fields = &StructFields<T>::Get();
    }
    return d;
}
} // namespace detail

template <class T> const TypeDesc& TypeOf() {
    static const TypeDesc desc = detail::MakeTypeDesc<T>();
    return desc;
}

template <class S, class M> FieldInfo StructField(std::string name, M S::*member) {
    return FieldInfo{std::move(name), &TypeOf<M>(),
                     [member](void* owner) -> void* { return &(static_cast<S*>(owner)->*member); }};
}

// A registered type: components, and the typed objects of Owned lists.
struct TypeEntry {
    std::string name;
    bool isComponent = true;
    std::function<std::unique_ptr<Component>()> makeComponent;
    std::function<std::unique_ptr<StateMachineBehaviour>()> makeBehaviour;
    std::vector<FieldInfo> fields;
    const std::type_info* type = nullptr;
    const detail::HookTable* hooks = nullptr; // how to call a behaviour type's frame hooks

    const FieldInfo* FindField(const std::string& field) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T> class Builder {
    public:
        explicit Builder(TypeEntry& e) : _e(e) {}
        template <class C, class M> Builder& Field(std::string name, M C::*member) {
            static_assert(std::is_base_of_v<C, T>);
            using Base = std::conditional_t<std::is_base_of_v<Component, T>, Component, StateMachineBehaviour>;
            _e.fields.push_back(FieldInfo{std::move(name), &TypeOf<M>(), [member](void* owner) -> void* {
                                              C* self = static_cast<C*>(static_cast<Base*>(owner));
                                              return &(self->*member);
                                          }});
            return *this;
        }
        // Copies the fields of a registered base type.
        template <class B> Builder& Inherit() {
            static_assert(std::is_base_of_v<B, T>);
            const TypeEntry* base = ComponentRegistry::Instance().Find(typeid(B));
            if (base) _e.fields.insert(_e.fields.begin(), base->fields.begin(), base->fields.end());
            return *this;
        }

    private:
        TypeEntry& _e;
    };

    template <class T> Builder<T> Add(const std::string& name) {
        TypeEntry& e = Entry(name, typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            e.isComponent = true;
            e.makeComponent = [] { return std::make_unique<T>(); };
            e.hooks = detail::HookTableOf<T>();
        } else {
            e.isComponent = false;
            e.makeBehaviour = [] { return std::make_unique<T>(); };
        }
        return Builder<T>(e);
    }

    const TypeEntry* Find(const std::string& name) const;
    const TypeEntry* Find(const std::type_info& type) const;
    const TypeEntry* Find(const Component& c) const { return Find(typeid(c)); }

private:
    TypeEntry& Entry(const std::string& name, const std::type_info& type);
    std::map<std::string, std::unique_ptr<TypeEntry>> _byName;
    std::map<const std::type_info*, TypeEntry*, bool (*)(const std::type_info*, const std::type_info*)> _byType{
        [](const std::type_info* a, const std::type_info* b) { return a->before(*b); }};
};

// The engine's own components; the game registers its own beside them.
void RegisterEngineComponents(ComponentRegistry& r);

} // namespace zg
