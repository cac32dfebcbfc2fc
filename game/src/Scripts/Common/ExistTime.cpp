/*
 * When the object is enabled, sets it to be destroyed or deactivated after a delay of Time, as
 * IsDestroy selects.
 */
#include "game/Scripts/Common/ExistTime.h"

#include "engine/GameObject.h"

namespace zg {

void ExistTime::OnEnable() {
    if (IsDestroy)
        Destroy(&gameObject(), Time);
    else
        Invoke(&ExistTime::OnHide, Time);
}

void ExistTime::OnHide() {
    gameObject().SetActive(false);
}

} // namespace zg
