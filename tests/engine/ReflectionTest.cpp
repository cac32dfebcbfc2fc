/*
 * Drives the engine's by-name access to fields, methods and statics with JSON values, and checks
 * what comes back or which message a refusal gives. The fixture registers a few small types. A
 * test then writes asset files, starts the engine, opens a scene and works on a Sample component
 * found or instantiated there. Tables of rows cover values that are accepted, values that are
 * refused, and calls. The later tests instantiate a prefab that refers to its own parts, and
 * compare each instance with expected JSON whose paths are rewritten for that instance's root.
 */
#include "EngineFixture.h"

#include "engine/Animator.h"
#include "engine/Material.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "engine/internal/Reflection.h"

#include <cmath>
#include <string>
#include <vector>

using namespace zg;
using namespace zg::test;

namespace {

// Values cross into JSON as the names listed in EnumNames<Mood> below, not as numbers.
enum class Mood { Calm, Angry };

// A plain struct held by value, read and written as a JSON object through StructFields<Waypoint>
// below. Members left out of that object go back to the defaults here: setting only "at" reads
// back with name "" and mark null.
struct Waypoint {
    std::string name;
    Vector3 at{0, 0, 0};
    Ref<Transform> mark;
};

// Not a component: instances are owned by a list, either Sample::behaviours or an Animator state,
// and the "type" key of each JSON element picks the class to create.
class Tagger : public StateMachineBehaviour {
public:
    std::string tag;
    Ref<GameObject> target;
};

// A field of every kind, methods, and static members.
class Sample : public MonoBehaviour {
public:
    bool flag = false;
    int32_t count = 0;
    float speed = 1.f;
    std::string text;
    Vector2 size{0, 0};
    Vector3 offset{0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    Ref<GameObject> target;
    // Set from an object path like target is, but the handle ends up on that object's Transform.
    Ref<Transform> born;
    // The object at the given path must carry a Sample; a path to an object without one is
    // refused.
    Ref<Sample> peer;
    // Set by asset name, not by object path. The pointer is not owned, so Sample never deletes it;
    // the same goes for material.
    const Prefab* spawn = nullptr;
    const Material* material = nullptr;
    std::vector<float> weights;
    std::vector<Ref<Transform>> points;
    Waypoint waypoint;
    std::vector<Waypoint> route;
    // Owning pointers, so a Sample cannot be duplicated member by member: each instance of a
    // prefab needs behaviours of its own.
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;

    int32_t Add(int32_t a, int32_t b) { return a + b; }
    void Rename(const std::string& name) { text = name; }
    // Takes an enum and a bool and is const, so a call by name has to convert both kinds of
    // argument: ["Angry", true] gives "ANGRY!".
    std::string Shout(Mood m, bool loud) const {
        return std::string(m == Mood::Angry ? "ANGRY" : "calm") + (loud ? "!" : "");
    }

    // One value for the whole process, shared by all Samples; inline lets it be defined inside the
    // class.
    static inline float Countdown0 = 10.f;
    // A static outlives any scene, so this handle can outlast its object; it then reads as null.
    static inline Ref<Sample> Inst;
};

// A type that is no component: only static members.
class Lang {
public:
    // The suffix makes the bool visible in the result: "start" with false gives "start?", with
    // true it stays "start".
    static std::string GetStr(const std::string& key, bool allMatch) { return allMatch ? key : key + "?"; }
};

} // namespace

namespace zg {
// A specialization has to be declared before the first use that would instantiate the template, so
// this stands ahead of the registration in SetUp. The order of the pairs is the order in which a
// refusal lists them: "expected one of Calm, Angry".
template <> struct EnumNames<Mood> {
    static std::vector<std::pair<std::string, Mood>> Get() {
        return {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
    }
};
// The strings are the JSON keys, and a key that is not listed is refused: {"speed": 1} fails with
// no field "speed".
template <> struct StructFields<Waypoint> {
    static const std::vector<FieldInfo>& Get() {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid.
        static const std::vector<FieldInfo> f = {StructField("name", &Waypoint::name),
                                                 StructField("at", &Waypoint::at),
                                                 StructField("mark", &Waypoint::mark)};
        return f;
    }
};
} // namespace zg

namespace {

class ReflectionTest : public EngineTest {
protected:
    // Registration comes before a test starts the engine, because scene and prefab files name
    // these types in their "type" keys.
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry& r = ComponentRegistry::Instance();
        // Registered like a component although it is none, so that a "type": "Tagger" element can
        // be created and its fields set.
        r.Add<Tagger>("Tagger").Field("tag", &Tagger::tag).Field("target", &Tagger::target);
        // The strings are the names that the tests, the JSON files and the error messages use. A
        // member added to Sample cannot be reached by name until it has a line here.
        r.Add<Sample>("Sample")
            .Field("flag", &Sample::flag)
            .Field("count", &Sample::count)
            .Field("speed", &Sample::speed)
            .Field("text", &Sample::text)
            .Field("size", &Sample::size)
            .Field("offset", &Sample::offset)
            .Field("tint", &Sample::tint)
            .Field("mood", &Sample::mood)
            .Field("target", &Sample::target)
            .Field("born", &Sample::born)
            .Field("peer", &Sample::peer)
            .Field("spawn", &Sample::spawn)
            .Field("material", &Sample::material)
            .Field("weights", &Sample::weights)
            .Field("points", &Sample::points)
            .Field("waypoint", &Sample::waypoint)
            .Field("route", &Sample::route)
            .Field("behaviours", &Sample::behaviours)
            .Method("Add", &Sample::Add)
            .Method("Rename", &Sample::Rename)
            .Method("Shout", &Sample::Shout)
            .StaticField("Countdown0", &Sample::Countdown0)
            .StaticField("Inst", &Sample::Inst);
        // No fields and no instances: Lang is reached only through CallStatic.
        r.Add<Lang>("Lang").StaticMethod("GetStr", &Lang::GetStr);
    }

    // Spawner (a Sample, with a child Born) and Other, both at the top.
    Sample* StartWithSpawner() {
        // The files are written before Load asks for them. Red and Crate are the names that the
        // material and spawn rows resolve.
        assets.Write("materials/Red.json", R"({"color": [1, 0, 0, 1]})");
        assets.Write("prefabs/Crate.json", R"({"name": "Crate"})");
        assets.Write("scenes/Main.json", R"({"objects": [
          {"name": "Spawner", "components": [{"type": "Sample"}], "children": [{"name": "Born"}]},
          {"name": "Other"}]})");
        StartEngine();
        Load("Main");
        // Index 0 is Spawner, the first object in the scene file. The scene owns the component, so
        // the pointer is good only while that object lives.
        return engine->activeScene().GetRootGameObjects()[0]->GetComponent<Sample>();
    }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so fit only void
    // functions. After a failed read the test carries on with whatever out holds.
    static Json Get(const Component& c, const std::string& field) {
        Json out;
        std::string error;
        EXPECT_TRUE(Reflection::Get(c, field, out, error)) << error;
        return out;
    }
};

struct RoundTrip {
    const char* field;
    const char* set;
    const char* get; // what reading gives back; null: the value set
};

TEST_F(ReflectionTest, EveryKindOfFieldReadsBackWhatWasSet) {
    Sample* s = StartWithSpawner();
    // Rows run in order on one Sample, so each write replaces what earlier rows left. The short
    // waypoint row relies on this: it follows one that set name "gate" and mark "Other", and shows
    // that a write replaces the whole struct instead of merging into it. Fractions such as 0.25
    // and 1.5 are exact in a float, so comparing them with the parsed numbers loses nothing.
    const RoundTrip cases[] = {
        {"flag", "true", nullptr},
        {"count", "-2147483648", nullptr},
        {"speed", "0.25", nullptr},
        {"text", R"("安全区")", nullptr},
        {"size", "[1.5, -2]", nullptr},
        {"offset", "[0, 1, 2]", nullptr},
        {"tint", "[1, 0, 0, 0.5]", nullptr},
        {"tint", R"("#00ff00")", "[0, 1, 0, 1]"},
        {"mood", R"("Angry")", nullptr},
        {"target", R"("Spawner/Born")", nullptr},
        {"target", "null", nullptr},
        {"born", R"("Spawner/Born")", nullptr},
        {"peer", R"("Spawner")", nullptr},
        {"spawn", R"("Crate")", nullptr},
        {"material", R"("Red")", nullptr},
        {"weights", "[0.5, 1.5]", nullptr},
        {"points", R"(["Spawner/Born", "Other"])", nullptr},
        {"waypoint", R"({"name": "gate", "at": [1, 2, 3], "mark": "Other"})", nullptr},
        {"waypoint", R"({"at": [1, 2, 3]})", R"({"name": "", "at": [1, 2, 3], "mark": null})"},
        {"route",
         R"([{"name": "a", "at": [0, 0, 1], "mark": null}, {"name": "b", "at": [0, 0, 2], "mark": "Other"}])",
         nullptr},
        {"behaviours",
         R"([{"type": "Tagger", "tag": "x", "target": "Other"}, {"type": "Tagger", "tag": "y", "target": null}])",
         nullptr},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.set);
        std::string error;
        ASSERT_TRUE(Reflection::Set(*s, c.field, Json::parse(c.set), error)) << error;
        Json read = Get(*s, c.field);
        EXPECT_EQ(read, Json::parse(c.get ? c.get : c.set));
        // The form that reading gives must itself be valid input, even where it differs from what
        // was set: "#00ff00" reads as [0, 1, 0, 1], and that array is then written.
        ASSERT_TRUE(Reflection::Set(*s, c.field, read, error))
            << "a value read is written back unchanged: " << error;
        EXPECT_EQ(Get(*s, c.field), read);
    }
    // The loop compares only paths as JSON; these checks follow the handles to the real objects.
    EXPECT_EQ(s->peer.Get(), s);
    EXPECT_EQ(s->route[1].mark->gameObject().name, "Other");
    // ASSERT, so that the test stops before indexing a list that is too short.
    ASSERT_EQ(s->behaviours.size(), 2u);
    EXPECT_EQ(static_cast<Tagger*>(s->behaviours[0].get())->target->name, "Other");
}

struct BadValue {
    const char* field;
    Json value;
    const char* expected; // a part of the message
};

TEST_F(ReflectionTest, ABadValueIsRefusedWithTheFieldAndWhatWasExpectedAndChangesNothing) {
    Sample* s = StartWithSpawner();
    std::string error;
    // Gives the refused behaviours rows something to lose: the "kept" Tagger must still be there
    // after each of them.
    ASSERT_TRUE(
        Reflection::Set(*s, "behaviours", Json::parse(R"([{"type": "Tagger", "tag": "kept"}])"), error));
    // The numbers sit on edges. 2147483648 is one above the largest 32-bit integer.
    // 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1, which is
    // in range, if converted to signed first. 1e300 is a finite double but far beyond a float's
    // maximum of about 3.4e38. In the points row the first path is good and the second is not, so
    // the list must not be left half written.
    const BadValue cases[] = {
        {"nope", 1, "Sample has no field \"nope\""},
        {"flag", 1, "Sample.flag: expected true or false, got 1"},
        {"count", 1.5, "Sample.count: expected a 32-bit integer, got 1.5"},
        {"count", 2147483648LL, "Sample.count: expected a 32-bit integer, got 2147483648"},
        {"count", 18446744073709551615ULL,
         "Sample.count: expected a 32-bit integer, got 18446744073709551615"},
        {"speed", "fast", "Sample.speed: expected a number, got a string"},
        {"speed", INFINITY, "Sample.speed: expected a number, got infinity"},
        {"speed", NAN, "Sample.speed: expected a number, got NaN"},
        {"speed", 1e300, "Sample.speed: expected a number within a float's range"},
        {"text", 3, "Sample.text: expected a string, got 3"},
        {"offset", Json::parse("[1, 2]"), "Sample.offset: expected [x, y, z], got an array"},
        {"tint", "#ggg", "Sample.tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#ggg\""},
        {"mood", "Sleepy", "Sample.mood: expected one of Calm, Angry, got \"Sleepy\""},
        {"target", "Nowhere", "Sample.target: no object at path \"Nowhere\""},
        {"target", 7, "Sample.target: expected an object path string, got 7"},
        {"peer", "Other", "Sample.peer: the object at \"Other\" has no component of the field's type"},
        {"spawn", "Ghost", "Sample.spawn: no prefab \"Ghost\""},
        {"material", "Nope", "Sample.material: no material \"Nope\""},
        {"points", Json::parse(R"(["Other", "Nowhere"])"),
         "Sample.points: [1]: no object at path \"Nowhere\""},
        {"waypoint", Json::parse(R"({"speed": 1})"), "Sample.waypoint: no field \"speed\""},
        {"behaviours", Json::parse(R"([{"type": "Nope"}])"), "Sample.behaviours: [0]: unknown type \"Nope\""},
        {"behaviours", Json::parse(R"([{"type": "Tagger", "tag": 1}])"),
         "Sample.behaviours: [0].tag: expected a string, got 1"},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        Json before;
        // The return value is not checked, since the "nope" row has no field to read.
        Reflection::Get(*s, c.field, before, error);
        // Drops any message left by the read above, so that the text searched below can only come
        // from Set.
        error.clear();
        EXPECT_FALSE(Reflection::Set(*s, c.field, c.value, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        Json after;
        Reflection::Get(*s, c.field, after, error);
        EXPECT_EQ(after, before);
    }
}

// Exactly one of result and expected is set in each row, and a null result selects the refusal
// branch.
struct CallCase {
    const char* type; // a static call when not "Sample"
    const char* method;
    const char* args;
    const char* result; // null: the call is refused with expected
    const char* expected;
};

TEST_F(ReflectionTest, MethodsAndStaticFunctionsAreCalledByNameWithCheckedArguments) {
    Sample* s = StartWithSpawner();
    // A void method such as Rename yields null. Messages count arguments from 1, so "argument 2"
    // is the "3" in [2, "3"], whereas list elements in field messages count from 0.
    const CallCase cases[] = {
        {"Sample", "Add", "[2, 3]", "5", nullptr},
        {"Sample", "Rename", R"(["Bob"])", "null", nullptr},
        {"Sample", "Shout", R"(["Angry", true])", R"("ANGRY!")", nullptr},
        {"Lang", "GetStr", R"(["start", false])", R"("start?")", nullptr},
        {"Sample", "Add", "[2]", nullptr, "Sample.Add: expected 2 arguments, got 1"},
        {"Sample", "Add", R"([2, "3"])", nullptr,
         "Sample.Add: argument 2: expected a 32-bit integer, got a string"},
        {"Sample", "Shout", R"(["Sad", true])", nullptr,
         "Sample.Shout: argument 1: expected one of Calm, Angry"},
        {"Sample", "Add", "5", nullptr, "Sample.Add: expected an array of arguments, got 5"},
        {"Sample", "Jump", "[]", nullptr, "Sample has no method \"Jump\""},
        {"Lang", "GetStr", R"(["start"])", nullptr, "Lang.GetStr: expected 2 arguments, got 1"},
        {"Lang", "Nope", "[]", nullptr, "Lang has no static method \"Nope\""},
        {"Nope", "GetStr", "[]", nullptr, "no type \"Nope\""},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.method + c.args);
        Json result;
        std::string error;
        // "Sample" rows need an object to act on; the other rows go by type name alone, which also
        // lets an unknown type be tried.
        bool ok = std::string(c.type) == "Sample"
                      ? Reflection::Call(*s, c.method, Json::parse(c.args), result, error)
                      : Reflection::CallStatic(c.type, c.method, Json::parse(c.args), result, error);
        if (c.result) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(result, Json::parse(c.result));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        }
    }
    EXPECT_EQ(s->text, "Bob") << "a method call acts on the component";
}

TEST_F(ReflectionTest, StaticFieldsAreReadAndWrittenByTypeAndName) {
    Sample* s = StartWithSpawner();
    Json out;
    std::string error;
    ASSERT_TRUE(Reflection::GetStatic("Sample", "Countdown0", out, error)) << error;
    EXPECT_EQ(out, 10.0);
    ASSERT_TRUE(Reflection::SetStatic("Sample", "Countdown0", 3.5, error)) << error;
    EXPECT_EQ(Sample::Countdown0, 3.5f);

    // The handle is still empty here, and that is a successful read of null, not a failure.
    ASSERT_TRUE(Reflection::GetStatic("Sample", "Inst", out, error));
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(Reflection::SetStatic("Sample", "Inst", "Spawner", error)) << error;
    EXPECT_EQ(Sample::Inst.Get(), s);
    // Leaves "Spawner" in out, so the null expected after the destruction has to come from a new
    // read.
    Reflection::GetStatic("Sample", "Inst", out, error);
    EXPECT_EQ(out, "Spawner");
    Destroy(&s->gameObject());
    // Stepping before the read makes the check hold whether the object goes at once or during the
    // step. s must not be used from here on, and the remaining checks need only the type name.
    backend->Step();
    Reflection::GetStatic("Sample", "Inst", out, error);
    EXPECT_EQ(out, nullptr) << "a weak handle whose object is gone reads as null";

    EXPECT_FALSE(Reflection::SetStatic("Sample", "Countdown0", "soon", error));
    EXPECT_NE(error.find("Sample.Countdown0: expected a number, got a string"), std::string::npos) << error;
    EXPECT_FALSE(Reflection::GetStatic("Sample", "Nope", out, error));
    EXPECT_NE(error.find("Sample has no static field \"Nope\""), std::string::npos) << error;
}

TEST_F(ReflectionTest, TypedAccessReachesTheFieldItself) {
    Sample* s = StartWithSpawner();
    // Finds the type entry from the component itself, then the field by name, with no JSON
    // involved.
    const FieldInfo* speed = ComponentRegistry::Instance().Find(*s)->FindField("speed");
    // Get returns a reference into s, so assigning to it changes the member directly.
    speed->Get<float>(s) = 4.f;
    EXPECT_EQ(s->speed, 4.f);
    // A static belongs to no object, so Get takes no argument here.
    EXPECT_EQ(ComponentRegistry::Instance().Find("Sample")->FindStatic("Countdown0")->Get<float>(), 10.f);
}

#if ZG_CHECKS_ON
using ReflectionDeathTest = ReflectionTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others. The alias gives that
// name to the same fixture, and the test is built only when the checks that stop the program are
// on.
TEST_F(ReflectionDeathTest, TypedAccessAsTheWrongTypeStopsAndNamesTheRightOne) {
    Sample* s = StartWithSpawner();
    const TypeEntry* type = ComponentRegistry::Instance().Find(*s);
    // The statement runs in a child process, which must die with this text on its error output;
    // the test process itself goes on.
    EXPECT_DEATH(type->FindField("speed")->Get<int>(s),
                 "field speed of Sample is a float, not an int: use Get<float>");
    // Both types are handles, but the message must still tell them apart and spell out the full
    // type to use.
    EXPECT_DEATH(
        type->FindField("born")->Get<Ref<GameObject>>(s),
        "field born of Sample is a component reference, not an object reference: use Get<Ref<Transform>>");
}
#endif

// A prefab with references into itself: from fields, arrays, structs and state behaviours.
const char* const kZombie = R"({"name": "Zombie", "components": [
    {"type": "Sample", "count": 3, "tint": [1, 0, 0, 0.5], "mood": "Angry", "born": "Body/Mark", "peer": "",
     "target": "Body", "points": ["Body/Mark", ""], "weights": [0.5],
     "waypoint": {"name": "w", "at": [1, 2, 3], "mark": "Body"},
     "route": [{"name": "r", "mark": "Body/Mark"}],
     "behaviours": [{"type": "Tagger", "tag": "own", "target": "Body/Mark"}]},
    {"type": "Animator", "states": [{"name": "Walk", "motion": "Run",
       "behaviours": [{"type": "Tagger", "tag": "walk", "target": "Body"}]}]}],
  "children": [{"name": "Body", "children": [{"name": "Mark"}]}]})";

// What the prefab says, with its paths as they read in an instance whose root is at $ROOT.
Json ZombieSays(const std::string& root) {
    // Differs from the prefab text where loading fills something in: an empty path means the
    // prefab's root, so "peer": "" becomes "$ROOT", and the route entry without "at" gains [0, 0,
    // 0].
    std::string text = R"({"count": 3, "tint": [1, 0, 0, 0.5], "mood": "Angry", "born": "$ROOT/Body/Mark",
        "peer": "$ROOT", "target": "$ROOT/Body", "points": ["$ROOT/Body/Mark", "$ROOT"], "weights": [0.5],
        "waypoint": {"name": "w", "at": [1, 2, 3], "mark": "$ROOT/Body"},
        "route": [{"name": "r", "at": [0, 0, 0], "mark": "$ROOT/Body/Mark"}],
        "behaviours": [{"type": "Tagger", "tag": "own", "target": "$ROOT/Body/Mark"}]})";
    // Swaps each five-character marker for root, so "$ROOT/Body" becomes "Zombie(Clone)/Body". The
    // search resumes where the text was inserted, so root must not contain "$ROOT" or the loop
    // would never end. It must also need no JSON escaping, as parsing comes afterwards.
    for (size_t at = text.find("$ROOT"); at != std::string::npos; at = text.find("$ROOT", at))
        text.replace(at, 5, root);
    return Json::parse(text);
}

// Only the fields named in ZombieSays are compared. A failed ASSERT leaves this helper but not the
// test that called it.
void ExpectZombie(const GameObject& z, const std::string& root) {
    const Sample& s = *z.GetComponent<Sample>();
    // Kept in a variable because items() refers to the Json it is called on; a temporary could be
    // gone before the loop runs.
    const Json says = ZombieSays(root);
    for (const auto& [field, expected] : says.items()) {
        Json read;
        std::string error;
        ASSERT_TRUE(Reflection::Get(s, field, read, error)) << error;
        EXPECT_EQ(read, expected) << field;
    }
    Json states;
    std::string error;
    ASSERT_TRUE(Reflection::Get(*z.GetComponent<Animator>(), "states", states, error)) << error;
    // References inside an Animator state are resolved against the same instance root as those of
    // the Sample.
    EXPECT_EQ(states[0]["behaviours"],
              Json::parse(R"([{"type": "Tagger", "tag": "walk", "target": ")" + root + R"(/Body"}])"));
}

TEST_F(ReflectionTest, AnInstanceHoldsWhatThePrefabSaysWithReferencesIntoItself) {
    assets.Write("prefabs/Zombie.json", kZombie);
    StartEngine();
    // The prefab needs no scene file, only an open scene to be instantiated into.
    engine->NewScene("Main");
    std::string error;
    const Prefab* prefab = engine->assets().LoadPrefab("Zombie", error);
    ASSERT_NE(prefab, nullptr) << error;
    GameObject* a = Instantiate(prefab);
    ExpectZombie(*a, "Zombie(Clone)");
    // Matching paths alone would not prove identity, so this compares the handle with the
    // Transform found by walking the instance.
    EXPECT_EQ(a->GetComponent<Sample>()->born.Get(), a->transform().Find("Body/Mark"));
}

TEST_F(ReflectionTest, TwoInstancesOfAPrefabAreIndependentCopies) {
    assets.Write("prefabs/Zombie.json", kZombie);
    StartEngine();
    engine->NewScene("Main");
    std::string error;
    const Prefab* prefab = engine->assets().LoadPrefab("Zombie", error);
    // Placing a under another object leaves b as the only root called "Zombie(Clone)", so b's
    // paths need no index.
    GameObject* holder = GameObject::Create("A");
    GameObject* a = Instantiate(prefab, &holder->transform());
    GameObject* b = Instantiate(prefab);
    Sample* sa = a->GetComponent<Sample>();
    Sample* sb = b->GetComponent<Sample>();
    // Owned behaviours are the likeliest thing to be shared by mistake, so their addresses are
    // compared for both the Sample and the Animator.
    EXPECT_NE(sa->behaviours[0].get(), sb->behaviours[0].get());
    EXPECT_NE(a->GetComponent<Animator>()->states[0].behaviours[0].get(),
              b->GetComponent<Animator>()->states[0].behaviours[0].get());

    // Changes one copy in a list, a struct inside a list and both sets of owned behaviours. b must
    // still match the prefab, and so must the instance made at the end, which shows that the
    // changes did not reach the prefab either.
    sa->weights.push_back(9.f);
    sa->route[0].name = "changed";
    static_cast<Tagger*>(sa->behaviours[0].get())->tag = "changed";
    static_cast<Tagger*>(a->GetComponent<Animator>()->states[0].behaviours[0].get())->tag = "changed";
    ExpectZombie(*b, "Zombie(Clone)");
    EXPECT_EQ(sb->born.Get(), b->transform().Find("Body/Mark")) << "each copy points into itself";
    EXPECT_EQ(sa->born.Get(), a->transform().Find("Body/Mark"));
    // The second root of that name: its own references name it, not b.
    ExpectZombie(*Instantiate(prefab), "Zombie(Clone)[1]");
}

TEST_F(ReflectionTest, AReferenceMayPointAtAComponentThatAnInstanceAdds) {
    assets.Write("prefabs/Crate.json", R"({"name": "Crate"})");
    // Spawner comes first and refers to an object listed after it, whose Sample is added by the
    // scene entry and not by the Crate prefab. The reference can therefore be resolved only once
    // the later object and its added components exist. The path uses the name given in the scene,
    // "Placed".
    assets.Write("scenes/Main.json", R"({"objects": [
      {"name": "Spawner", "components": [{"type": "Sample", "peer": "Placed"}]},
      {"prefab": "Crate", "name": "Placed", "components": [{"type": "Sample", "count": 2}]}]})");
    StartEngine();
    Load("Main");
    std::vector<GameObject*> roots = engine->activeScene().GetRootGameObjects();
    EXPECT_EQ(roots[0]->GetComponent<Sample>()->peer.Get(), roots[1]->GetComponent<Sample>());
    EXPECT_EQ(roots[1]->GetComponent<Sample>()->count, 2);
}

} // namespace
