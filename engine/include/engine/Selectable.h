#pragma once
// Selectable is a control the player can press: a button, say. While it is
// interactable and enabled on an active object a press on it (or on anything
// below it that nothing else takes) selects it in the EventSystem; it tints
// its target graphic (the Graphic on its own object unless one is set) with
// normalColor, pressedColor while a press is on it, or disabledColor while it
// is not interactable. The tint follows interactable at once, even when code
// changes it every frame.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class Graphic;

class Selectable : public MonoBehaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool IsPressed() const { return _pressed; }
    Color tint() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    bool _pressed = false;
};

} // namespace zg
