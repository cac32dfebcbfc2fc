#pragma once
// GuardZombieCreate keeps the home scene supplied with zombies: at random
// intervals of CreateTime/2 .. CreateTime it makes one at a random point of the
// spawn line "Born" (centre = its position, half-width = its local x scale)
// under the container "Zombies", while the container holds at most
// min(100, 10 x level) zombies, and stores the count (at most 20) for the next
// visit. Soldiers search the container's direct children for targets.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class GuardZombieCreate : public MonoBehaviour {
public:
    static inline Ref<GuardZombieCreate> Inst;

    float CreateTime = 0.5f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    Transform* GetZombies() const { return _zombiesParent.Get(); }
    // The stored zombie count, 2 when nothing is stored.
    static int32_t GetZombiesCount();
    void SetZombiesCount();
    void CreateZombie();

private:
    Ref<Transform> _zombiesParent;
    Ref<Transform> _bornPos;
    float _time = 0.f;
};

} // namespace zg
