#pragma once
// Ref<T> is a weak, generation-checked handle to a GameObject or a Component.
// Every engine object owns one slot in a process-wide table; destroying the
// object bumps the slot's generation, so every Ref to it tests false from then
// on, even after the slot is reused. A Ref costs eight bytes and one table read
// per access. Keep Refs, never raw pointers, across frames.
//
// Test a Ref before using it: `if (target) target->Hit(...)`. Dereferencing a
// Ref whose object is gone is a programmer error, stopped by ZG_CHECK where
// checks are on (engine/Check.h); Get() is the way to ask "null if gone".

#include "engine/Check.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zg {

// The slot table behind every Ref. Only lookups are public; slots are handed out
// and given back by Handled (engine/internal/HandleTable.h).
class HandleTable {
public:
    struct Slot {
        void* ptr = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };

    static void* Get(uint32_t index, uint32_t generation) {
        const Slot& s = _slots[index];
        return s.generation == generation ? s.ptr : nullptr;
    }
    static uint32_t Generation(uint32_t index) { return _slots[index].generation; }

private:
    friend class HandleSlots;
    // Slot 0 is never handed out, so a zeroed Ref can never match it. Empty
    // until the first object: constant-initialised, so safe from any static.
    static inline std::vector<Slot> _slots;
    static inline uint32_t _freeHead = 0;
};

// Anything a Ref can point at: it holds its slot for as long as it lives.
class Handled {
public:
    Handled();
    virtual ~Handled();
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

    uint32_t HandleSlot() const { return _slot; }
    uint32_t HandleGeneration() const { return HandleTable::Generation(_slot); }

private:
    uint32_t _slot;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            const Handled* h = p;
            _slot = h->HandleSlot();
            _generation = h->HandleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // Null once the object is gone.
    T* Get() const {
        if (_generation == 0) return nullptr;
        // The slot holds a Handled*; T derives from it.
        return static_cast<T*>(static_cast<Handled*>(HandleTable::Get(_slot, _generation)));
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { _generation = 0; }

private:
    T* Checked() const {
        T* p = Get();
        ZG_CHECK(p, "a Ref was used after its object was destroyed (or never set); test it first: "
                    "`if (ref) ...`, or use ref.Get() when null is an answer");
        return p;
    }
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

} // namespace zg
