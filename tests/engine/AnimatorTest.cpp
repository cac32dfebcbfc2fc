/*
 * Runs animators and renderers from scenes written as JSON and checks what the engine makes of
 * them. A test writes its assets first, then starts the engine, loads the scene and steps the
 * backend, since state changes are looked for after a frame. State entries reach the tests through
 * the shared journal, which Counter fills and Take empties. The material test needs no frames and
 * works on the loaded components directly.
 */
#include "EngineFixture.h"

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/internal/Reflection.h"

using namespace zg;
using namespace zg::test;

namespace {

// Leaves one journal entry per state entry, the tag and the state's index in the animator's list:
// "run2@1" is the behaviour tagged run2 in the second state.
class Counter : public StateMachineBehaviour {
public:
    std::string tag;
    void OnStateEnter(Animator&, int state) override {
        Journal().push_back(tag + "@" + std::to_string(state));
    }
};

class AnimatorTest : public EngineTest {
protected:
    // The registration lets the scene's JSON name Counter as a type and fill in its tag, so it has
    // to come before a scene is loaded.
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Instance().Add<Counter>("Counter").Field("tag", &Counter::tag);
    }
};

TEST_F(AnimatorTest, StatesFollowTheirBoolConditionsAndEntryRunsTheStateBehaviours) {
    assets.Write("scenes/Main.json", R"({"objects": [{"name": "Soldier", "components": [
      {"type": "Animator", "parameters": [{"name": "idle", "value": true}],
       "states": [{"name": "Idle", "when": "idle", "motion": "Idle", "behaviours": [{"type": "Counter", "tag": "idle"}]},
                  {"name": "Run", "when": "!idle", "motion": "Run",
                   "behaviours": [{"type": "Counter", "tag": "run"}, {"type": "Counter", "tag": "run2"}]}]}]}]})");
    StartEngine();
    Load("Main");
    Animator* a = engine->activeScene().GetRootGameObjects()[0]->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    backend->Step();
    EXPECT_EQ(a->current()->motion, AnimatorMotion::Idle);
    a->SetBool("idle", false);
    // Three frames in Run still give one entry per behaviour, because the journal records entering
    // a state and not staying in it.
    backend->Step(3);
    a->SetBool("idle", true);
    backend->Step();
    EXPECT_EQ(a->current()->name, "Idle");
    // Setting the value it already has must not enter Idle again; the journal below ends with a
    // single idle@0 for this stretch.
    a->SetBool("idle", true);
    backend->Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"idle@0", "run@1", "run2@1", "idle@0"}));
    // A tool that sets the parameters by name is seen as a SetBool is.
    std::string error;
    ASSERT_TRUE(
        Reflection::Set(*a, "parameters", Json::parse(R"([{"name": "idle", "value": false}])"), error))
        << error;
    backend->Step();
    EXPECT_EQ(a->current()->name, "Run");
    EXPECT_EQ(Take(), (std::vector<std::string>{"run@1", "run2@1"}));
}

TEST_F(AnimatorTest, MaterialsCopyPropertiesAndRenderersOwnTheirCopy) {
    assets.Write("materials/Red.json",
                 R"({"color": [1, 0, 0, 1], "floats": {"_Brightness": 2}, "keywords": ["_X"]})");
    assets.Write("scenes/Main.json", R"({"objects": [{"name": "Cube", "components": [
      {"type": "MeshRenderer", "mesh": "Cube", "material": "Red"}, {"type": "AudioSource", "volume": 0.5}]}]})");
    StartEngine();
    Load("Main");
    GameObject* cube = engine->activeScene().GetRootGameObjects()[0];
    MeshRenderer* r = cube->GetComponent<MeshRenderer>();
    const Material* shared = r->sharedMaterial;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetFloat("_Brightness"), 2.f);
    // Calling material() gives the renderer a copy of its own, and that copy is what gets drawn
    // from then on.
    r->material()->color = Color{0, 1, 0, 1};
    EXPECT_EQ(shared->color, (Color{1, 0, 0, 1})) << "the shared asset is untouched";
    EXPECT_EQ(r->drawnMaterial()->color, (Color{0, 1, 0, 1}));

    Material fresh;
    fresh.CopyPropertiesFromMaterial(*shared);
    EXPECT_TRUE(fresh.IsKeywordEnabled("_X"));
    fresh.DisableKeyword("_X");
    EXPECT_FALSE(fresh.IsKeywordEnabled("_X"));
    EXPECT_EQ(cube->GetComponent<AudioSource>()->volume, 0.5f);
}

} // namespace
