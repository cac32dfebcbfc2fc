/*
 * Gives components pooled storage, or plain heap blocks under AddressSanitizer, and answers their
 * shared queries through the owning GameObject, which must be set before transform, name or
 * CompareTag is called. A behaviour counts as active only when its own flag and its object's place
 * in the hierarchy both allow it.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"

#include "SizeClassPool.h"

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
detail::SizeClassPool<16, 32> g_components;
} // namespace

void* Component::operator new(std::size_t size) {
    return g_components.Allocate(size);
}
void Component::operator delete(void* p, std::size_t size) noexcept {
    g_components.Free(p, size);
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
    // On an inactive object only the flag changes, since the effective state stays off either way.
    if (gameObject().activeInHierarchy()) EnabledChanged(on);
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && gameObject().activeInHierarchy();
}

} // namespace zg
