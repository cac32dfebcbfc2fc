/*
 * Takes component storage from the small-object allocator, answers name and tag from the owning
 * GameObject, and runs a Behaviour's enabled switch. The owner is set when the component is
 * attached, so its constructor must not ask for it.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"

#include "engine/SlabAllocator.h"

namespace zg {

void* Component::operator new(std::size_t size) {
    return detail::AllocateSmall(size);
}
void Component::operator delete(void* p, std::size_t size) noexcept {
    detail::FreeSmall(p, size);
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
    // Under an inactive object only the flag changes; it is read when the object becomes active.
    if (gameObject().activeInHierarchy()) EnabledChanged(on);
}

void Behaviour::EnabledWritten() {
    // EnabledChanged does nothing for a state the behaviour is already in.
    if (gameObject().activeInHierarchy()) EnabledChanged(_enabled);
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && gameObject().activeInHierarchy();
}

} // namespace zg
