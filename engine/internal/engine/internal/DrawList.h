#pragma once
// DrawList is what frame step 8 hands to the drawing backend: every visible
// thing of the frame as plain data, so a backend draws from it and never walks
// the scene graph or asks a component what it is. World matrices come from the
// transforms' caches, with the animator's procedural motion already applied;
// pointers and views in it stay valid until the end of the frame.
//
// The 3D part is drawn from `camera` and lit by `light`; `imageEffects` then run
// in order on the camera's picture (a backend calls each one's OnRenderImage);
// `screen` is the user interface, in pixels with the origin at the bottom left,
// drawn last, over everything, in list order.

#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/TextMesh.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zg {

class MonoBehaviour;
class Sprite;

namespace detail {

struct DrawList {
    struct View {
        bool present = false; // false: no camera; the picture is cleared to black
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        float fieldOfView = 60.f;
        float nearClipPlane = 0.3f;
        float farClipPlane = 1000.f;
        bool orthographic = false;
        float orthographicSize = 5.f;
        Color background{0, 0, 0, 1};
    };
    struct Sun {
        bool present = false; // false: the backend's default light
        Vector3 direction{0, -1, 0};
        Color color; // times the light's intensity
    };
    struct Mesh {
        PrimitiveMesh mesh;
        glm::mat4 model;
        Color color;
    };
    struct SpriteQuad {
        const Sprite* sprite;
        glm::mat4 model;
        Color color;
        bool flipX;
        int32_t order;
    };
    struct Label {
        std::string_view text;
        glm::mat4 model;
        Color color;
        int32_t fontSize;
        float characterSize;
        TextAnchor anchor;
    };
    // One element of the user interface: a rectangle of flat colour or of a
    // part of a sprite (a sliced image is nine of them), or a text laid out
    // inside the rectangle, its lines broken to the rectangle's width when it
    // wraps (at spaces, and between Chinese characters). A text's shadow and
    // outline are more texts of the same key, offset and in their own colour.
    // Rectangles and font sizes keep to ScreenBuilder's range, so a backend
    // may turn them into ints whatever the scene says.
    struct ScreenItem {
        enum class Kind : uint8_t { Quad, Text };
        Kind kind = Kind::Quad;
        Rect rect;               // pixels, origin bottom left
        Rect clip{0, 0, -1, -1}; // drawn only inside; a negative width: no clip
        Color color;
        const Sprite* sprite = nullptr; // Quad: null is flat colour
        Rect uv{0, 0, 1, 1};            // Quad: the part of the sprite, 0..1, origin bottom left
        std::string_view text;          // Text
        int32_t fontSize = 32;          // pixels
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = true;
        bool bold = false;
        // The same for the same label frame after frame (0: none), so a
        // backend keeps the label's picture until its text or look changes.
        uint64_t textKey = 0;
    };

    View camera;
    Sun light;
    std::vector<MonoBehaviour*> imageEffects;
    std::vector<Mesh> meshes;
    std::vector<SpriteQuad> sprites;
    std::vector<Label> texts;
    std::vector<ScreenItem> screen;

    void Clear() {
        camera = View{};
        light = Sun{};
        imageEffects.clear();
        meshes.clear();
        sprites.clear();
        texts.clear();
        screen.clear();
    }
};

} // namespace detail
} // namespace zg
