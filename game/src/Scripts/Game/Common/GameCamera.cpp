/*
 * Holds the camera at a fixed offset from its target, measured between the camera's starting
 * position and the place of the target when it is set. LastTarget, when present, takes precedence
 * and is approached gradually.
 */
#include "game/Scripts/Game/Common/GameCamera.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace zg {

void GameCamera::Awake() {
    Inst = this;
    // Must be stored before SetTarget, which works out the offset from it.
    _initPos = transform().position();
    if (Target) SetTarget(Target.Get());
}

void GameCamera::SetTarget(Transform* target) {
    Target = target;
    if (!target) {
        Debug::LogError("Target");
        return;
    }
    Vector3 at = target->position();
    _posTempX = _initPos.x - at.x;
    _posTempY = _initPos.y - at.y;
    _posTempZ = _initPos.z - at.z;
}

void GameCamera::LateUpdate() {
    const Vector3 offset(_posTempX, _posTempY, _posTempZ);
    if (LastTarget) {
        // Each frame covers deltaTime's share of the way left: 2 percent at 0.02 seconds.
        Vector3 desired = *LastTarget + offset;
        transform().SetPosition(
            Math::Lerp(transform().position(), desired, Math::Clamp01(Time::deltaTime())));
        return;
    }
    if (!Target) {
        Debug::LogError("Target");
        return;
    }
    transform().SetPosition(Target->position() + offset);
}

} // namespace zg
