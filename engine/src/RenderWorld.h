#pragma once
// RenderWorld is the engine's list of what can be drawn: every camera, light,
// mesh, sprite and 3D text that is enabled on an active object registers here
// in OnEnable and leaves in OnDisable (or when destroyed), as colliders join the
// physics world. Build turns the list into the frame's DrawList without
// walking the scene graph: world matrices come from the transforms' caches,
// and only renderers below an Animator pay for the walk up to it.

#include "engine/internal/DrawList.h"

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
    glm::mat4 DrawMatrix(const Transform& t) const;

    List<Camera> _cameras{{}, true};
    List<Light> _lights{{}, true};
    List<MeshRenderer> _meshes;
    List<SpriteRenderer> _sprites;
    List<TextMesh> _texts;
};

} // namespace zg
