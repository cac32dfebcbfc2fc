#pragma once
// MissionZombieAI is a zombie of the end fight: a home zombie that walks twice
// as fast and every fixed step turns towards the nearest squad soldier (the
// earlier of equals); with the squad gone it walks on to the last one it aimed
// at. A soldier it touches dies; the soldier's side of the contact sees to that.

#include "game/Scripts/Game/Guard/GuardZombieAI.h"

#include <optional>

namespace zg {

class MissionZombieAI : public GuardZombieAI {
public:
    void Start() override;
    void FixedUpdate() override;
    // The world position of the nearest squad soldier, or none for an empty squad.
    std::optional<Vector3> FindSoldier() const;

protected:
    const Prefab* GetZombieDeadFx() override;
};

} // namespace zg
