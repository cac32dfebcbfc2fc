#pragma once
// MissionZombieCreate makes the horde of the end fight. When the squad reaches
// the end it moves its spawn line "Born" onto the end segment's "endBorn" and
// makes GetLevelZombieCount zombies, one per fixed step at most, 0.5 to 1 x
// CreateTime apart, each at a random point of the line, under "Zombies". The
// level is won once every zombie of the horde has been made and none is left;
// it says so every step from then on, and the HUD takes the first. One per
// scene, published in Inst at creation.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class MissionZombieCreate : public MonoBehaviour {
public:
    static inline Ref<MissionZombieCreate> Inst;

    int32_t CreateCount = 0;
    float CreateTime = 1.f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void ArriveEnd();
    void CreateZombie();
    Transform* GetZombies() const { return _zombiesParent.Get(); }

private:
    Ref<Transform> _zombiesParent;
    Ref<Transform> _bornPos;
    float _time = 0.f;
    bool _isEnd = false;
};

} // namespace zg
