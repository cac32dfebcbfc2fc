#include "EngineFixture.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/internal/EngineCore.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace zg;
using namespace zg::test;

namespace {

class DrawListTest : public EngineTest {
protected:
    // A backend that keeps what it was asked to draw.
    void Attach() {
        detail::BackendHooks hooks;
        hooks.draw = [this](const detail::DrawList& l) {
            ++draws;
            meshes = l.meshes.size();
            camera = l.camera;
            light = l.light;
            texts.clear();
            for (const detail::DrawList::Label& t : l.texts)
                texts.emplace_back(t.text);
            if (!l.meshes.empty()) firstModel = l.meshes.front().model;
        };
        engine->core().AttachBackend(std::move(hooks));
    }
    int draws = 0;
    size_t meshes = 0;
    detail::DrawList::View camera;
    detail::DrawList::Sun light;
    std::vector<std::string> texts;
    glm::mat4 firstModel{1.f};
};

TEST_F(DrawListTest, HoldsWhatIsEnabledOnActiveObjectsAtTheirWorldPlace) {
    assets.Write("scenes/Main.json", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8], "components": [
          {"type": "Camera", "fieldOfView": 50, "backgroundColor": "#102030"}]},
        {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "intensity": 0.5}]},
        {"name": "Crate", "position": [1, 0, 0], "scale": [2, 2, 2], "children": [
          {"name": "Lid", "position": [0, 1, 0], "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"name": "Sign", "components": [{"type": "TextMesh", "text": "出口 Exit"}, {"type": "MeshRenderer"}]}]})");
    StartEngine();
    Load("Main");
    backend->Step();
    EXPECT_EQ(draws, 0) << "nothing is built while no backend draws";

    Attach();
    backend->Step();
    ASSERT_EQ(draws, 1);
    EXPECT_EQ(meshes, 2u);
    EXPECT_TRUE(camera.present);
    EXPECT_EQ(camera.position, Vector3(0, 2, -8));
    EXPECT_EQ(camera.fieldOfView, 50.f);
    EXPECT_TRUE(light.present);
    EXPECT_NEAR(light.direction.y, -1.f, 1e-6f) << "a light shines along its forward";
    EXPECT_NEAR(light.color.r, 0.5f, 1e-6f) << "times its intensity";
    EXPECT_EQ(texts, (std::vector<std::string>{"出口 Exit"}));
    // The lid: its parent's scale reaches its offset and its own size.
    EXPECT_EQ(glm::vec3(firstModel[3]), glm::vec3(1, 2, 0));
    EXPECT_EQ(firstModel[0][0], 2.f);

    GameObject* hidden = nullptr;
    for (GameObject* o : engine->activeScene().GetRootGameObjects())
        if (o->name == "Hidden") hidden = o;
    hidden->SetActive(true);
    Transform* crate = engine->activeScene().GetRootGameObjects()[2]->transform().Find("");
    crate->gameObject().SetActive(false);
    backend->Step();
    EXPECT_EQ(meshes, 2u) << "the lid went with its parent, the hidden one came";
    engine->core().DetachBackend();
    backend->Step();
    EXPECT_EQ(draws, 2);
}

TEST_F(DrawListTest, ABodyPartMovesWithItsAnimatorsMotionAndARemovedRendererIsGone) {
    assets.Write("scenes/Main.json", R"({"objects": [
        {"name": "Soldier", "position": [3, 0, 0], "components": [
          {"type": "Animator", "states": [{"name": "Run", "motion": "Run"}]}],
          "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "MeshRenderer"}]}]}]})");
    StartEngine();
    Load("Main");
    Attach();
    backend->Step(20);
    // Running bobs and leans: the drawn body is not where the transform alone puts it.
    Transform* body = engine->activeScene().GetRootGameObjects()[0]->transform().Find("Body");
    EXPECT_NE(firstModel, body->localToWorldMatrix());
    EXPECT_EQ(glm::vec3(body->localToWorldMatrix()[3]), glm::vec3(3, 1, 0));

    engine->activeScene().GetRootGameObjects()[0]->GetComponent<Animator>()->SetEnabled(false);
    backend->Step();
    EXPECT_EQ(firstModel, body->localToWorldMatrix()) << "a stopped animator draws the pose as it stands";

    Destroy(body->gameObject().GetComponent<MeshRenderer>());
    backend->Step();
    backend->Step();
    EXPECT_EQ(meshes, 0u);
}

} // namespace
