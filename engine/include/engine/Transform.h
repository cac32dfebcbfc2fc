#pragma once
// Transform places an object: local position, rotation and scale relative to its
// parent, and an ordered list of children whose order is the sibling index.
// World values are cached and recomputed on the first read after any change
// above them in the chain (a dirty transform's descendants are all dirty), so
// reads are cheap and never stale. A transform that is clean when its own
// position or rotation is set works out that world value at once, by the
// formula the read would use, and stays clean: a crowd that reads and moves
// every frame never recomputes the rest of its pose. The world matrix
// (parent's matrix times the local translation, rotation and scale) has its
// own cache, made on first read, for the draw list. A child being destroyed
// stays in its parent's list, and in childCount, until the destroy takes
// effect at the end of the frame.
// Every child knows its own place in its parent's list, so GetSiblingIndex
// costs nothing however many siblings it has; a removal renumbers only the
// siblings after it, and DetachAll takes any number of children out of their
// parents in one pass over each parent's list.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SlabAllocator.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zg {

namespace detail {
class EngineCore;
}

enum class Space { Self, World };

class Animator;
class Transform;
// A transform's children in sibling order.
using ChildList = std::vector<Transform*, detail::SlabAllocator<Transform*>>;

class Transform : public Component {
public:
    // A plain transform comes from a pool of its own, placed so that the pose a
    // moving behaviour reads and writes (_dirty to _parent) is one cache line.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p) {
        _localPosition = p;
        MarkDirty();
    }
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q) {
        _localRotation = Math::Normalize(q);
        MarkDirty();
    }
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s) {
        _localScale = s;
        MarkDirty();
        if (_inUi) UiChanged();
    }
    Vector3 localEulerAngles() const { return Math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Math::Euler(e)); }

    Vector3 position() const {
        if (_dirty) UpdateWorld();
        return _worldPosition;
    }
    void SetPosition(const Vector3& p) {
        // A root read since it last changed: its world position is p, and the
        // rest of its world pose stays as it was. Crowds walk this way.
        if (!_parent && !_dirty) {
            _localPosition = p;
            _worldPosition = p;
            Moved();
            return;
        }
        SetPositionBelow(p.x, p.y, p.z);
    }
    Quaternion rotation() const {
        if (_dirty) UpdateWorld();
        return _worldRotation;
    }
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Math::Euler(e)); }
    Vector3 lossyScale() const {
        if (_dirty) UpdateWorld();
        return _worldScale;
    }
    // Changes whenever the world pose may have changed since it was last read
    // (position(), rotation() and lossyScale() clean this transform and those
    // above it), so a reader that keeps the value it saw knows cheaply that
    // nothing moved. Invariant: MarkDirty counts on every call, before its early
    // exit, and exits early only at a dirty transform, whose descendants are all
    // dirty and so have counted since they were last read.
    uint32_t poseVersion() const { return _poseVersion; }

    // Parent's matrix times this one's local translation * rotation * scale.
    const glm::mat4& localToWorldMatrix() const;

    Vector3 forward() const { return rotation() * Math::Forward; }
    Vector3 right() const { return rotation() * Math::Right; }
    Vector3 up() const { return rotation() * Math::Up; }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    // Turns +z towards the world point, with world up (or the given up).
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Math::Up);
    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);

    Transform* parent() const { return _parent; }
    // Keeps the world placement unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const ChildList& children() const { return _children; }
    int GetSiblingIndex() const { return _parent ? _siblingIndex : 0; }
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* root();
    bool IsChildOf(const Transform& other) const;

    // Exact child path, "A/B/C"; "" is this transform. Null when any step is missing.
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Scene;
    friend class detail::EngineCore;
    friend class LoaderAccess;
    friend class Animator;
    friend class RenderWorld;
    friend class MonoBehaviour;
    friend class UiWorld;
    friend class RectTransform;
    // Asks the cache for what a behaviour moving this transform reads and
    // writes (the fields from _dirty to _parent, one line in a pooled
    // transform), a few behaviours ahead.
    void PrefetchPose() const { __builtin_prefetch(&_dirty); }
    void Detach();
    // Each of these leaves its parent; the others keep their order. Linear in
    // the children of the parents concerned, not in how many leave.
    static void DetachAll(const std::vector<Transform*>& leaving);
    // Appends this to parent's children.
    void JoinChildren(Transform& parent);
    // The sibling indices of parent's children from index from on.
    static void Renumber(Transform& parent, size_t from);
    void MarkDirty();
    // A write here that may change a layout or the hit targets (UiWorld::Changed).
    void UiChanged();
    // For a transform whose world values are all current, after a write that
    // kept them so (its own world pose worked out at once): what depends on
    // it, its matrix and its children, is out of date.
    void Moved() {
        ++_poseVersion;
        _matrixDirty = true;
        if (!_childrenDirty) MarkChildrenDirty();
    }
    void MarkChildrenDirty();
    // In scalars: as a vector the compiler keeps it on the stack, and reading
    // part of it back waits for the writes.
    void SetPositionBelow(float x, float y, float z);
    // The local position set under the clean parent.
    void SetLocalPositionUnder(const Transform& parent, float x, float y, float z);
    // At the world's origin, unturned and unscaled: children's local values are world values.
    bool PlacesAsWorld() const;
    // The same in bits, every zero +0, from world values that are current.
    bool IsOriginExactly() const;
    void UpdateWorld() const;

    // What a moving behaviour reads and writes every frame comes first and
    // together, so that it costs one or two cache lines of the transform.
    mutable bool _dirty = true;
    mutable bool _matrixDirty = true;
    // Every child is dirty: none was read since this one last marked them.
    mutable bool _childrenDirty = false;
    bool _leaving = false; // only inside DetachAll
    uint32_t _poseVersion = 0;
    Vector3 _localPosition{0, 0, 0};
    mutable Vector3 _worldPosition{0, 0, 0};
    Transform* _parent = nullptr;
    Quaternion _localRotation{1, 0, 0, 0};
    mutable Quaternion _worldRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    mutable Vector3 _worldScale{1, 1, 1};
    ChildList _children;
    // The enabled Animator on this object, if any: the draw list's walk up from
    // a renderer stops here without reading the object itself.
    Animator* _animator = nullptr;
    int32_t _siblingIndex = 0; // the place in the parent's children, while there is a parent
    // Under a canvas, or was: its scale, parenting, order and activation count
    // as UI changes. A 3D object never has it, so its writes never pay for the UI.
    mutable bool _inUi = false;
    mutable glm::mat4 _worldMatrix{1.f};
};

} // namespace zg
