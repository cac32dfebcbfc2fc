#include "game/Scripts/Game/Common/Nearest.h"

#include "engine/Transform.h"

#include <cmath>

namespace zg {

Transform* Nearest::ChildOf(const Transform& parent, const Vector3& from) {
    Transform* best = nullptr;
    float bestSquared = 0.f, bestDistance = 0.f;
    for (Transform* child : parent.children()) {
        // Math::Distance is the root of this very sum; the root only grows with it.
        const Vector3 d = child->position() - from;
        const float squared = glm::dot(d, d);
        if (best && !(squared < bestSquared)) continue;
        const float distance = std::sqrt(squared);
        if (best && !(distance < bestDistance)) continue;
        best = child;
        bestSquared = squared;
        bestDistance = distance;
    }
    return best;
}

} // namespace zg
