#pragma once
// A small world for the user-interface tests: the engine fixture, a behaviour
// that writes the pointer events it gets into the journal, lookups by path,
// and a short way to write a UI object of a scene file.

#include "EngineFixture.h"

#include "engine/EventSystem.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/UiWorld.h"

#include <string>

namespace zg::test {

class Probe : public MonoBehaviour {
public:
    std::string label = "?";
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Instance().Add<Probe>("Probe").Field("label", &Probe::label);
    }
    GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        for (GameObject* root : engine->activeScene().GetRootGameObjects())
            if (root->name == path.substr(0, slash)) {
                if (slash == std::string::npos) return root;
                if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
            }
        ADD_FAILURE() << "no object at " << path;
        return nullptr;
    }
    template <class T> T* Get(const std::string& path) {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    Rect ScreenRect(const std::string& path) {
        engine->core().ui().Layout();
        RectTransform* r = Get<RectTransform>(path);
        return r ? r->screenRect() : Rect{};
    }
    void Tap(const std::string& path) {
        std::string error;
        EXPECT_TRUE(backend->Tap(path, &error)) << error;
    }
    // The centre of an object's rectangle on the screen.
    Vector2 Centre(const std::string& path) {
        const Rect r = ScreenRect(path);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    GameObject* Selected() {
        EventSystem* system = EventSystem::current();
        return system ? system->currentSelectedGameObject() : nullptr;
    }
};

// A UI object of a scene file: its RectTransform's fields (without braces),
// more components, and children, each already JSON.
inline std::string UiObject(const std::string& name, const std::string& rect,
                            const std::string& components = "", const std::string& children = "") {
    std::string s = R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform")";
    if (!rect.empty()) s += ", " + rect;
    s += "}";
    if (!components.empty()) s += ", " + components;
    s += "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

// RectTransform fields: the whole parent; a size at a point of the parent.
inline const std::string Stretch = R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])";
inline std::string At(float ax, float ay, float x, float y, float w, float h) {
    return "\"anchorMin\": [" + std::to_string(ax) + ", " + std::to_string(ay) + "], \"anchorMax\": [" +
           std::to_string(ax) + ", " + std::to_string(ay) + "], \"anchoredPosition\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "], \"sizeDelta\": [" + std::to_string(w) + ", " + std::to_string(h) +
           "]";
}

// A scene of one canvas holding children, and an event system.
inline std::string CanvasScene(const std::string& children, const std::string& canvasFields = "") {
    return R"({"objects": [)" +
           UiObject("Canvas", "",
                    R"({"type": "Canvas")" + (canvasFields.empty() ? "" : ", " + canvasFields) + "}",
                    children) +
           R"(, {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})";
}

} // namespace zg::test
