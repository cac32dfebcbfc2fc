#include "engine/Transform.h"

#include "engine/Check.h"
#include "engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

namespace zg {

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// Blocks of whole cache lines, each starting `lead` bytes into a line, handed
// out from the start of each slab as SizeClassPool does: transforms made one
// after another lie side by side, each with its pose in the same place of a
// line. A freed block waits for the next transform. Main thread only.
class TransformPool {
public:
    static constexpr std::size_t Line = 64;
    void* Allocate(std::size_t block, std::size_t lead) {
        if (!_free) Refill(block, lead);
        FreeBlock* b = _free;
        _free = b->next;
        return b;
    }
    void Free(void* p) noexcept {
        FreeBlock* b = static_cast<FreeBlock*>(p);
        b->next = _free;
        _free = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t SlabBytes = 64 * 1024;
    void Refill(std::size_t block, std::size_t lead) {
        char* slab = static_cast<char*>(::operator new (SlabBytes, std::align_val_t{Line}));
        for (std::size_t at = (SlabBytes - lead) / block; at-- > 0;) {
            FreeBlock* b = reinterpret_cast<FreeBlock*>(slab + lead + at * block);
            b->next = _free;
            _free = b;
        }
    }
    FreeBlock* _free = nullptr;
};
TransformPool g_transforms;
#endif

// The one formula for a child's world position, so that working it out at a
// write and at a later read gives the same bits: at + q * (s * local), each
// step as glm does it (q * v is v + (cross(q.xyz, v) * q.w + cross(q.xyz,
// cross(q.xyz, v))) * 2), in scalars. Given a fresh local as a vector, the
// compiler writes it to the stack and reads it back in a pair that spans two
// writes, which waits for both.
Vector3 PlaceUnder(const Vector3& at, const Quaternion& q, const Vector3& s, float x, float y, float z) {
    const float vx = s.x * x, vy = s.y * y, vz = s.z * z;
    const float ux = q.y * vz - vy * q.z, uy = q.z * vx - vz * q.x, uz = q.x * vy - vx * q.y;
    const float wx = q.y * uz - uy * q.z, wy = q.z * ux - uz * q.x, wz = q.x * uy - ux * q.y;
    return Vector3(at.x + (vx + (ux * q.w + wx) * 2.f), at.y + (vy + (uy * q.w + wy) * 2.f),
                   at.z + (vz + (uz * q.w + wz) * 2.f));
}

// glm::inverse, bit for bit: the conjugate over the squared length, where
// dividing by a squared length of exactly 1 changes nothing.
Quaternion InverseRotation(const Quaternion& q) {
    const float d = glm::dot(q, q);
    const Quaternion c = glm::conjugate(q);
    return d == 1.f ? c : c / d;
}

} // namespace

// A RectTransform is bigger, and its pose is not what crowds move: it takes
// the components' blocks.
void* Transform::operator new(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    return Component::operator new(size);
#else
    if (size != sizeof(Transform)) return Component::operator new(size);
// offsetof in a class with virtual functions: GCC and clang give the offsets,
// and warn only that the standard does not promise them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t poseFrom = offsetof(Transform, _dirty);
    constexpr std::size_t poseEnd = offsetof(Transform, _parent) + sizeof(Transform*);
#pragma GCC diagnostic pop
    constexpr std::size_t line = TransformPool::Line;
    // The block starts 16-aligned, as any allocation does, so the pose begins
    // up to 15 bytes into its line.
    constexpr std::size_t lead = (line - poseFrom / 16 * 16 % line) % line;
    static_assert(poseEnd - poseFrom / 16 * 16 <= line, "a transform's pose no longer fits one cache line");
    constexpr std::size_t block = (sizeof(Transform) + line - 1) / line * line;
    return g_transforms.Allocate(block, lead);
#endif
}

void Transform::operator delete(void* p, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    Component::operator delete(p, size);
#else
    if (size != sizeof(Transform)) {
        Component::operator delete(p, size);
        return;
    }
    g_transforms.Free(p);
#endif
}

void Transform::MarkDirty() {
    ++_poseVersion;
    // A dirty transform's descendants are dirty already: nobody read below it since.
    if (_dirty) return;
    _dirty = true;
    _matrixDirty = true;
    // Children nobody read since the last time are dirty still: the body parts
    // of a soldier in a run without a window are not visited again.
    if (!_childrenDirty) MarkChildrenDirty();
}

void Transform::MarkChildrenDirty() {
    for (Transform* c : _children)
        c->MarkDirty();
    _childrenDirty = true;
}

void Transform::UpdateWorld() const {
    if (_parent) {
        _parent->_childrenDirty = false;
        if (_parent->_dirty) _parent->UpdateWorld();
        _worldPosition = PlaceUnder(_parent->_worldPosition, _parent->_worldRotation, _parent->_worldScale,
                                    _localPosition.x, _localPosition.y, _localPosition.z);
        _worldRotation = _parent->_worldRotation * _localRotation;
        _worldScale = _parent->_worldScale * _localScale;
    } else {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    }
    _dirty = false;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    // Cleaning the world values too keeps MarkDirty's early exit sound: a clean
    // matrix anywhere below means nothing above it is dirty.
    if (_dirty) UpdateWorld();
    if (_matrixDirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.f), _localPosition) * glm::mat4_cast(_localRotation);
        local = glm::scale(local, _localScale);
        _worldMatrix = _parent ? _parent->localToWorldMatrix() * local : local;
        _matrixDirty = false;
    }
    return _worldMatrix;
}

bool Transform::IsOriginExactly() const {
    return std::memcmp(&_worldPosition, &Math::Zero, sizeof(Vector3)) == 0 &&
           std::memcmp(&_worldRotation, &Math::Identity, sizeof(Quaternion)) == 0 &&
           std::memcmp(&_worldScale, &Math::One, sizeof(Vector3)) == 0;
}

bool Transform::PlacesAsWorld() const {
    if (_dirty) UpdateWorld();
    return _worldPosition == Math::Zero && _worldRotation == Math::Identity && _worldScale == Math::One;
}

// Under a parent that sits at the origin unturned and unscaled (a container such
// as the zombies' node), local is world: the inverse would give the same bits.
// A transform that was read since it last changed (and so has its parent clean
// too) gets its new world position at once, by the formula a read would use:
// the next read costs nothing, and nothing else of its world pose changes.
void Transform::SetPositionBelow(float x, float y, float z) {
    if (!_parent) {
        SetLocalPosition(Vector3(x, y, z));
        return;
    }
    const Transform& parent = *_parent;
    // Under a parent exactly at the origin, unturned and unscaled, every term
    // PlaceUnder adds to a finite local position is a zero: the sum is the
    // local position with each -0 made +0, which adding +0 does.
    if (!_dirty && parent.IsOriginExactly() && std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
        _localPosition = Vector3(x, y, z);
        _worldPosition = Vector3(x + 0.f, y + 0.f, z + 0.f);
        Moved();
        return;
    }
    if (parent.PlacesAsWorld()) {
        SetLocalPositionUnder(parent, x, y, z);
        return;
    }
    const Vector3 local = parent.InverseTransformPoint(Vector3(x, y, z));
    SetLocalPositionUnder(parent, local.x, local.y, local.z);
}

void Transform::SetLocalPositionUnder(const Transform& parent, float x, float y, float z) {
    _localPosition = Vector3(x, y, z);
    if (_dirty) {
        MarkDirty();
        return;
    }
    _worldPosition = PlaceUnder(parent._worldPosition, parent._worldRotation, parent._worldScale, x, y, z);
    Moved();
}

// As SetPosition: the world rotation of a clean transform follows at once; its
// world position and scale do not depend on its own rotation.
void Transform::SetRotation(const Quaternion& q) {
    const Transform* parent = _parent;
    const Quaternion local =
        Math::Normalize(parent && !parent->PlacesAsWorld() ? InverseRotation(parent->rotation()) * q : q);
    _localRotation = local;
    if (_dirty) {
        MarkDirty();
        return;
    }
    _worldRotation = parent ? parent->_worldRotation * local : local;
    Moved();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    if (_dirty) UpdateWorld();
    return _worldPosition + _worldRotation * (_worldScale * local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    if (_dirty) UpdateWorld();
    const Vector3& s = _worldScale;
    Vector3 local = InverseRotation(_worldRotation) * (world - _worldPosition);
    // Dividing by exactly 1 changes nothing: an unscaled parent skips it.
    for (int i = 0; i < 3; ++i)
        if (s[i] != 1.f) local[i] = s[i] != 0.f ? local[i] / s[i] : 0.f;
    return local;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion q = Math::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::Renumber(Transform& parent, size_t from) {
    ChildList& c = parent._children;
    for (size_t i = from; i < c.size(); ++i)
        c[i]->_siblingIndex = static_cast<int32_t>(i);
}

void Transform::JoinChildren(Transform& parent) {
    _parent = &parent;
    _siblingIndex = static_cast<int32_t>(parent._children.size());
    parent._children.push_back(this);
    if (parent._inUi) {
        _inUi = true;
        UiChanged();
    }
}

void Transform::Detach() {
    if (!_parent) return;
    if (_inUi || _parent->_inUi) UiChanged();
    ChildList& siblings = _parent->_children;
    const size_t at = static_cast<size_t>(_siblingIndex);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
    Renumber(*_parent, at);
    _parent = nullptr;
}

void Transform::DetachAll(const std::vector<Transform*>& leaving) {
    // Grouped by parent, each group led by its first leaver: every parent's list
    // is swept once, from there on.
    // Kept between calls: every frame with a death comes here.
    static std::vector<std::pair<Transform*, int32_t>> from;
    from.clear();
    from.reserve(leaving.size());
    for (Transform* t : leaving)
        if (t->_parent && !t->_leaving) {
            if (t->_inUi || t->_parent->_inUi) t->UiChanged();
            t->_leaving = true;
            from.emplace_back(t->_parent, t->_siblingIndex);
        }
    std::sort(from.begin(), from.end(),
              [](const std::pair<Transform*, int32_t>& a, const std::pair<Transform*, int32_t>& b) {
                  return a.first != b.first ? std::less<Transform*>()(a.first, b.first) : a.second < b.second;
              });
    for (size_t k = 0; k < from.size(); ++k) {
        if (k > 0 && from[k].first == from[k - 1].first) continue;
        ChildList& c = from[k].first->_children;
        size_t kept = static_cast<size_t>(from[k].second);
        for (size_t i = kept; i < c.size(); ++i) {
            Transform* t = c[i];
            if (t->_leaving) {
                t->_leaving = false;
                t->_parent = nullptr;
                continue;
            }
            t->_siblingIndex = static_cast<int32_t>(kept);
            c[kept++] = t;
        }
        c.resize(kept);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    const bool cycle = parent && (parent == this || parent->IsChildOf(*this));
    ZG_CHECK(!cycle,
             "SetParent would make \"{0}\" a child of \"{1}\", which is itself or below it; detach "
             "\"{1}\" first or pick another parent",
             gameObject().name, parent->gameObject().name);
    if (cycle) return; // without checks: the call is ignored
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    GameObject& obj = gameObject();
    Detach();
    if (parent) JoinChildren(*parent);
    _dirty = false; // so that MarkDirty reaches the whole subtree
    MarkDirty();
    obj.Reparented();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Math::One;
        Vector3 local;
        for (int i = 0; i < 3; ++i)
            local[i] = ps[i] != 0.f ? worldScale[i] / ps[i] : worldScale[i];
        SetLocalScale(local);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    if (_inUi || _parent->_inUi) UiChanged();
    ChildList& s = _parent->_children;
    const int from = _siblingIndex;
    s.erase(s.begin() + from);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    Renumber(*_parent, static_cast<size_t>(std::min(from, index)));
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(_parent->childCount());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : t->_children)
            if (c->gameObject().name == step) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

} // namespace zg
