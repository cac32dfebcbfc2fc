/*
 * Hands a pointer click to Callback, if one is set.
 */
#include "game/Scripts/Game/UI/UiTap.h"

namespace zg {

void UiTap::OnPointerClick(PointerEventData&) {
    if (Callback) Callback();
}

} // namespace zg
