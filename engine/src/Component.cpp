#include "engine/Component.h"

#include "engine/GameObject.h"

namespace zg {

// AddressSanitizer sees every component on its own heap block, so a use after
// destroy is still caught there.
#if defined(__SANITIZE_ADDRESS__)
void* Component::operator new(std::size_t size) {
    return ::operator new(size);
}
void Component::operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
#else
namespace {

// Free lists in 16-byte size classes up to 512 bytes, refilled a slab at a time;
// bigger components go to the heap. Freed blocks wait for the next component
// of their class and are never given back.
struct FreeBlock {
    FreeBlock* next;
};
constexpr std::size_t Grain = 16;
constexpr std::size_t Classes = 32;
constexpr std::size_t SlabBytes = 16 * 1024;
FreeBlock* g_free[Classes] = {};

} // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t k = (size + Grain - 1) / Grain - 1;
    if (k >= Classes) return ::operator new(size);
    if (!g_free[k]) {
        const std::size_t block = (k + 1) * Grain;
        char* slab = static_cast<char*>(::operator new(SlabBytes));
        for (std::size_t at = 0; at + block <= SlabBytes; at += block) {
            FreeBlock* b = reinterpret_cast<FreeBlock*>(slab + SlabBytes - block - at);
            b->next = g_free[k];
            g_free[k] = b;
        }
    }
    FreeBlock* b = g_free[k];
    g_free[k] = b->next;
    return b;
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t k = (size + Grain - 1) / Grain - 1;
    if (k >= Classes) {
        ::operator delete(p);
        return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(p);
    b->next = g_free[k];
    g_free[k] = b;
}
#endif

Transform& Component::transform() const {
    return _gameObject->transform();
}

const std::string& Component::name() const {
    return _gameObject->name;
}

bool Component::CompareTag(const std::string& tag) const {
    return _gameObject->tag == tag;
}

void Behaviour::SetEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    if (gameObject().activeInHierarchy()) EnabledChanged(on);
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && gameObject().activeInHierarchy();
}

} // namespace zg
