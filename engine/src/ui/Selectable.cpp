/*
 * Holds the state of a control and gives the tint for it, which the target graphic reads through
 * _tintedBy while the control is enabled.
 */
#include "engine/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Graphic.h"

namespace zg {

Color Selectable::tint() const {
    if (!interactable) return disabledColor;
    return _pressed ? pressedColor : normalColor;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (Graphic* g = targetGraphic.Get()) g->_tintedBy = this;
}

void Selectable::OnDisable() {
    // Send skips disabled behaviours, so the pointer up may never arrive; without this the control
    // would come back looking pressed.
    _pressed = false;
    // A switched-off control leaves its graphic as the scene made it.
    if (Graphic* g = targetGraphic.Get(); g && g->_tintedBy == this) g->_tintedBy = nullptr;
}

void Selectable::OnPointerDown(PointerEventData&) {
    _pressed = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
}

} // namespace zg
