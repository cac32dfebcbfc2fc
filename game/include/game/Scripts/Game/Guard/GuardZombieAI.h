#pragma once
// GuardZombieAI is a home-scene zombie: it walks towards Target while its z is
// not below -0.18 (it stands while it is), loses hit points to bullets, shows them
// on its health bar, and at 0 shows a pooled death effect, is destroyed and pays
// coins. It is alive while its hit points are above 0; a zombie without a health
// bar cannot be hurt. The mission zombie derives from it and overrides Start and
// GetZombieDeadFx.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class BulletAI;
class HpBarUI;
class Prefab;

class GuardZombieAI : public MonoBehaviour {
public:
    float Speed = 1.f;
    int32_t Hp = 10;
    int32_t Coin = 1;
    Vector3 Target{0, 0, 0};

    void Start() override;
    void Update() override;
    void Hit(BulletAI& bullet);

protected:
    virtual const Prefab* GetZombieDeadFx();

    int32_t _totalHp = 0;
    float _hp = 0.f;
    Ref<HpBarUI> _hpBar;

private:
    void ShowDeadFx();
};

} // namespace zg
