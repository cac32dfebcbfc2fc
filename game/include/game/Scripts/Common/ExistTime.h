#pragma once
// ExistTime ends its object Time seconds of game time after each activation:
// destroys it when IsDestroy is set, otherwise only deactivates it.

#include "engine/MonoBehaviour.h"

namespace zg {

class ExistTime : public MonoBehaviour {
public:
    bool IsDestroy = true;
    float Time = 10.f;

    void OnEnable() override;
    void OnHide();
};

} // namespace zg
