#pragma once
// Drawable<T> is the base of everything the draw list is built from (cameras,
// lights, meshes, sprites, 3D texts): while it is enabled on an active object
// it is in the engine's list of its kind, and it leaves that list when it is
// disabled, deactivated or destroyed, as colliders join and leave the physics
// world. So drawing never walks the scene graph.

#include "engine/MonoBehaviour.h"

#include <cstdint>

namespace zg {

class RenderWorld;
template <class T> class Drawable;

namespace detail {
template <class T> void JoinDrawList(T& drawable);
// Takes the base: from the destructor, the T around it is already gone.
template <class T> void LeaveDrawList(Drawable<T>& drawable);
} // namespace detail

template <class T> class Drawable : public MonoBehaviour {
public:
    ~Drawable() override { detail::LeaveDrawList<T>(*this); }
    void OnEnable() override { detail::JoinDrawList(static_cast<T&>(*this)); }
    void OnDisable() override { detail::LeaveDrawList<T>(*this); }

private:
    friend class RenderWorld;
    int32_t _renderSlot = -1; // the place in its list, -1 while not in it
};

} // namespace zg
