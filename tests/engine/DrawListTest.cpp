/*
 * Checks the list of meshes, labels, camera and light that the engine hands to a drawing backend
 * each frame. Attach installs a draw hook that copies the list into the fixture, so after a step
 * the fields describe the latest frame drawn. The engine must be started before Attach, and a step
 * must follow a change before its effect can be read. The tests cover what gets into the list, how
 * an animator's motion enters the drawn matrices, and how nested animators combine.
 */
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

// Apart from draws, which counts calls, the fields are overwritten by each drawn frame.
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
            // Labels are copied into strings of the fixture's own, so the checks can read them
            // after the hook has returned.
            texts.clear();
            for (const detail::DrawList::Label& t : l.texts)
                texts.emplace_back(t.text);
            // With no meshes, firstModel keeps the matrix of an earlier frame, so an empty frame
            // has to be recognised by the mesh count.
            if (!l.meshes.empty()) firstModel = l.meshes.front().model;
            models.clear();
            for (const detail::DrawList::Mesh& m : l.meshes)
                models.push_back(m.model);
        };
        engine->core().AttachBackend(std::move(hooks));
    }
    int draws = 0;
    size_t meshes = 0;
    detail::DrawList::View camera;
    detail::DrawList::Sun light;
    std::vector<std::string> texts;
    glm::mat4 firstModel{1.f};
    std::vector<glm::mat4> models; // in the order the renderers were enabled
};

// The drawn matrix of a part, with the part's own offset (a translation) taken back off.
glm::mat4 WithoutOffset(const glm::mat4& drawn, Vector3 offset) {
    // The offset is the rightmost factor of the drawn matrix, so its inverse goes on the right: M
    // * T(o) * T(-o) = M. This holds only for parts without rotation or scale of their own.
    return drawn * glm::translate(glm::mat4(1.f), -offset);
}

// glm indexes by column first, so [3][0] to [3][2] are the position. The tolerance absorbs the
// rounding from taking offsets off again.
void ExpectNear(const glm::mat4& a, const glm::mat4& b, const char* what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << what << " [" << c << "][" << r << "]";
}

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
    // The lid and the sign; the crate has no renderer itself and Hidden is inactive.
    EXPECT_EQ(meshes, 2u);
    EXPECT_TRUE(camera.present);
    EXPECT_EQ(camera.position, Vector3(0, 2, -8));
    EXPECT_EQ(camera.fieldOfView, 50.f);
    EXPECT_TRUE(light.present);
    // Pitching by 90 degrees turns forward from +z to straight down.
    EXPECT_NEAR(light.direction.y, -1.f, 1e-6f) << "a light shines along its forward";
    EXPECT_NEAR(light.color.r, 0.5f, 1e-6f) << "times its intensity";
    EXPECT_EQ(texts, (std::vector<std::string>{"出口 Exit"}));
    // The lid: its parent's scale reaches its offset and its own size.
    EXPECT_EQ(glm::vec3(firstModel[3]), glm::vec3(1, 2, 0));
    // The position checked above is 1 + 2 * 0 across and 0 + 2 * 1 up. Nothing is rotated, so the
    // scale of 2 can be read straight off the diagonal.
    EXPECT_EQ(firstModel[0][0], 2.f);

    GameObject* hidden = nullptr;
    for (GameObject* o : engine->activeScene().GetRootGameObjects())
        if (o->name == "Hidden") hidden = o;
    hidden->SetActive(true);
    Transform* crate = engine->activeScene().GetRootGameObjects()[2]->transform().Find("");
    crate->gameObject().SetActive(false);
    backend->Step();
    EXPECT_EQ(meshes, 2u) << "the lid went with its parent, the hidden one came";
    // After detaching, a step must not reach the hook: draws stays at 2, one for each of the two
    // steps taken while attached.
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
    // Enough frames for the run to have left the resting pose.
    backend->Step(20);
    // Running bobs and leans: the drawn body is not where the transform alone puts it.
    Transform* body = engine->activeScene().GetRootGameObjects()[0]->transform().Find("Body");
    EXPECT_NE(firstModel, body->localToWorldMatrix());
    EXPECT_EQ(glm::vec3(body->localToWorldMatrix()[3]), glm::vec3(3, 1, 0));

    // With the animator off, no motion is multiplied in, so the matrices must match exactly and no
    // tolerance is needed.
    engine->activeScene().GetRootGameObjects()[0]->GetComponent<Animator>()->SetEnabled(false);
    backend->Step();
    EXPECT_EQ(firstModel, body->localToWorldMatrix()) << "a stopped animator draws the pose as it stands";

    // Two frames pass before the check, which leaves time for the removal to take effect.
    Destroy(body->gameObject().GetComponent<MeshRenderer>());
    backend->Step();
    backend->Step();
    EXPECT_EQ(meshes, 0u);
}

// Parts are enabled in the order A's body, B's body, A's head, B's head, rider's body, and
// models[0] to models[4] follow it. Neighbours in the list thus belong to different animators, so
// a motion carried over from one part to the next would show.
TEST_F(DrawListTest, EachCharactersPartsShareItsOwnMotionInterleavedNestedAndFrameAfterFrame) {
    StartEngine();
    // Two runners whose parts are enabled in turn, and a rider with an animator
    // of its own on the first one.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform().SetPosition({3, 0, 0});
    b->transform().SetPosition({-3, 0, 5});
    for (GameObject* o : {a, b}) {
        Animator* an = o->AddComponent<Animator>();
        an->states.push_back({"Run", "", AnimatorMotion::Run, {}});
    }
    const Vector3 body{0, 1, 0}, head{0, 2, 0};
    // The local position is set after the parent, so it is the offset from the owner, which
    // WithoutOffset later takes off. Adding the renderer enables it, so the order of the calls to
    // part fixes the order in models.
    const auto part = [](GameObject* owner, Vector3 at) {
        GameObject* p = GameObject::Create("Part");
        p->transform().SetParent(&owner->transform());
        p->transform().SetLocalPosition(at);
        p->AddComponent<MeshRenderer>();
        return p;
    };
    part(a, body);
    part(b, body);
    part(a, head);
    part(b, head);
    GameObject* rider = GameObject::Create("Rider");
    rider->transform().SetParent(&a->transform());
    rider->transform().SetLocalPosition(head);
    rider->AddComponent<Animator>()->states.push_back({"Idle", "", AnimatorMotion::Idle, {}});
    part(rider, body);
    Attach();

    for (int frame = 0; frame < 3; ++frame) {
        backend->Step(7);
        ASSERT_EQ(models.size(), 5u);
        // What remains is the owner's world place together with its animator's motion; body and
        // head must therefore give the same matrix despite their different offsets.
        const glm::mat4 motionA = WithoutOffset(models[0], body);
        const glm::mat4 motionB = WithoutOffset(models[1], body);
        ExpectNear(WithoutOffset(models[2], head), motionA, "both of A's parts move as A");
        ExpectNear(WithoutOffset(models[3], head), motionB, "both of B's parts move as B");
        EXPECT_NE(glm::vec3(motionA[3]), glm::vec3(motionB[3]));
        // The rider sways on A's run: its part's drawn matrix is A's, then the rider's.
        const glm::mat4 onA = motionA * glm::translate(glm::mat4(1.f), head);
        EXPECT_NE(WithoutOffset(models[4], body), onA) << "the rider's own motion is applied";
        // The two matrices differ, yet their positions agree: the idle motion turns or stretches
        // the rider about its own origin without moving that origin.
        EXPECT_NEAR(glm::length(glm::vec3(WithoutOffset(models[4], body)[3]) - glm::vec3(onA[3])), 0.f,
                    1e-4f);
        // Moved after the checks, so the next round draws it one further along z. The third round
        // draws A at z = 2, and the last move, to 3, is never drawn; the 0.3 allowed below leaves
        // room for the run's own movement.
        a->transform().SetPosition(a->transform().position() + Vector3(0, 0, 1));
    }
    EXPECT_NEAR(models[0][3].z, 2.f, 0.3f) << "a moved character is drawn where it went, not where it was";
}

} // namespace
