#pragma once
// Light is the scene's directional light: it shines along its object's forward
// (+z). The picture uses the first enabled one, else a default light from above.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace zg {

class Light final : public MonoBehaviour {
public:
    ~Light() override;

    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int32_t _renderSlot = -1;
};

} // namespace zg
