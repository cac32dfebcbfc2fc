#pragma once
// RenderWorld is the engine's list of what can be drawn: every camera, light,
// mesh, sprite and 3D text that is enabled on an active object registers here
// in OnEnable and leaves in OnDisable (or when destroyed), as colliders join the
// physics world. Build turns the list into the frame's DrawList without
// walking the scene graph: world matrices come from the transforms' caches,
// and only renderers below an Animator pay for the walk up to it.

#include "engine/Drawable.h"
#include "engine/internal/DrawList.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zg {

class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class Transform;

class RenderWorld {
public:
    // The engine's, or null once it is gone (a renderer freed at teardown).
    static RenderWorld* Current();
    template <class T> void Add(T& r) { ListOf<T>().Add(r); }
    template <class T> void Remove(Drawable<T>& r) { ListOf<T>().Remove(r); }

    // The first enabled camera tagged "MainCamera", the active scene's first.
    Camera* MainCamera() const;
    void Build(detail::DrawList& list, bool imageEffects);

private:
    // Registered renderers by slot; a removal moves the last one into the gap,
    // except where order means something (cameras and lights keep theirs).
    template <class T> struct List {
        std::vector<T*> items;
        bool ordered = false;
        void Add(T& r);
        void Remove(Drawable<T>& r);
    };
    template <class T> List<T>& ListOf();

    // The object's world matrix with the procedural motion of every Animator at
    // or above it applied, as each animated object moves its children.
    glm::mat4 DrawMatrix(const Transform& t);
    // An animated object's own drawn matrix, worked out once per Build for all
    // the renderers below it (a soldier has six).
    const glm::mat4& AnimatedMatrix(const Transform& animated);

    // A small cache by object, direct-mapped: the renderers of one character
    // mostly sit together in the list, and a miss only costs the work again.
    struct Animated {
        const Transform* transform = nullptr;
        uint32_t build = 0;
        glm::mat4 matrix{1.f};
    };
    std::array<Animated, 256> _animated{}; // indexed by the top 8 bits of a hash
    uint32_t _build = 0;

    List<Camera> _cameras{{}, true};
    List<Light> _lights{{}, true};
    List<MeshRenderer> _meshes;
    List<SpriteRenderer> _sprites;
    List<TextMesh> _texts;
};

} // namespace zg
