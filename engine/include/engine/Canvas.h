#pragma once
// Canvas is a screen-space overlay: the user interface under its object is
// drawn over the 3D picture and its image effects, canvases of a higher
// sortingOrder over lower ones (equal orders in the order they were enabled),
// and within a canvas in hierarchy order, parents before children, so what is
// later in the hierarchy is on top. A canvas under another canvas is part of
// that one and has no order of its own.
//
// The canvas's rectangle is the whole screen, in reference pixels: the screen
// is referenceResolution (0: the project's, 1080x1920) scaled by one factor,
// the width's and the height's ratios blended by matchWidthOrHeight (0 width,
// 1 height) on a logarithmic scale, so a layout holds at any window size and
// aspect. Its objects use RectTransform (engine/RectTransform.h).

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

#include <cstdint>

namespace zg {

class UiWorld;

class Canvas final : public MonoBehaviour {
public:
    int32_t sortingOrder = 0;
    Vector2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0.5f;

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per reference pixel for this screen size.
    float ScaleFor(Vector2 screen) const;
    // The same for any reference size and blend.
    static float Scale(Vector2 screen, Vector2 reference, float matchWidthOrHeight);

private:
    friend class UiWorld;
    bool _registered = false;
};

} // namespace zg
