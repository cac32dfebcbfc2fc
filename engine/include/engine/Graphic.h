#pragma once
// Graphic is what the user interface draws on an object: an Image or a Text,
// at most one per object, on an object with a RectTransform under a Canvas.
// While it is enabled on an active object it is drawn at its rectangle and,
// with raycastTarget, it is what a pointer event can land on; a target of any
// colour catches the press, an invisible one too (a modal panel's backdrop).
// A Selectable that targets it tints it: the drawn colour is color times the
// tint of the selectable's state.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class RectTransform;
class Selectable;
class UiWorld;

namespace detail {
class ScreenBuilder;
}

class Graphic : public MonoBehaviour {
public:
    Color color;
    bool raycastTarget = true;

    ~Graphic() override;
    void OnEnable() override;
    void OnDisable() override;
    Color drawnColor() const;
    // Its fields reached by name: raycastTarget may have changed.
    void FieldReached();

private:
    friend class Selectable;
    friend class UiWorld;
    // Adds its screen items for its rectangle; scale: pixels per reference pixel.
    virtual void Draw(detail::ScreenBuilder& out, Rect pixels, float scale) = 0;

    Ref<Selectable> _tintedBy;
    RectTransform* _joined = nullptr; // the transform it is drawn on while enabled
};

} // namespace zg
