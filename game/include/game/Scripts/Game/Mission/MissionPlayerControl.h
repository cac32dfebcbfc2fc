#pragma once
// MissionPlayerControl is the spine of a level run, on the squad's carrier. The
// squad is the set of children of the carrier's child "Soldiers": a soldier is
// in it exactly while it is a child there. At start it makes one soldier of
// every type up to the highest unlocked one, each at its InitPos (or on the
// squad node when the scene gives no place for it); one second later the run is
// live, and the first press that is not on a selected UI control starts it.
// Every fixed step it then declares the run lost while the squad is empty (also
// in the end fight), advances the carrier by Speed along its forward axis and
// moves the squad sideways to the point of the "Raycast" ground under the
// pointer. A soldier touching the end marker switches the scene to the end
// fight once: no more moving, the soldiers take their places on the defence
// line, the horde starts and the camera settles. Once lost, no soldier is made.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <vector>

namespace zg {

class MissionSoldierAI;

class MissionPlayerControl : public MonoBehaviour {
public:
    static inline Ref<MissionPlayerControl> Inst;

    bool GameStart = false;
    bool Init = false;
    bool Fire = false;
    float Speed = 0.3f;
    std::vector<Ref<Transform>> InitPos;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Re-arms the one-second start delay.
    void Restart();
    void ArriveEnd();
    // index -1 picks a type from 0 to the highest unlocked one. With pos the new
    // soldier stands there without a parent, otherwise it joins the squad node;
    // the caller sets its State. Null after the run is lost or without a template.
    MissionSoldierAI* CreateSoldier(int32_t index, Transform* pos);
    // The squad's first soldier, or null for an empty squad.
    Transform* GetSoldier() const;
    Transform* GetSoldierParent() const { return _soldiers.Get(); }
    bool IsGameover() const { return _gameover; }
    // The squad has reached the end marker: the end fight is on.
    bool IsAtEnd() const { return _end; }
    // How many soldiers reached the end marker; 0 before.
    int32_t SquadAtEnd() const { return _squadAtEnd; }
    // The highest unlocked soldier type, 0 when none is.
    static int32_t GetSoldierIndex();

private:
    void GameStartHandler();
    void SetSoldiersPosition(const Vector3& pos);

    Ref<Transform> _soldiers;
    bool _move = false;
    bool _end = false;
    bool _gameover = false;
    int32_t _squadAtEnd = 0;
};

} // namespace zg
