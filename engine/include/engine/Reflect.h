#pragma once
// The registry: every type registers its name and its serialisable fields in
// one place, and the scene loader, tools and scenes reach them by name. A type
// is a component, a typed object of an Owned list (a StateMachineBehaviour), or
// a plain class that only has static members. A field's C++ type decides how its
// data is read and written:
//   bool, int32_t, float, std::string, Vector2, Vector3, Color, registered enums,
//   Ref<GameObject> and Ref<T> (objects, by path), const Prefab* (by prefab
//   name), const Material*/Sprite*/AudioClip*/Shader* (by asset name),
//   registered structs, std::vector of any of these, and
//   std::vector<std::unique_ptr<StateMachineBehaviour>> (typed objects).
// Methods and static members register beside the fields; their parameters and
// results are values of the same types. A TypeDesc also says how a value of its
// type lives on its own (construct, copy, move, destroy), so values can be held
// apart from any object: copying a list of typed objects clones them through
// the registry.

#include "engine/Assets.h"
#include "engine/Check.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zg {

class GameObject;
class StateMachineBehaviour;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Color,
    Enum,
    Object,
    ComponentRef,
    Prefab,
    Asset,
    Array,
    Struct,
    Owned
};

struct FieldInfo;

// What a field's value may hold beyond its type's usual values.
enum class FieldFlags : uint32_t {
    None = 0,
    // A float field (or a list of floats) whose meaning includes NaN, written
    // in files as "NaN"; other float fields refuse NaN and infinities.
    AllowNaN = 1,
};

struct TypeDesc {
    FieldKind kind;
    // The data's word for the type ("float", "object reference"), and its C++ spelling ("Ref<Transform>").
    std::string name;
    std::string cppName;
    // A value of the type on its own. copy and move assign into a constructed value.
    size_t size = 0;
    size_t align = 0;
    void (*construct)(void* at) = nullptr;
    void (*destroy)(void* at) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;
    void (*move)(void* dst, void* src) = nullptr;
    // Enum: the names and their values.
    std::vector<std::pair<std::string, int>> enumNames;
    int (*getEnum)(const void* field) = nullptr;
    void (*setEnum)(void* field, int value) = nullptr;
    // Object and ComponentRef: the object referred to, null when it is gone.
    GameObject* (*objectOf)(const void* field) = nullptr;
    // Object
    void (*setObject)(void* field, GameObject* obj) = nullptr;
    // ComponentRef: whether c is of the referenced type, and how to store it (c accepted).
    bool (*accepts)(const Component* c) = nullptr;
    void (*setComponent)(void* field, Component* c) = nullptr;
    // Asset
    AssetKind assetKind = AssetKind::Material;
    const Asset* (*getAsset)(const void* field) = nullptr;
    void (*setAsset)(void* field, const Asset* a) = nullptr;
    // Array and Owned
    const TypeDesc* element = nullptr;
    size_t (*count)(const void* field) = nullptr;
    void (*resize)(void* field, size_t n) = nullptr;
    void* (*at)(void* field, size_t i) = nullptr;
    // Struct
    const std::vector<FieldInfo>* fields = nullptr;
    // Owned: append a new object to the vector; the object at i.
    void (*append)(void* field, std::unique_ptr<StateMachineBehaviour> b) = nullptr;
    StateMachineBehaviour* (*objectAt)(void* field, size_t i) = nullptr;
};

template <class T> const TypeDesc& TypeOf();

namespace detail {
std::string Article(const std::string& word);
}

struct FieldInfo {
    std::string name;
    const TypeDesc* type;
    // owner is the Component* or StateMachineBehaviour* (or the struct) the field
    // lives in; static fields ignore it.
    std::function<void*(void* owner)> address;
    // The registered type (or struct) the field belongs to, for messages.
    std::string ownerName;
    FieldFlags flags = FieldFlags::None;

    // Typed access for C++ callers; reading a field as the wrong type is a
    // programmer error. Static fields take no owner.
    template <class T> T& Get(Component* owner) const { return At<T>(owner); }
    template <class T> T& Get(StateMachineBehaviour* owner) const { return At<T>(owner); }
    template <class T> T& Get(void* owner = nullptr) const { return At<T>(owner); }

private:
    template <class T> T& At(void* self) const {
        [[maybe_unused]] const TypeDesc& want = TypeOf<T>();
        ZG_CHECK(type == &want, "field {0} of {1} is {2}, not {3}: use Get<{4}>", name, ownerName,
                 detail::Article(type->name), detail::Article(want.name), type->cppName);
        return *static_cast<T*>(address(self));
    }
};

// A callable member: an instance method of a component, or a static function.
struct MethodInfo {
    std::string name;
    std::vector<const TypeDesc*> parameters;
    // Null when the method returns nothing.
    const TypeDesc* result = nullptr;
    // args[i] points at a value of parameters[i], result at a value of *result;
    // owner is as for FieldInfo, and ignored by static functions.
    std::function<void(void* owner, void* const* args, void* result)> invoke;
    std::string ownerName;
};

// Enum names: specialise for every enum a field uses.
template <class E> struct EnumNames;

// Struct fields: specialise for every struct a field uses.
template <class S> struct StructFields;

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsOwnedList : std::false_type {};
template <> struct IsOwnedList<std::vector<std::unique_ptr<StateMachineBehaviour>>> : std::true_type {};

template <class T> constexpr AssetKind AssetKindOf();
template <> constexpr AssetKind AssetKindOf<Material>() {
    return AssetKind::Material;
}
template <> constexpr AssetKind AssetKindOf<Sprite>() {
    return AssetKind::Sprite;
}
template <> constexpr AssetKind AssetKindOf<AudioClip>() {
    return AssetKind::AudioClip;
}
template <> constexpr AssetKind AssetKindOf<Shader>() {
    return AssetKind::Shader;
}

void AppendOwned(void* field, std::unique_ptr<StateMachineBehaviour> b);
StateMachineBehaviour* OwnedAt(void* field, size_t i);
// Clones every typed object of src into dst through the registry.
void CopyOwned(void* dst, const void* src);
GameObject* ObjectOf(const void* field);
void SetObject(void* field, GameObject* obj);
GameObject* ObjectOfComponent(const Component* c);
// "zg::AnimatorMotion" from the compiler's own spelling, without namespaces.
std::string CleanTypeName(std::string_view raw);

template <class T> std::string TypeName() {
#if defined(__GNUC__) || defined(__clang__)
    // "... [with T = zg::AnimatorMotion; ...]" or "... [T = zg::AnimatorMotion]"
    std::string_view f = __PRETTY_FUNCTION__;
    size_t start = f.find("T = ");
    if (start != std::string_view::npos) {
        start += 4;
        return CleanTypeName(f.substr(start, f.find_first_of(";]", start) - start));
    }
#endif
    return CleanTypeName(typeid(T).name());
}

// Values whose assignment copies them whole; structs copy field by field, so
// that a struct holding typed objects clones them.
template <class T> struct CopiesWhole : std::bool_constant<!std::is_class_v<T>> {};
template <> struct CopiesWhole<std::string> : std::true_type {};
template <> struct CopiesWhole<Vector2> : std::true_type {};
template <> struct CopiesWhole<Vector3> : std::true_type {};
template <> struct CopiesWhole<Color> : std::true_type {};
template <class T> struct CopiesWhole<Ref<T>> : std::true_type {};
template <class T> struct CopiesWhole<std::vector<T>> : CopiesWhole<T> {};

template <class T> void CopyValue(void* dst, const void* src) {
    T& d = *static_cast<T*>(dst);
    const T& s = *static_cast<const T*>(src);
    if constexpr (CopiesWhole<T>::value) {
        d = s;
    } else if constexpr (IsOwnedList<T>::value) {
        CopyOwned(dst, src);
    } else if constexpr (IsVector<T>::value) {
        const TypeDesc& e = TypeOf<typename IsVector<T>::Element>();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            e.copy(&d[i], &s[i]);
    } else {
        for (const FieldInfo& f : StructFields<T>::Get())
            f.type->copy(f.address(dst), f.address(const_cast<T*>(&s)));
    }
}

template <class T> TypeDesc MakeTypeDesc() {
    TypeDesc d{};
    d.size = sizeof(T);
    d.align = alignof(T);
    d.construct = [](void* at) { new (at) T(); };
    d.destroy = [](void* at) { static_cast<T*>(at)->~T(); };
    d.copy = &CopyValue<T>;
    d.move = [](void* dst, void* src) { *static_cast<T*>(dst) = std::move(*static_cast<T*>(src)); };
    d.cppName = TypeName<T>();
    if constexpr (std::is_same_v<T, bool>) {
        d.kind = FieldKind::Bool, d.name = "bool";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        d.kind = FieldKind::Int, d.name = "int", d.cppName = "int";
    } else if constexpr (std::is_same_v<T, float>) {
        d.kind = FieldKind::Float, d.name = "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        d.kind = FieldKind::String, d.name = "string", d.cppName = "std::string";
    } else if constexpr (std::is_same_v<T, Vector2>) {
        d.kind = FieldKind::Vector2, d.name = "vector2", d.cppName = "Vector2";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        d.kind = FieldKind::Vector3, d.name = "vector3", d.cppName = "Vector3";
    } else if constexpr (std::is_same_v<T, Color>) {
        d.kind = FieldKind::Color, d.name = "colour", d.cppName = "Color";
    } else if constexpr (std::is_enum_v<T>) {
        d.kind = FieldKind::Enum, d.name = "enum";
        for (const auto& [n, v] : EnumNames<T>::Get())
            d.enumNames.emplace_back(n, static_cast<int>(v));
        d.getEnum = [](const void* f) { return static_cast<int>(*static_cast<const T*>(f)); };
        d.setEnum = [](void* f, int v) { *static_cast<T*>(f) = static_cast<T>(v); };
    } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
        d.kind = FieldKind::Object, d.name = "object reference", d.cppName = "Ref<GameObject>";
        d.objectOf = &ObjectOf;
        d.setObject = &SetObject;
    } else if constexpr (IsRef<T>::value) {
        using C = typename IsRef<T>::Target;
        static_assert(std::is_base_of_v<Component, C>);
        d.kind = FieldKind::ComponentRef, d.name = "component reference";
        d.cppName = "Ref<" + TypeName<C>() + ">";
        d.objectOf = [](const void* f) { return ObjectOfComponent(static_cast<const Ref<C>*>(f)->Get()); };
        d.accepts = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        d.setComponent = [](void* f, Component* c) { *static_cast<Ref<C>*>(f) = static_cast<C*>(c); };
    } else if constexpr (std::is_same_v<T, const Prefab*>) {
        d.kind = FieldKind::Prefab, d.name = "prefab", d.cppName = "const Prefab*";
    } else if constexpr (std::is_pointer_v<T>) {
        using A = std::remove_const_t<std::remove_pointer_t<T>>;
        d.kind = FieldKind::Asset, d.name = "asset", d.cppName = "const " + TypeName<A>() + "*";
        d.assetKind = AssetKindOf<A>();
        d.getAsset = [](const void* f) -> const Asset* { return *static_cast<const T*>(f); };
        d.setAsset = [](void* f, const Asset* a) { *static_cast<T*>(f) = static_cast<T>(a); };
    } else if constexpr (IsOwnedList<T>::value) {
        d.kind = FieldKind::Owned, d.name = "list of typed objects";
        d.cppName = "std::vector<std::unique_ptr<StateMachineBehaviour>>";
        d.count = [](const void* f) { return static_cast<const T*>(f)->size(); };
        d.resize = [](void* f, size_t n) { static_cast<T*>(f)->resize(n); };
        d.append = &AppendOwned;
        d.objectAt = &OwnedAt;
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no addressable elements");
        d.kind = FieldKind::Array, d.name = "array";
        d.element = &TypeOf<E>();
        d.cppName = "std::vector<" + d.element->cppName + ">";
        d.count = [](const void* f) { return static_cast<const T*>(f)->size(); };
        d.resize = [](void* f, size_t n) { static_cast<T*>(f)->resize(n); };
        d.at = [](void* f, size_t i) -> void* { return &(*static_cast<T*>(f))[i]; };
    } else {
        d.kind = FieldKind::Struct, d.name = "struct";
        d.fields = &StructFields<T>::Get();
    }
    return d;
}

template <class T> const TypeDesc* ResultOf() {
    if constexpr (std::is_void_v<T>)
        return nullptr;
    else
        return &TypeOf<std::remove_cvref_t<T>>();
}

template <class R, class... A, class Call, size_t... I>
void Invoke(const Call& call, void* owner, void* const* args, void* result, std::index_sequence<I...>) {
    // Arguments are values held for the call: a by-value or rvalue parameter may take them over.
    (void)args;
    if constexpr (std::is_void_v<R>) {
        call(owner, static_cast<A&&>(*static_cast<std::remove_cvref_t<A>*>(args[I]))...);
    } else {
        *static_cast<std::remove_cvref_t<R>*>(result) =
            call(owner, static_cast<A&&>(*static_cast<std::remove_cvref_t<A>*>(args[I]))...);
    }
}

template <class R, class... A, class Call>
MethodInfo MakeMethod(std::string name, std::string owner, Call call) {
    return MethodInfo{std::move(name),
                      {&TypeOf<std::remove_cvref_t<A>>()...},
                      ResultOf<R>(),
                      [call](void* o, void* const* args, void* result) {
                          Invoke<R, A...>(call, o, args, result, std::index_sequence_for<A...>{});
                      },
                      std::move(owner)};
}
} // namespace detail

template <class T> const TypeDesc& TypeOf() {
    static const TypeDesc desc = detail::MakeTypeDesc<T>();
    return desc;
}

template <class S, class M> FieldInfo StructField(std::string name, M S::*member) {
    return FieldInfo{std::move(name), &TypeOf<M>(),
                     [member](void* owner) -> void* { return &(static_cast<S*>(owner)->*member); },
                     detail::TypeName<S>()};
}

// A registered type: components, the typed objects of Owned lists, and classes
// that only have static members.
struct TypeEntry {
    std::string name;
    bool isComponent = true;
    std::unique_ptr<Component> (*makeComponent)() = nullptr;
    // Set for the typed objects of Owned lists.
    std::unique_ptr<StateMachineBehaviour> (*makeBehaviour)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<FieldInfo> statics;
    std::vector<MethodInfo> staticMethods;
    const std::type_info* type = nullptr;
    const detail::HookTable* hooks = nullptr; // how to call a behaviour type's frame hooks
    bool isTransform = false;                 // a kind of Transform: it takes an object's transform place

    const FieldInfo* FindField(const std::string& field) const;
    const MethodInfo* FindMethod(const std::string& method) const;
    const FieldInfo* FindStatic(const std::string& field) const;
    const MethodInfo* FindStaticMethod(const std::string& method) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T> class Builder {
        static constexpr bool isComponent = std::is_base_of_v<Component, T>;
        static constexpr bool isBehaviour = std::is_base_of_v<StateMachineBehaviour, T>;
        // Where an owner pointer points: the type's registered base.
        using Base = std::conditional_t<isComponent, Component, StateMachineBehaviour>;

    public:
        explicit Builder(TypeEntry& e) : _e(e) {}
        template <class C, class M>
        Builder& Field(std::string name, M C::*member, FieldFlags flags = FieldFlags::None) {
            static_assert(std::is_base_of_v<C, T>);
            static_assert(isComponent || isBehaviour, "a type without instances registers StaticField");
            _e.fields.push_back(FieldInfo{std::move(name), &TypeOf<M>(),
                                          [member](void* owner) -> void* {
                                              C* self = static_cast<C*>(static_cast<Base*>(owner));
                                              // Whoever asks may write: a type whose
                                              // fields others depend on hears of it.
                                              if constexpr (requires(C & c) { c.FieldReached(); })
                                                  self->FieldReached();
                                              return &(self->*member);
                                          },
                                          _e.name, flags});
            return *this;
        }
        // An instance method that scenes and tools call by name.
        template <class C, class R, class... A> Builder& Method(std::string name, R (C::*fn)(A...)) {
            return AddMethod<C, R, A...>(std::move(name), fn);
        }
        template <class C, class R, class... A> Builder& Method(std::string name, R (C::*fn)(A...) const) {
            return AddMethod<C, R, A...>(std::move(name), fn);
        }
        template <class V> Builder& StaticField(std::string name, V* field) {
            static_assert(!std::is_const_v<V>, "a static field is read and written");
            _e.statics.push_back(
                FieldInfo{std::move(name), &TypeOf<V>(), [field](void*) -> void* { return field; }, _e.name});
            return *this;
        }
        template <class R, class... A> Builder& StaticMethod(std::string name, R (*fn)(A...)) {
            _e.staticMethods.push_back(
                detail::MakeMethod<R, A...>(std::move(name), _e.name, [fn](void*, auto&&... a) -> R {
                    return fn(std::forward<decltype(a)>(a)...);
                }));
            return *this;
        }
        // Copies the fields and methods of a registered base type.
        template <class B> Builder& Inherit() {
            static_assert(std::is_base_of_v<B, T>);
            const TypeEntry* base = ComponentRegistry::Instance().Find(typeid(B));
            if (!base) return *this;
            _e.fields.insert(_e.fields.begin(), base->fields.begin(), base->fields.end());
            _e.methods.insert(_e.methods.begin(), base->methods.begin(), base->methods.end());
            for (FieldInfo& f : _e.fields)
                f.ownerName = _e.name;
            for (MethodInfo& m : _e.methods)
                m.ownerName = _e.name;
            return *this;
        }

    private:
        template <class C, class R, class... A, class Fn> Builder& AddMethod(std::string name, Fn fn) {
            static_assert(std::is_base_of_v<C, T>);
            static_assert(isComponent || isBehaviour, "a type without instances registers StaticMethod");
            _e.methods.push_back(
                detail::MakeMethod<R, A...>(std::move(name), _e.name, [fn](void* owner, auto&&... a) -> R {
                    C* self = static_cast<C*>(static_cast<Base*>(owner));
                    return (self->*fn)(std::forward<decltype(a)>(a)...);
                }));
            return *this;
        }
        TypeEntry& _e;
    };

    template <class T> Builder<T> Add(const std::string& name) {
        TypeEntry& e = Entry(name, typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            e.isComponent = true;
            e.makeComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
            e.hooks = detail::HookTableOf<T>();
            e.isTransform = std::is_base_of_v<Transform, T>;
        } else if constexpr (std::is_base_of_v<StateMachineBehaviour, T>) {
            e.isComponent = false;
            e.makeBehaviour = []() -> std::unique_ptr<StateMachineBehaviour> {
                return std::make_unique<T>();
            };
        } else {
            e.isComponent = false;
        }
        return Builder<T>(e);
    }

    const TypeEntry* Find(const std::string& name) const;
    const TypeEntry* Find(const std::type_info& type) const;
    const TypeEntry* Find(const Component& c) const { return Find(typeid(c)); }

private:
    TypeEntry& Entry(const std::string& name, const std::type_info& type);
    std::map<std::string, std::unique_ptr<TypeEntry>> _byName;
    std::map<const std::type_info*, TypeEntry*, bool (*)(const std::type_info*, const std::type_info*)>
        _byType{[](const std::type_info* a, const std::type_info* b) { return a->before(*b); }};
};

// The engine's own components; the game registers its own beside them.
void RegisterEngineComponents(ComponentRegistry& r);

} // namespace zg
