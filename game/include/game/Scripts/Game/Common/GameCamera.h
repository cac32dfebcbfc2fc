#pragma once
// GameCamera keeps the camera at a fixed offset from the followed Target: the
// offset that separated them when the camera was created, measured from that
// starting position on every SetTarget. Once LastTarget has a value the camera
// glides towards it (plus the offset) instead and never follows Target again.
// The rotation is never changed.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <optional>

namespace zg {

class GameCamera : public MonoBehaviour {
public:
    static inline Ref<GameCamera> Inst;

    Ref<Transform> Target;
    std::optional<Vector3> LastTarget;

    void Awake() override;
    void LateUpdate() override;
    void SetTarget(Transform* target);

private:
    Vector3 _initPos{0, 0, 0};
    float _posTempX = 0.f;
    float _posTempY = 0.f;
    float _posTempZ = 0.f;
};

} // namespace zg
