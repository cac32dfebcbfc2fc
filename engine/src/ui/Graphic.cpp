/*
 * Links a graphic to the RectTransform of its object, where layout and drawing find it, and works
 * out its tinted colour. OnEnable makes the link; OnDisable and the destructor undo it, but only
 * if it is their own, since a second graphic on the object is refused and must not unhook the
 * first.
 */
#include "engine/Graphic.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Selectable.h"
#include "engine/internal/UiWorld.h"

#include "scene/JsonValues.h"

#include <typeinfo>

namespace zg {

Graphic::~Graphic() {
    if (_joined && _joined->_graphic == this) _joined->_graphic = nullptr;
    UiWorld::Changed();
}

void Graphic::OnEnable() {
    Transform& t = transform();
    if (typeid(t) != typeid(RectTransform)) {
        Debug::LogWarning("{0}: a graphic is drawn only on an object with a RectTransform",
                          detail::JsonValues::PathOf(gameObject()));
        return;
    }
    RectTransform& rect = static_cast<RectTransform&>(t);
    if (rect._graphic && rect._graphic != this) {
        Debug::LogWarning("{0}: an object draws one graphic; this one is not drawn",
                          detail::JsonValues::PathOf(gameObject()));
        return;
    }
    rect._graphic = this;
    _joined = &rect;
    UiWorld::Changed(rect);
}

void Graphic::OnDisable() {
    if (_joined && _joined->_graphic == this) _joined->_graphic = nullptr;
    if (_joined) UiWorld::Changed(*_joined);
    _joined = nullptr;
}

void Graphic::FieldReached() {
    UiWorld::Changed(transform());
}

// Multiplies channel by channel, so a tint can only scale the colour: an alpha of 0.8 under a tint
// alpha of 0.5 gives 0.4.
Color Graphic::drawnColor() const {
    const Selectable* s = _tintedBy.Get();
    if (!s) return color;
    const Color t = s->tint();
    return Color{color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
}

} // namespace zg
