#include "render/RenderWorld.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/internal/EngineCore.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zg {

template <class T> void RenderWorld::List<T>::Add(T& r) {
    if (r._renderSlot >= 0) return;
    r._renderSlot = static_cast<int32_t>(items.size());
    items.push_back(&r);
}

template <class T> void RenderWorld::List<T>::Remove(Drawable<T>& r) {
    if (r._renderSlot < 0) return;
    const size_t slot = static_cast<size_t>(r._renderSlot);
    if (ordered) {
        items.erase(items.begin() + static_cast<long>(slot));
        for (size_t i = slot; i < items.size(); ++i)
            items[i]->_renderSlot = static_cast<int32_t>(i);
    } else {
        items[slot] = items.back();
        items[slot]->_renderSlot = static_cast<int32_t>(slot);
        items.pop_back();
    }
    r._renderSlot = -1;
}

template <> RenderWorld::List<Camera>& RenderWorld::ListOf<Camera>() {
    return _cameras;
}
template <> RenderWorld::List<Light>& RenderWorld::ListOf<Light>() {
    return _lights;
}
template <> RenderWorld::List<MeshRenderer>& RenderWorld::ListOf<MeshRenderer>() {
    return _meshes;
}
template <> RenderWorld::List<SpriteRenderer>& RenderWorld::ListOf<SpriteRenderer>() {
    return _sprites;
}
template <> RenderWorld::List<TextMesh>& RenderWorld::ListOf<TextMesh>() {
    return _texts;
}

namespace detail {
template <class T> void JoinDrawList(T& drawable) {
    RenderWorld::Current()->Add(drawable);
}
template <class T> void LeaveDrawList(Drawable<T>& drawable) {
    // A renderer freed with its engine finds no world to leave.
    if (RenderWorld* w = RenderWorld::Current()) w->Remove(drawable);
}
#define ZG_DRAWABLE(T)                                                                                       \
    template void JoinDrawList<T>(T&);                                                                       \
    template void LeaveDrawList<T>(Drawable<T>&);
ZG_DRAWABLE(Camera)
ZG_DRAWABLE(Light)
ZG_DRAWABLE(MeshRenderer)
ZG_DRAWABLE(SpriteRenderer)
ZG_DRAWABLE(TextMesh)
#undef ZG_DRAWABLE
} // namespace detail

Camera* RenderWorld::MainCamera() const {
    const Scene* active = &Engine::Get().activeScene();
    Camera* kept = nullptr;
    for (Camera* c : _cameras.items) {
        const GameObject& o = c->gameObject();
        if (o.IsDestroying() || o.tag != "MainCamera") continue;
        // The active scene's camera wins over one kept across loads.
        if (o.scene() == active) return c;
        if (!kept) kept = c;
    }
    return kept;
}

RenderWorld* RenderWorld::Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->core().renderers() : nullptr;
}

namespace {

// A small procedural motion per animator state, so a crowd reads at a glance:
// idle soldiers sway, runners bob and lean, attackers recoil, the dead fall.
// phase keeps neighbours out of step; it comes from the position, so pictures
// are the same on every run.
glm::mat4 MotionMatrix(const Animator& animator, float phase) {
    const AnimatorState* state = animator.current();
    if (!state) return glm::mat4(1.f);
    constexpr float Tau = 2.f * std::numbers::pi_v<float>;
    const float st = animator.stateTime();
    const float t = st + phase;
    const glm::vec3 x{1, 0, 0}, z{0, 0, 1};
    switch (state->motion) {
    case AnimatorMotion::Idle: {
        float sway = glm::radians(3.f) * std::sin(t * Tau * 0.5f);
        float breath = 1.f + 0.015f * std::sin(t * Tau * 0.25f);
        return glm::scale(glm::rotate(glm::mat4(1.f), sway, z), {1.f, breath, 1.f});
    }
    case AnimatorMotion::Run: {
        float step = t * Tau * 1.6f;
        glm::mat4 m = glm::translate(glm::mat4(1.f), {0.f, 0.12f * std::abs(std::sin(step)), 0.f});
        m = glm::rotate(m, glm::radians(12.f), x);
        return glm::rotate(m, glm::radians(4.f) * std::sin(step), z);
    }
    case AnimatorMotion::Attack: {
        float k = 1.f - (t * 3.f - std::floor(t * 3.f));
        glm::mat4 m = glm::translate(glm::mat4(1.f), {0.f, 0.f, -0.08f * k * k});
        return glm::rotate(m, glm::radians(-4.f) * k, x);
    }
    case AnimatorMotion::Die: {
        float k = std::clamp(st / 0.5f, 0.f, 1.f);
        float sink = 0.5f * std::clamp(st - 1.5f, 0.f, 1.f);
        glm::mat4 m = glm::translate(glm::mat4(1.f), {0.f, -sink, 0.f});
        return glm::rotate(m, glm::radians(-90.f) * (1.f - (1.f - k) * (1.f - k)), x);
    }
    case AnimatorMotion::None:
        break;
    }
    return glm::mat4(1.f);
}

// Translation * rotation * scale, put together column by column.
glm::mat4 LocalMatrix(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const Vector3 s = t.localScale(), p = t.localPosition();
    return glm::mat4(glm::vec4(r[0] * s.x, 0.f), glm::vec4(r[1] * s.y, 0.f), glm::vec4(r[2] * s.z, 0.f),
                     glm::vec4(p, 1.f));
}

// a * b for matrices whose bottom row is (0, 0, 0, 1), as every pose is.
glm::mat4 Affine(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 m;
    for (int i = 0; i < 4; ++i)
        m[i] = a[0] * b[i].x + a[1] * b[i].y + a[2] * b[i].z;
    m[3] += a[3];
    return m;
}

} // namespace

glm::mat4 RenderWorld::DrawMatrix(const Transform& t) {
    // The path from the nearest animated object down to t; renderers sit a few levels deep.
    const Transform* path[32];
    int depth = 0;
    const Transform* a = &t;
    while (a && !a->_animator) {
        if (depth == 32) return t.localToWorldMatrix(); // too deep to be a character: drawn still
        path[depth++] = a;
        a = a->parent();
    }
    if (!a) return t.localToWorldMatrix();
    glm::mat4 m = AnimatedMatrix(*a);
    for (int i = depth - 1; i >= 0; --i)
        m = Affine(m, LocalMatrix(*path[i]));
    return m;
}

const glm::mat4& RenderWorld::AnimatedMatrix(const Transform& a) {
    // The address's top bits after a multiply by the golden ratio: slab neighbours spread.
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&a)) * 0x9E3779B97F4A7C15ull;
    Animated& slot = _animated[static_cast<size_t>(hash >> 56)];
    if (slot.transform == &a && slot.build == _build) return slot.matrix;
    const glm::mat4 above = a.parent() ? DrawMatrix(*a.parent()) : glm::mat4(1.f);
    glm::mat4 m = Affine(above, LocalMatrix(a));
    const Animator& animator = *a._animator;
    if (animator.enabled()) m = Affine(m, MotionMatrix(animator, 0.37f * m[3].x + 0.61f * m[3].z));
    // Filled after the walk above, which may have used this slot for an animated ancestor.
    slot = Animated{&a, _build, m};
    return slot.matrix;
}

void RenderWorld::Build(detail::DrawList& list, bool imageEffects) {
    list.Clear();
    // A new build number empties the cache of animated matrices: they move every frame.
    if (++_build == 0) {
        _animated.fill(Animated{});
        _build = 1;
    }
    Camera* camera = MainCamera();
    if (!camera)
        for (Camera* c : _cameras.items)
            if (!c->gameObject().IsDestroying()) {
                camera = c;
                break;
            }
    if (camera) {
        const Transform& t = camera->transform();
        list.camera = detail::DrawList::View{true,
                                             t.position(),
                                             t.rotation(),
                                             camera->fieldOfView,
                                             camera->nearClipPlane,
                                             camera->farClipPlane,
                                             camera->orthographic,
                                             camera->orthographicSize,
                                             camera->backgroundColor};
        if (imageEffects)
            for (const std::unique_ptr<Component>& c : camera->gameObject().components())
                if (MonoBehaviour* b = AsMonoBehaviour(c.get());
                    b && b->Overrides(detail::HookRenderImage) && b->isActiveAndEnabled())
                    list.imageEffects.push_back(b);
    }
    if (!_lights.items.empty()) {
        const Light& l = *_lights.items.front();
        const glm::mat4& m = l.transform().localToWorldMatrix();
        list.light = detail::DrawList::Sun{
            true, glm::normalize(glm::vec3(m[2])),
            Color{l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, l.color.a}};
    }
    // A crowd's renderers and transforms lie all over memory and each is read
    // once: asking for them a few renderers ahead hides most of the wait.
    const std::vector<MeshRenderer*>& meshes = _meshes.items;
    constexpr size_t Ahead = 8;
    list.meshes.reserve(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (i + 2 * Ahead < meshes.size()) __builtin_prefetch(meshes[i + 2 * Ahead]);
        if (i + Ahead < meshes.size()) {
            const Transform* ahead = &meshes[i + Ahead]->transform();
            __builtin_prefetch(&ahead->_localPosition);
            __builtin_prefetch(&ahead->_animator);
        }
        const MeshRenderer* r = meshes[i];
        const Material* m = r->drawnMaterial();
        list.meshes.push_back({r->mesh, DrawMatrix(r->transform()), m ? m->color : Color{}});
    }
    for (const SpriteRenderer* r : _sprites.items)
        if (r->sprite)
            list.sprites.push_back(
                {r->sprite, DrawMatrix(r->transform()), r->color, r->flipX, r->sortingOrder});
    for (const TextMesh* t : _texts.items)
        if (!t->text.empty())
            list.texts.push_back(
                {t->text, DrawMatrix(t->transform()), t->color, t->fontSize, t->characterSize, t->anchor});
}

} // namespace zg
