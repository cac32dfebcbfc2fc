/*
 * Describes the engine's component types to the registry, tying a text name to each listed member.
 * The tables at the top do the same for the enums and small structs that components hold as field
 * values, and RegisterEngineComponents then adds the components one after another. The tables are
 * template specialisations, so each must stand before the first code that would instantiate it.
 * The strings are what outside text is matched against: renaming a member leaves them as they are,
 * while changing a string changes the accepted name.
 */
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/Reflect.h"
#include "engine/ScrollRect.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"

namespace zg {

// Pairs each shape's text name with its value. A shape added to the enum has no name until it gets
// a pair here.
template <> struct EnumNames<PrimitiveMesh> {
    static std::vector<std::pair<std::string, PrimitiveMesh>> Get() {
        return {{"Cube", PrimitiveMesh::Cube},       {"Sphere", PrimitiveMesh::Sphere},
                {"Capsule", PrimitiveMesh::Capsule}, {"Cylinder", PrimitiveMesh::Cylinder},
                {"Plane", PrimitiveMesh::Plane},     {"Quad", PrimitiveMesh::Quad}};
    }
};

// The names run row by row, upper to lower, and left to right within a row. TextMesh registers a
// field of this type below.
template <> struct EnumNames<TextAnchor> {
    static std::vector<std::pair<std::string, TextAnchor>> Get() {
        return {{"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
                {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
                {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
                {"LowerRight", TextAnchor::LowerRight}};
    }
};

// Sliced is the mode that a sprite's border setting is meant for.
template <> struct EnumNames<ImageType> {
    static std::vector<std::pair<std::string, ImageType>> Get() {
        return {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}};
    }
};

// The table is built on the first call and returned by reference afterwards, so its entries keep
// their addresses for the rest of the run. The other struct tables here work the same way.
template <> struct StructFields<SceneCall> {
    static const std::vector<FieldInfo>& Get() {
        static const std::vector<FieldInfo> f = {StructField("target", &SceneCall::target),
                                                 StructField("method", &SceneCall::method)};
        return f;
    }
};

// The value picks the procedural movement that MotionMatrix adds when the object is drawn; None
// adds no movement.
template <> struct EnumNames<AnimatorMotion> {
    static std::vector<std::pair<std::string, AnimatorMotion>> Get() {
        return {{"None", AnimatorMotion::None},
                {"Idle", AnimatorMotion::Idle},
                {"Run", AnimatorMotion::Run},
                {"Attack", AnimatorMotion::Attack},
                {"Die", AnimatorMotion::Die}};
    }
};

// One named switch of an Animator. SetBool adds a parameter that is not in the list, and GetBool
// reads a missing one as false, so a list may leave out those that start false.
template <> struct StructFields<AnimatorParameter> {
    static const std::vector<FieldInfo>& Get() {
        static const std::vector<FieldInfo> f = {StructField("name", &AnimatorParameter::name),
                                                 StructField("value", &AnimatorParameter::value)};
        return f;
    }
};

// The text in "when" is tested by Animator::Holds: empty holds at all times, "running" holds while
// that parameter is true, and "!running" while it is false or absent. Evaluate takes the first
// state that holds, so the order of states is their priority, and a state with an empty condition
// hides those after it.
template <> struct StructFields<AnimatorState> {
    static const std::vector<FieldInfo>& Get() {
        static const std::vector<FieldInfo> f = {StructField("name", &AnimatorState::name),
                                                 StructField("when", &AnimatorState::when),
                                                 StructField("motion", &AnimatorState::motion),
                                                 StructField("behaviours", &AnimatorState::behaviours)};
        return f;
    }
};

// Physics components have a registration function of their own, called from here so that one call
// covers both sets.
void RegisterEngineComponents(ComponentRegistry& r) {
    RegisterPhysicsComponents(r);
    // The stored members are bound directly, and their names drop the leading underscore.
    r.Add<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
    // The field of view is the full vertical angle in degrees, while orthographicSize is half the
    // height of the view: ScreenPointToRay with a size of 5 spans 10 units from bottom to top.
    // Width follows from the screen's aspect in both cases.
    r.Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth);
    // Build multiplies red, green and blue by the intensity and leaves alpha alone: a red of 0.5
    // at intensity 2 is drawn as 1.
    r.Add<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
    // The name "material" fills sharedMaterial. A renderer's own copy is made only when material()
    // is called, so it is not a field here.
    r.Add<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::sharedMaterial);
    // A renderer without a sprite stays registered but is skipped when the draw list is built.
    r.Add<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
    // Likewise, an empty text adds nothing to the draw list.
    r.Add<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("anchor", &TextMesh::anchor);
    // Only the setup is registered. The current state and its time are run-time values, and
    // OnEnable clears the current state so that the machine starts over.
    r.Add<Animator>("Animator").Field("parameters", &Animator::parameters).Field("states", &Animator::states);
    // The user interface.
    r.Add<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.Add<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("imageType", &Image::imageType)
        .Field("borderScale", &Image::borderScale);
    r.Add<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bold", &Text::bold)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
    r.Add<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
    // Button adds just its own field, and Selectable's come through Inherit. Here too the text
    // name differs from the member: "onClick" fills sceneCalls.
    r.Add<Button>("Button").Inherit<Selectable>().Field("onClick", &Button::sceneCalls);
    r.Add<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    r.Add<EventSystem>("EventSystem").Field("dragThreshold", &EventSystem::dragThreshold);
    r.Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

} // namespace zg
