#pragma once
// Ref<T> is a weak, generation-checked handle to a GameObject or a Component.
// Every engine object owns one slot in a process-wide table; destroying the
// object bumps the slot's generation, so every Ref to it tests false from then
// on, even after the slot is reused. A Ref costs eight bytes and one table read
// per access. Keep Refs, never raw pointers, across frames.

#include <cstdint>
#include <vector>

namespace zg {

class HandleTable {
public:
    struct Slot {
        void* ptr = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };

    static uint32_t Acquire(void* ptr);
    static void Release(uint32_t index);
    static void* Get(uint32_t index, uint32_t generation) {
        const Slot& s = Slots()[index];
        return s.generation == generation ? s.ptr : nullptr;
    }
    static uint32_t Generation(uint32_t index) { return Slots()[index].generation; }

private:
    static std::vector<Slot>& Slots();
};

// Anything a Ref can point at: it holds its slot for as long as it lives.
class Handled {
public:
    Handled() : _slot(HandleTable::Acquire(this)) {}
    virtual ~Handled() { HandleTable::Release(_slot); }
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

    T* Get() const {
        if (_generation == 0) return nullptr;
        // The slot holds a Handled*; T derives from it.
        return static_cast<T*>(static_cast<Handled*>(HandleTable::Get(_slot, _generation)));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { _generation = 0; }

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

} // namespace zg
