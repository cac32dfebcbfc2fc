#pragma once
// AnyValue holds one value of a registered field type apart from any object: a
// prefab's field value read once at load, or an argument of a call by name. It
// is created, copied and destroyed through the type's description, so copying
// one that holds typed objects clones them. An empty AnyValue holds nothing.

#include "engine/Reflect.h"

#include <new>
#include <utility>

namespace zg::detail {

class AnyValue {
public:
    AnyValue() = default;
    explicit AnyValue(const TypeDesc& type) : _type(&type), _data(Allocate(type)) { type.construct(_data); }
    AnyValue(const AnyValue& o) : AnyValue() {
        if (!o._type) return;
        _type = o._type;
        _data = Allocate(*_type);
        _type->construct(_data);
        _type->copy(_data, o._data);
    }
    AnyValue(AnyValue&& o) noexcept
        : _type(std::exchange(o._type, nullptr)), _data(std::exchange(o._data, nullptr)) {}
    AnyValue& operator=(AnyValue o) noexcept {
        std::swap(_type, o._type);
        std::swap(_data, o._data);
        return *this;
    }
    ~AnyValue() {
        if (!_type) return;
        _type->destroy(_data);
        ::operator delete(_data, std::align_val_t(_type->align));
    }

    const TypeDesc* type() const { return _type; }
    void* data() { return _data; }
    const void* data() const { return _data; }

private:
    static void* Allocate(const TypeDesc& t) { return ::operator new(t.size, std::align_val_t(t.align)); }

    const TypeDesc* _type = nullptr;
    void* _data = nullptr;
};

} // namespace zg::detail
