/*
 * Writes scenes, prefabs, materials and project files as JSON into an assets folder, loads them
 * through the engine, and checks the objects or the error text that comes out. Loader and Holder
 * are components made for these scenes: SetUp registers them by name, and the JSON then fills
 * their fields by the registered keys. Files and registrations have to be in place before the load
 * that uses them. Successful loads are checked by walking the active scene, failed ones by
 * searching the message for the file, object and field at fault. Several tests build a new engine
 * for each case, so nothing loaded in one round carries over to the next.
 */
#include "EngineFixture.h"

#include "engine/MeshRenderer.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/internal/Reflection.h"

#include <cmath>
#include <filesystem>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

using namespace zg;
using namespace zg::test;

namespace {

// The search goes on behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again. The pattern must not be empty: an empty one matches at every position and
// the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Asks for a scene change from inside a frame and notes which scene is active straight after the
// request. That lets a test tell a deferred load from an immediate one.
class Loader : public MonoBehaviour {
public:
    std::string next;
    std::string sceneSeenAfterRequest;
    void Update() override {
        if (next.empty()) return;
        SceneManager::LoadScene(next);
        // Cleared so the request is made once and not again on each later frame.
        next.clear();
        sceneSeenAfterRequest = SceneManager::GetActiveScene().name();
    }
};

// Fields of every kind the loader reads, for the prefab and loader tests.
class Holder : public MonoBehaviour {
public:
    // Whole numbers within 32 bits only: the error cases give it 1.5 and 3000000000, and both are
    // refused.
    int32_t count = 0;
    float speed = 1.f;
    bool flag = false;
    std::string text;
    Vector3 offset{0, 0, 0};
    Color tint;
    Ref<GameObject> target;
    Ref<Transform> born;
    // The JSON gives the path of an object, and the reference takes the Holder on it. An object
    // without one is an error.
    Ref<Holder> peer;
    Ref<RectTransform> panel;
    // A plain pointer, because a prefab is loaded once and compared by address. Null until the
    // JSON names a prefab.
    const Prefab* spawn = nullptr;
    // Each element is a path of its own, and an error names its index, as in "points: [1]".
    std::vector<Ref<Transform>> points;
    std::vector<float> weights;
};

class SceneTest : public EngineTest {
protected:
    // Registration comes before any test body, so scenes can name both types as soon as the engine
    // starts.
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Instance().Add<Loader>("Loader");
        // The strings are the keys a scene or prefab file may use, and they appear in messages as
        // Holder.count and the like. A key not listed here fails the load, as the misspelled
        // "speeed" shows. A new field of Holder needs its line here before JSON can set it.
        ComponentRegistry::Instance()
            .Add<Holder>("Holder")
            .Field("count", &Holder::count)
            .Field("speed", &Holder::speed)
            .Field("flag", &Holder::flag)
            .Field("text", &Holder::text)
            .Field("offset", &Holder::offset)
            .Field("tint", &Holder::tint)
            .Field("target", &Holder::target)
            .Field("born", &Holder::born)
            .Field("peer", &Holder::peer)
            .Field("panel", &Holder::panel)
            .Field("spawn", &Holder::spawn)
            .Field("points", &Holder::points)
            .Field("weights", &Holder::weights);
    }
};

// Steps the engine twice: the first frame makes the request, the second carries it out. Recorder
// components log their callbacks under a label, and Take hands over that journal.
TEST_F(SceneTest, LoadTakesEffectAfterTheFrameAndKeepsObjectsMarkedToSurvive) {
    assets.Write("scenes/One.json", R"({"objects": [
      {"name": "Flow", "components": [{"type": "Loader"}, {"type": "Recorder", "label": "one"}]},
      {"name": "Keeper", "components": [{"type": "Recorder", "label": "keep"}]}]})");
    assets.Write("scenes/Two.json",
                 R"({"objects": [{"name": "Two", "components": [{"type": "Recorder", "label": "two"}]}]})");
    StartEngine();
    Load("One");
    // Root objects keep the order of the file, so index 0 is Flow and index 1 is Keeper.
    GameObject* flow = engine->activeScene().GetRootGameObjects()[0];
    GameObject* keeper = engine->activeScene().GetRootGameObjects()[1];
    DontDestroyOnLoad(keeper);
    // A Ref can still be asked after its object is destroyed, when it tests false. The raw flow
    // and loader pointers must not be used after the second step.
    Ref<GameObject> oldFlow = flow;
    Loader* loader = flow->GetComponent<Loader>();
    loader->next = "Two";
    backend->Step();
    EXPECT_EQ(loader->sceneSeenAfterRequest, "One") << "the load waits for the frame to end";
    EXPECT_TRUE(oldFlow);
    // Throws away the entries up to here, so the journal read below begins with the scene change.
    Take();

    backend->Step();
    EXPECT_FALSE(oldFlow) << "objects of the previous scene no longer exist";
    EXPECT_EQ(engine->activeScene().name(), "Two");
    std::vector<std::string> j = Take();
    // Stops the test before the indexing below if the journal is too short.
    ASSERT_GE(j.size(), 4u);
    // The old scene's callbacks finish before the new scene's Awake runs, so an awakening object
    // never meets the ones it replaces.
    EXPECT_EQ(j[0], "one.OnDisable");
    EXPECT_EQ(j[1], "one.OnDestroy");
    EXPECT_EQ(j[2], "two.Awake");
    EXPECT_NE(std::find(j.begin(), j.end(), "keep.Update"), j.end()) << "the kept object goes on";
    EXPECT_EQ(std::count(j.begin(), j.end(), "keep.OnDestroy"), 0);
}

// Follows one prefab into a placed instance with overrides and into two copies made at run time,
// and checks where each copy's references lead.
TEST_F(SceneTest, PrefabCopiesResolveTheirOwnReferencesAndTakeOverrides) {
    // Paths inside a prefab start below its root: "HpBar/Bar" does not mention Zombie. That is why
    // they hold in a copy with another name.
    assets.Write("prefabs/Zombie.json", R"({"name": "Zombie", "position": [1, 0, 2], "components": [
        {"type": "Holder", "count": 3, "born": "HpBar/Bar", "peer": "", "weights": [0.5, 1.5]}],
      "children": [{"name": "HpBar", "children": [{"name": "Bar"}]}]})");
    // Paths in a scene start with the name of a root object, as in "Spawner/Born". Spawner refers
    // to Other before Other appears in the file, so references must not depend on the order of the
    // objects.
    assets.Write("scenes/Main.json", R"({"objects": [
      {"name": "Spawner", "components": [{"type": "Holder", "spawn": "Zombie", "tint": "#ff000080",
         "points": ["Spawner/Born", "Other"], "target": "Other", "offset": [0, 1, 2]}],
       "children": [{"name": "Born"}]},
      {"name": "Other"},
      {"prefab": "Zombie", "name": "Placed", "position": [5, 0, 0],
       "components": [{"type": "Holder", "speed": 4, "target": "Other"}]}]})");
    StartEngine();
    Load("Main");
    Scene& scene = engine->activeScene();
    Holder* spawner = scene.GetRootGameObjects()[0]->GetComponent<Holder>();
    GameObject* other = scene.GetRootGameObjects()[1];
    EXPECT_EQ(spawner->target.Get(), other);
    ASSERT_EQ(spawner->points.size(), 2u);
    EXPECT_EQ(spawner->points[0]->gameObject().name, "Born");
    // The digits pair up as ff, 00, 00, 80. The last pair is alpha: hexadecimal 80 is 128, hence
    // 128/255.
    EXPECT_EQ(spawner->tint, (Color{1, 0, 0, 128.f / 255.f}));
    EXPECT_EQ(spawner->offset, Vector3(0, 1, 2));
    ASSERT_NE(spawner->spawn, nullptr);

    GameObject* placed = scene.GetRootGameObjects()[2];
    Holder* ph = placed->GetComponent<Holder>();
    EXPECT_EQ(placed->prefab(), spawner->spawn) << "a placed instance knows its prefab";
    // The count comes from the prefab and the speed from the scene. An override entry changes only
    // the fields it names on the Holder that is already there.
    EXPECT_EQ(ph->count, 3);
    EXPECT_EQ(ph->speed, 4.f);
    EXPECT_EQ(ph->target.Get(), other);
    // The scene's position replaces the prefab's [1, 0, 2] and is not added to it.
    EXPECT_EQ(placed->transform().position(), Vector3(5, 0, 0));

    // Two copies, so that a reference wrongly shared between them would be caught by one of the
    // checks on born.
    GameObject* a = Instantiate(spawner->spawn);
    GameObject* b = Instantiate(spawner->spawn);
    EXPECT_EQ(a->name, "Zombie(Clone)");
    EXPECT_EQ(a->transform().position(), Vector3(1, 0, 2));
    Holder* ha = a->GetComponent<Holder>();
    Holder* hb = b->GetComponent<Holder>();
    EXPECT_EQ(ha->born.Get(), a->transform().Find("HpBar/Bar")) << "references point into the copy";
    EXPECT_EQ(hb->born.Get(), b->transform().Find("HpBar/Bar"));
    EXPECT_EQ(ha->peer.Get(), ha);
    EXPECT_EQ(ha->weights, (std::vector<float>{0.5f, 1.5f}));
    std::string error;
    EXPECT_EQ(Engine::Get().assets().LoadPrefab("Zombie", error), spawner->spawn)
        << "a prefab is loaded once; its address is its identity";
}

// Direct children only, in sibling order, which is what the placement test compares.
std::vector<std::string> ChildNames(const Transform& t) {
    std::vector<std::string> names;
    for (int i = 0; i < t.childCount(); ++i)
        names.push_back(t.GetChild(i)->gameObject().name);
    return names;
}

TEST_F(SceneTest, APlacedPrefabTakesChildrenOfTheScenesOwnAmongItsOwn) {
    assets.Write("prefabs/Panel.json",
                 R"({"name": "Panel", "components": [{"type": "Holder", "born": "Close"}],
      "children": [{"name": "Title"}, {"name": "Close"}, {"name": "Notice"}]})");
    // Home puts its own children in front of Close, so the prefab's Title, Close, Notice becomes
    // Title, Play, Shop, Close, Notice. Level gives no place, and its Tip goes to the end.
    assets.Write("scenes/Main.json", R"({"objects": [
      {"prefab": "Panel", "name": "Home", "childrenBefore": "Close",
       "components": [{"type": "Holder", "target": "Home/Play"}],
       "children": [{"name": "Play", "components": [{"type": "Holder", "born": "Home/Title", "peer": "Home"}]},
                    {"name": "Shop"}]},
      {"prefab": "Panel", "name": "Level", "children": [{"name": "Tip"}]}]})");
    StartEngine();
    Load("Main");
    Transform& home = engine->activeScene().GetRootGameObjects()[0]->transform();
    Transform& level = engine->activeScene().GetRootGameObjects()[1]->transform();
    EXPECT_EQ(ChildNames(home), (std::vector<std::string>{"Title", "Play", "Shop", "Close", "Notice"}));
    EXPECT_EQ(ChildNames(level), (std::vector<std::string>{"Title", "Close", "Notice", "Tip"}))
        << "without childrenBefore they follow the prefab's own";

    Holder* panel = home.gameObject().GetComponent<Holder>();
    EXPECT_EQ(panel->born.Get(), home.Find("Close")) << "the prefab's references point into this copy";
    EXPECT_EQ(panel->target.Get(), &home.Find("Play")->gameObject()) << "an override may name an added child";
    Holder* play = home.Find("Play")->gameObject().GetComponent<Holder>();
    EXPECT_EQ(play->born.Get(), home.Find("Title")) << "an added child may name the prefab's parts";
    EXPECT_EQ(play->peer.Get(), panel);
    // Level's reference leads to its own Close, although Home was made from the same prefab and
    // has a Close too.
    EXPECT_EQ(level.gameObject().GetComponent<Holder>()->born.Get(), level.Find("Close"));
}

// One broken scene and the complaint it must cause. The text in what also becomes part of the
// test's name, so it has to stay unique among the cases once punctuation is replaced.
struct BadFile {
    const char* what;
    std::string scene;
    std::string expected; // a part of the message
};

// The case's name, where GoogleTest would print the struct's bytes: test
// listings and failures read the same on every build.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.what;
}

// Builds long or deeply nested input for the limit cases. With n of 0 the result is empty.
std::string Repeat(const std::string& piece, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += piece;
    return s;
}

// A scene whose first object A nests n levels of children named "a" and ends in last.
std::string NestedScene(size_t n, const std::string& last) {
    // A holds n - 1 nested objects, and last sits inside the innermost, n levels below A. With n =
    // 2 the tree is A, a, last. n must be at least 1, since n - 1 is unsigned and would wrap round
    // at 0.
    return R"({"objects": [{"name": "A", "children": [)" + Repeat(R"({"name": "a", "children": [)", n - 1) +
           last + Repeat("]}", n - 1) + "]}]}";
}

// Takes the fixture, and with it the registered components, from SceneTest and the cases from
// GoogleTest's parameter interface.
class LoaderErrorTest : public SceneTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LoaderErrorTest, BadDataFailsWithFileObjectAndField) {
    const BadFile& c = GetParam();
    // A valid prefab for the cases that override or extend an instance. It gives no name of its
    // own, so an unnamed instance is reported under the file's name, as in "A/Good".
    assets.Write("prefabs/Good.json", R"({"components": [{"type": "Holder"}]})");
    assets.Write("scenes/Bad.json", c.scene);
    StartEngine();
    // Stands in the current scene before the load. If a failing load cleared that scene, or left
    // half of its own objects in it, the count at the end would not be 1.
    GameObject::Create("Survivor");
    std::string error;
    EXPECT_FALSE(engine->LoadSceneNow("Bad", error));
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(engine->activeScene().objectCount(), 1) << "a failed load leaves the current scene alone";
}

// Number cases turn on where a value stops fitting. 18446744073709551615 still fits an unsigned
// 64-bit integer and is echoed digit for digit, while -18446744073709551616 fits no 64-bit integer
// and comes back as -1.8446744073709552e+19. 1e999 is beyond a double and is reported as infinity.
// Names taken from the input are shown cut short and with control bytes escaped, so a hostile or
// damaged file cannot flood or garble the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrorTest,
    ::testing::Values(
        BadFile{"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "syntax error at line 2"},
        BadFile{
            "unknown component",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
            "A/B: unknown component \"Nope\""},
        BadFile{"unknown field",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speeed": 1}]}]})",
                "A: Holder has no field \"speeed\""},
        BadFile{"wrong type",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 1.5}]}]})",
                "A: Holder.count: expected a 32-bit integer"},
        BadFile{"integer overflow",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 3000000000}]}]})",
                "Holder.count: expected a 32-bit integer"},
        BadFile{"unresolved path",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "born": "A/Missing"}]}]})",
                "A: Holder.born: no object at path \"A/Missing\""},
        BadFile{
            "wrong component",
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "B"}]}, {"name": "B"}]})",
            "Holder.peer: the object at \"B\" has no component"},
        BadFile{
            "array element",
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "points": ["A", "Nowhere"]}]}]})",
            "Holder.points: [1]: no object at path \"Nowhere\""},
        BadFile{"missing prefab",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spawn": "Ghost"}]}]})",
                "Holder.spawn: no prefab \"Ghost\""},
        BadFile{
            "prefab outside assets",
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spawn": "../../etc/passwd"}]}]})",
            "not a name inside the assets folder"},
        BadFile{
            "missing asset",
            R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Nope"}]}]})",
            "MeshRenderer.material: no material \"Nope\""},
        BadFile{"unknown enum",
                R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]}]})",
                "MeshRenderer.mesh: expected one of Cube"},
        BadFile{"unknown tag", R"({"objects": [{"name": "A", "tag": "nope"}]})", "A: tag: unknown tag"},
        BadFile{
            "two rect transforms",
            R"({"objects": [{"name": "A", "components": [{"type": "RectTransform"}, {"type": "RectTransform"}]}]})",
            "A: components: an object has one RectTransform"},
        BadFile{"rect transform field",
                R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "pivot": [1]}]}]})",
                "A: RectTransform.pivot: expected [x, y]"},
        BadFile{
            "instance override",
            R"({"objects": [{"prefab": "Good", "name": "G", "components": [{"type": "Holder", "flag": 1}]}]})",
            "G: Holder.flag: expected true or false"},
        BadFile{
            "unnamed instance",
            R"({"objects": [{"name": "A", "children": [{"prefab": "Good", "components": [{"type": "Holder", "flag": 1}]}]}]})",
            "A/Good: Holder.flag: expected true or false"},
        BadFile{
            "child of an instance",
            R"({"objects": [{"prefab": "Good", "name": "G", "children": [{"name": "X", "components": [{"type": "Holder", "flag": 1}]}]}]})",
            "G/X: Holder.flag: expected true or false"},
        BadFile{
            "children before an unknown child",
            R"({"objects": [{"prefab": "Good", "name": "G", "childrenBefore": "Nope", "children": [{"name": "X"}]}]})",
            "G: childrenBefore: the prefab \"Good\" has no child \"Nope\""},
        BadFile{"children before a number",
                R"({"objects": [{"prefab": "Good", "name": "G", "childrenBefore": 3, "children": []}]})",
                "G: childrenBefore: expected the name of a child of the prefab, got 3"},
        BadFile{"children before, but no children",
                R"({"objects": [{"prefab": "Good", "name": "G", "childrenBefore": "X"}]})",
                "G: childrenBefore: there are no \"children\" to place"},
        BadFile{"float too large for a double",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e999}]}]})",
                "A: Holder.speed: expected a number, got infinity"},
        BadFile{"integer too large for a double",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": )" +
                    Repeat("9", 400) + "}]}]}",
                "A: Holder.count: expected a 32-bit integer, got infinity"},
        BadFile{
            "largest unsigned integer",
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 18446744073709551615}]}]})",
            "Holder.count: expected a 32-bit integer, got 18446744073709551615"},
        BadFile{
            "integer beyond 64 bits",
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": -18446744073709551616}]}]})",
            "Holder.count: expected a 32-bit integer, got -1.8446744073709552e+19"},
        BadFile{"position too large", R"({"objects": [{"name": "A", "position": [0, -1e999, 0]}]})",
                "A: position: [1]: expected a number within a float's range, got -infinity"},
        BadFile{"list element too large",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "weights": [1, 2e400]}]}]})",
                "A: Holder.weights: [1]: expected a number, got infinity"},
        BadFile{"NaN in a plain float",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": "NaN"}]}]})",
                "A: Holder.speed: expected a number, got a string"},
        BadFile{"number as a key",
                "{\"objects\": [{\"name\": \"A\", \"position\": [1e999, 0, 0],\n  1e999: 1}]}",
                "syntax error at line 2, column 3: expected a key string, got a number"},
        BadFile{"name of the wrong type", R"({"objects": [{"name": 5}]})",
                "GameObject: name: expected a string, got 5"},
        BadFile{"children nested too deep", NestedScene(300, R"({"name": "x"})"),
                "A/a/a/.../a/a/a/a: children: objects nest deeper than 256 levels"},
        BadFile{"arrays nested too deep",
                R"({"objects": [{"name": "A", "components": [{"type": "Holder", "weights": )" +
                    Repeat("[", 2000) + Repeat("]", 2000) + "}]}]}",
                "arrays and objects nest deeper than 1024 levels"},
        BadFile{"echoed input",
                R"({"objects": [{"name": "A", "components": [{"type": "\u0001)" + Repeat("x", 300) +
                    R"("}]}]})",
                "A: unknown component \"\\x01" + Repeat("x", 60) + "...\""}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        std::string n = info.param.what;
        // Test names may hold only letters, digits and underscores, so "wrong type" becomes
        // wrong_type. The cast matters because isalnum is undefined for a negative char.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Two separate limits: how deep objects nest once prefabs are expanded, and how many prefab files
// may lead from one to the next.
TEST_F(SceneTest, PrefabCopiesCountTowardsTheDepthAndNestingOfFilesIsLimited) {
    // Deep holds 200 levels; placed 100 levels down, its objects would nest 299 deep.
    std::string deep =
        R"({"children": [)" + Repeat(R"({"children": [)", 198) + "{}" + Repeat("]}", 198) + "]}";
    // One outer object, 198 nested ones and the innermost {} make the 200 levels.
    assets.Write("prefabs/Deep.json", deep);
    assets.Write("scenes/Placed.json", NestedScene(100, R"({"prefab": "Deep"})"));
    // The same prefab 50 levels down reaches 50 + 199 = 249 levels below A, which stays under 256.
    // It shows that the place of the prefab decides and not the prefab alone.
    assets.Write("scenes/Shallow.json", NestedScene(50, R"({"prefab": "Deep"})"));
    // Each Chain file is nothing but an instance of the next one.
    for (int i = 0; i < 40; ++i)
        assets.Write("prefabs/Chain" + std::to_string(i) + ".json",
                     R"({"prefab": "Chain)" + std::to_string(i + 1) + R"("})");
    // Ends the chain with a plain object. Chain0 to Chain40 are 41 different files with no loop
    // among them, so the limit of 32 files alone refuses the scene.
    assets.Write("prefabs/Chain40.json", "{}");
    assets.Write("scenes/Chained.json", R"({"objects": [{"prefab": "Chain0"}]})");
    StartEngine();
    std::string error;
    EXPECT_FALSE(engine->LoadSceneNow("Placed", error));
    EXPECT_NE(
        error.find("prefab: \"Deep\" is 200 levels deep, so its objects here would nest deeper than 256"),
        std::string::npos)
        << error;
    EXPECT_TRUE(engine->LoadSceneNow("Shallow", error)) << error;
    EXPECT_FALSE(engine->LoadSceneNow("Chained", error));
    EXPECT_NE(error.find("prefabs name prefabs more than 32 files deep"), std::string::npos) << error;
}

// Faults that come from the disk and not from the JSON: a folder where a file belongs, a name that
// is too long, a folder that may not be entered. Each must name the path and stay on one line.
TEST_F(SceneTest, FileSystemFaultsAreOneLineNamingThePath) {
    // The folder is null where the case needs none. In the long name case 300 letters and ".json"
    // exceed 255 bytes, and the message shows only the first 96 letters of the name.
    struct Case {
        const char* what;
        const char* folder; // made where a file should be
        std::string scene;
        std::string expected; // {A}: the assets folder
    } cases[] = {
        {"a folder for the scene", "scenes/Bad.json", "", "scenes/Bad.json: is a folder, not a file"},
        {"a folder for a prefab", "prefabs/Dir.json", R"({"objects": [{"prefab": "Dir"}]})",
         "Bad.json: Dir: prefab: {A}/prefabs/Dir.json: is a folder, not a file"},
        {"a folder for a material", "materials/Dir.json",
         R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Dir"}]}]})",
         "A: MeshRenderer.material: {A}/materials/Dir.json: is a folder, not a file"},
        {"a prefab name part over 255 bytes", nullptr,
         R"({"objects": [{"prefab": ")" + Repeat("p", 300) + R"("}]})",
         "prefabs/" + Repeat("p", 96) + "....json: a part of its name is longer than 255 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An assets folder for this round alone, so the folder one case makes in place of a file
        // cannot disturb the next.
        TestAssets own;
        own.Write("prefabs/Good.json", "{}");
        if (c.folder) std::filesystem::create_directories(std::filesystem::path(own.Dir()) / c.folder);
        // A case without scene text leaves scenes/Bad.json as the folder made just above.
        if (!c.scene.empty()) own.Write("scenes/Bad.json", c.scene);
        engine = std::make_unique<Engine>(EngineConfig{own.Dir(), 1});
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow("Bad", error));
        // The folder's path is known only now, so the table carries {A} and it is filled in here.
        std::string expected = Replace(c.expected, "{A}", own.Dir());
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Ends the engine while its assets folder still exists. Without this the next round would
        // also build its new engine before the assignment destroyed the old one.
        engine.reset();
    }
    assets.Write("scenes/Main.json", R"({"objects": []})");
    StartEngine();
    std::string error;
    // The long name comes from the caller this time, not from a file, and must meet the same
    // check.
    EXPECT_FALSE(engine->LoadSceneNow(Repeat("s", 300), error));
    EXPECT_NE(error.find("a part of its name is longer than 255 bytes"), std::string::npos) << error;
    // Permission bits do not stop root.
    if (geteuid() == 0) return;
    const std::string scenes = assets.Dir() + "/scenes";
    // Main.json is there and valid, but with no permissions on its folder it cannot be reached.
    chmod(scenes.c_str(), 0);
    EXPECT_FALSE(engine->LoadSceneNow("Main", error));
    // Given back straight after the load, before the message is checked, because a folder left at
    // mode 0 could not be emptied when the assets are removed.
    chmod(scenes.c_str(), 0755);
    EXPECT_NE(error.find(scenes + "/Main.json: no permission to read it, or to enter a folder on its way"),
              std::string::npos)
        << error;
}

// StartEngine goes through even with a broken project.json. The fault comes out when a scene is
// loaded, in place of any complaint about the scene itself.
TEST_F(SceneTest, ABrokenProjectFileIsWhatEverySceneLoadReports) {
    // Columns count from 1 and point at the value, not at its key. In {"layers": ["Default", 3]}
    // the array opens at column 12, and [1] then names the element inside it.
    struct Case {
        const char* project;
        const char* expected;
    } cases[] = {
        {R"({"layers": ["Default", 3]})",
         "project.json: line 1, column 12: layers: [1]: expected a name, got 3"},
        {R"({"tags": "end"})",
         "project.json: line 1, column 10: tags: expected an array of names, got a string"},
        {R"({"layers": ["Default"], "ignoreCollisions": [["Default", "Nope"]]})",
         "ignoreCollisions: [0]: unknown layer \"Nope\""},
        {R"({"referenceResolution": [1080, 1e999]})",
         "referenceResolution: [1]: expected a number within a float's range, got infinity"},
        {R"({"layer": ["Default", "Soldier"]})", "project.json: line 1, column 11: layer: unknown key"},
        {"{\"tags\": [\n}", "project.json: syntax error at line 2, column 1"},
    };
    // The scene uses a layer that the broken project files fail to define. An "unknown layer"
    // message about A would send the reader to the wrong file, so the project's own error has to
    // win.
    assets.Write("scenes/Main.json", R"({"objects": [{"name": "A", "layer": "Soldier"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        assets.Write("project.json", c.project);
        StartEngine();
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow("Main", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Called by hand so the next round starts a new engine that reads the rewritten file.
        // GoogleTest calls TearDown again after the test, so it has to bear a second call.
        TearDown();
    }
}

// A material is its own file, so the message needs two places: the object and field that named it,
// and the line, column and key inside it.
TEST_F(SceneTest, MaterialErrorsGiveLineColumnAndKey) {
    struct Case {
        const char* material;
        const char* expected;
    } cases[] = {
        {"{\n  \"color\": [1, 2, \"x\"]\n}",
         "Bad.json: line 2, column 12: color: [2]: expected a number within a float's range, got a string"},
        {R"({"floats": {"_Speed": 1e999}})",
         "Bad.json: line 1, column 23: floats._Speed: expected a number, got infinity"},
        {R"({"keywords": ["A", 5]})",
         "Bad.json: line 1, column 14: keywords: [1]: expected a keyword string, got 5"},
        {R"({"shader": "Nope"})", "Bad.json: line 1, column 12: shader: no shader \"Nope\""},
        {R"({"colour": [1, 1, 1]})", "Bad.json: line 1, column 12: colour: unknown key"},
        {"[1]", "Bad.json: expected an object, got an array"},
    };
    // Shared by all the rounds, which change only the material it names.
    assets.Write(
        "scenes/Main.json",
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Bad"}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        assets.Write("materials/Bad.json", c.material);
        StartEngine();
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow("Main", error));
        // Joins both halves: the field in the scene first, then the material's full path and the
        // place within it.
        EXPECT_NE(error.find("A: MeshRenderer.material: " + assets.Dir() + "/materials/" + c.expected),
                  std::string::npos)
            << error;
        TearDown();
    }
}

// A pulse whose interval may be NaN: every frame.
class Pulse : public MonoBehaviour {
public:
    // Registered with AllowNaN, so its JSON may be a number or the text "NaN".
    float interval = 1.f;
    // Registered without the flag, to show that permission belongs to the single field and not to
    // the component.
    float delay = 0.f;
};

// JSON has no way to write NaN as a number, so it travels as text. The test takes it through a
// scene file, Reflection::Get and Reflection::Set.
TEST_F(SceneTest, AFieldWhoseMeaningIncludesNaNReadsAndWritesItAsText) {
    ComponentRegistry::Instance()
        .Add<Pulse>("Pulse")
        .Field("interval", &Pulse::interval, FieldFlags::AllowNaN)
        .Field("delay", &Pulse::delay);
    assets.Write("scenes/Main.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Pulse", "interval": "NaN"}]}]})");
    // Infinity is still refused on the flagged field. The flag lets in NaN and nothing else that
    // is not finite.
    assets.Write("scenes/Bad.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Pulse", "interval": 1e999}]}]})");
    StartEngine();
    std::string error;
    EXPECT_FALSE(engine->LoadSceneNow("Bad", error));
    EXPECT_NE(error.find("A: Pulse.interval: expected a number or \"NaN\", got infinity"), std::string::npos)
        << error;
    Load("Main");
    Pulse* p = engine->activeScene().GetRootGameObjects()[0]->GetComponent<Pulse>();
    // NaN is not equal to itself, so an ordinary comparison could not pass here.
    EXPECT_TRUE(std::isnan(p->interval));
    Json v;
    ASSERT_TRUE(Reflection::Get(*p, "interval", v, error));
    EXPECT_EQ(v, Json("NaN"));
    // Puts an ordinary number in between. Without it the field would still be NaN, and the next
    // Set would prove nothing.
    ASSERT_TRUE(Reflection::Set(*p, "interval", 0.5, error));
    EXPECT_EQ(p->interval, 0.5f);
    ASSERT_TRUE(Reflection::Set(*p, "interval", v, error)) << "what Get wrote, Set takes back";
    EXPECT_TRUE(std::isnan(p->interval));
    EXPECT_FALSE(Reflection::Set(*p, "delay", "NaN", error)) << "only the flagged field takes NaN";
    // Compared whole, since a direct Set has no file or object to put in front of the component
    // and field.
    EXPECT_EQ(error, "Pulse.delay: expected a number, got a string");
}

// A RectTransform takes the place of the plain Transform and is not a second one beside it. Field
// overrides and references work on it as on other components.
TEST_F(SceneTest, AnObjectNamingARectTransformHasOneInPlaceOfItsTransform) {
    assets.Write("prefabs/Button.json", R"({"name": "Button", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 120]}]})");
    assets.Write("scenes/Main.json", R"({"objects": [
        {"name": "Panel", "components": [{"type": "RectTransform", "pivot": [0, 1], "sizeDelta": [300, 200]},
                                         {"type": "Holder", "panel": "Panel"}],
         "children": [{"prefab": "Button", "components": [{"type": "RectTransform", "anchoredPosition": [0, 10]}]}]},
        {"name": "World"}]})");
    StartEngine();
    Load("Main");
    GameObject* panel = engine->activeScene().GetRootGameObjects()[0];
    RectTransform* rect = panel->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The same object under both names, so code that moves the transform and code that lays out
    // the rectangle share one state.
    EXPECT_EQ(&panel->transform(), rect);
    EXPECT_EQ(rect->pivot(), Vector2(0, 1));
    EXPECT_EQ(panel->GetComponent<Holder>()->panel.Get(), rect);
    // World names no RectTransform and gets none, so the kind is chosen for each object.
    EXPECT_EQ(engine->activeScene().GetRootGameObjects()[1]->GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(panel->AddComponent("RectTransform"), nullptr) << "the transform place is taken";

    // The button spans its parent's bottom edge, 120 high, its pivot 10 above it.
    RectTransform* button = static_cast<RectTransform*>(rect->GetChild(0));
    // The width is the anchors' span of 1080 plus 0. The height is a span of 0 plus 120. The pivot
    // sits halfway up at y = 10, so the bottom edge is 10 - 60 = -50.
    EXPECT_EQ(button->RectIn(Rect{0, 0, 1080, 1920}), (Rect{0, -50, 1080, 120}));
    // The panel hangs from the anchors' point by its top left corner.
    EXPECT_EQ(rect->RectIn(Rect{0, 0, 1080, 1920}), (Rect{540, 760, 300, 200}));
}

// Find compares whole names along a path, and FindWithTag passes over inactive objects.
TEST_F(SceneTest, FindFollowsExactChildPathsAndTagsFindActiveObjects) {
    // Text and Text2 share a beginning, so a search by prefix would show. The inactive Manager
    // stands before Manager2 with the same tag, so taking the first match without looking at
    // active would return the wrong one.
    assets.Write("scenes/Main.json", R"({"objects": [
      {"name": "Coin", "children": [{"name": "Text"}, {"name": "Text2"}]},
      {"name": "Manager", "tag": "gameManage", "active": false},
      {"name": "Manager2", "tag": "gameManage"}]})");
    StartEngine();
    Load("Main");
    Transform& coin = engine->activeScene().GetRootGameObjects()[0]->transform();
    EXPECT_EQ(coin.Find("Text")->gameObject().name, "Text");
    EXPECT_EQ(coin.Find("Tex"), nullptr);
    // Text exists but has no such child. A path that breaks off part way gives null, not the last
    // object reached.
    EXPECT_EQ(coin.Find("Text/Nothing"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("gameManage")->name, "Manager2");
    EXPECT_EQ(GameObject::FindWithTag("end"), nullptr);
}

} // namespace
