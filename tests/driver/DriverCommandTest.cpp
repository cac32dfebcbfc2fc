// The driver's commands and their replies, on a small scene run headless: what
// each command answers, and how each kind of bad request is refused.

#include "DriverFixture.h"

#include "driver/ScriptRunner.h"

#include "engine/PlayerPrefs.h"

#include <cctype>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zg::test {
namespace {

using driver::Json;

// Every key of want is in got with a value that matches, recursively; arrays match element by element.
bool Matches(const Json& got, const Json& want) {
    // The sizes must agree before any element is compared, which also keeps the index within got.
    // An array is therefore matched whole, while an object may hold more keys than are asked for.
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (!Matches(got[i], want[i])) return false;
        return true;
    }
    // Plain values are compared by the JSON library, which takes 1 and 1.0 as equal, so a whole
    // number in a table can match a float in a reply.
    if (!want.is_object()) return got == want;
    if (!got.is_object()) return false;
    // The key is looked for first because reading a missing key of a const object is undefined in
    // this library. An empty wanted object matches any object.
    for (auto it = want.begin(); it != want.end(); ++it)
        if (!got.contains(it.key()) || !Matches(got[it.key()], it.value())) return false;
    return true;
}

// Each row holds either a result or an error, and the null one is never read. Results are matched
// with Matches and errors by a part of their text, so a row states only what it cares about.
TEST_F(DriverTest, EachCommandAnswersWithItsResultOrAnErrorThatNamesWhatWasAsked) {
    struct Case {
        std::string request;
        const char* result; // JSON that the result matches; null when an error is expected
        const char* error;  // a part of the error
    };
    // Some rows sit on a limit: 100 nested brackets pass the 64 allowed, 2147483648 is one more
    // than a 32-bit integer holds, and 18446744073709551615 does not even fit a signed 64-bit one.
    // The key written with an escape is the same "a" once decoded, so it counts as given twice. A
    // wait of 0.5 game seconds ends after 30 frames at 60 a second.
    const std::vector<Case> cases = {
        {R"({"cmd": "scene", "id": "s1"})", R"({"name": "Drive", "frame": 0, "timeScale": 1})", nullptr},
        {R"({"cmd": "step", "frames": 3})", R"({"frame": 3})", nullptr},
        {R"({"cmd": "tree", "path": "Probe", "depth": 1})",
         R"({"name": "Probe", "path": "Probe", "active": true, "components": ["Transform", "DriveProbe"],
             "children": [{"name": "A", "path": "Probe/A"}, {"name": "B"}]})",
         nullptr},
        {R"({"cmd": "tree", "path": "Probe", "depth": 0})", R"({"childCount": 2})", nullptr},
        {R"({"cmd": "get", "path": "Probe", "component": "DriveProbe", "field": "speed"})", "1.5", nullptr},
        {R"({"cmd": "get", "path": "Probe", "component": "DriveProbe", "field": "pause"})", R"("NaN")",
         nullptr},
        {R"({"cmd": "get", "path": "Probe", "component": "DriveProbe", "field": "late"})", R"("Late")",
         nullptr},
        {R"({"cmd": "get", "path": "Probe", "field": "position"})", "[1, 2, 3]", nullptr},
        {R"({"cmd": "get", "component": "DriveProbe", "field": "Total"})", "7", nullptr},
        {R"({"cmd": "set", "path": "Probe", "component": "DriveProbe", "field": "speed", "value": 0.1})",
         "0.1", nullptr},
        {R"({"cmd": "set", "path": "Probe", "component": "DriveProbe", "field": "speed", "value": "NaN"})",
         R"("NaN")", nullptr},
        {R"({"cmd": "set", "path": "Probe", "component": "DriveProbe", "field": "aim", "value": [4, 5, 6]})",
         "[4, 5, 6]", nullptr},
        {R"({"cmd": "set", "component": "DriveProbe", "field": "Total", "value": 9})", "9", nullptr},
        {R"({"cmd": "set", "path": "Probe", "field": "active", "value": false})", "false", nullptr},
        {R"({"cmd": "call", "path": "Probe", "component": "DriveProbe", "method": "Add", "args": [4]})", "4",
         nullptr},
        {R"({"cmd": "call", "component": "DriveProbe", "method": "Twice", "args": [21]})", "42", nullptr},
        {R"({"cmd": "text", "path": "Canvas/Label"})", R"("Hello")", nullptr},
        {R"({"cmd": "text", "path": "Sign"})", R"("3D")", nullptr},
        {R"({"cmd": "tap", "path": "Sign"})", R"({"at": [270, 480], "frame": 2})", nullptr},
        {R"({"cmd": "expect", "path": "Canvas/Label", "contains": "ell"})", "true", nullptr},
        {R"({"cmd": "expect", "path": "Probe", "component": "DriveProbe", "field": "speed", "equals": 1.5})",
         "true", nullptr},
        {R"({"cmd": "expect", "path": "Probe", "children": 2})", "true", nullptr},
        {R"({"cmd": "expect", "path": "Nowhere", "exists": false})", "true", nullptr},
        {R"({"cmd": "expect", "scene": "Drive"})", "true", nullptr},
        {R"({"cmd": "expect", "timeScale": 1})", "true", nullptr},
        // Shown half a second after its Start, which ran in frame 1.
        {R"({"cmd": "wait_until", "path": "Late", "active": true, "timeout": 2})", R"({"frame": 31})",
         nullptr},
        {R"({"cmd": "prefs", "key": "Level", "value": 3})", "3", nullptr},
        {R"({"cmd": "expect", "key": "Level", "equals": 3})", "true", nullptr},
        {R"({"cmd": "load", "name": "Other"})", R"({"name": "Other", "frame": 1})", nullptr},
        {R"({"cmd": "quit"})", R"({"frame": 0})", nullptr},

        // Requests that are not requests.
        {"{not json", nullptr, "not JSON: parse error at line 1, column 3: syntax error"},
        {R"([1, 2])", nullptr, "a request is a JSON object"},
        {R"({"id": 5})", nullptr, "needs \"cmd\""},
        {std::string(100, '[') + std::string(100, ']'), nullptr, "nested deeper than 64 levels"},
        {R"({"cmd": "scene", "cmd": "quit"})", nullptr, "the key \"cmd\" is given twice in one object"},
        {R"({"cmd": "scene", "id": 3, "path": {"a": 1, "\u0061": 2}})", nullptr,
         "the key \"a\" is given twice"},
        {R"({"cmd": "scene", "cmd": "scene", "id": 4})", nullptr, "the key \"cmd\" is given twice"},
        {R"({"cmd": "fly"})", nullptr, "unknown command \"fly\""},
        {R"({"cmd": "wait", "secs": 1})", nullptr,
         "wait: unknown argument \"secs\" (it takes seconds, frames, real)"},
        // Arguments of the wrong kind or out of range.
        {R"({"cmd": "step", "frames": -1})", nullptr, "step: frames: expected a whole number from 0 to"},
        {R"({"cmd": "step", "frames": "many"})", nullptr, "step: frames: expected a whole number"},
        {R"({"cmd": "wait"})", nullptr, "wait: needs seconds"},
        {R"({"cmd": "tap"})", nullptr, "tap: needs a path, or x and y"},
        {R"({"cmd": "tap", "key": "F1"})", nullptr, "tap: key: expected Escape, Back, Return or Space"},
        {R"({"cmd": "load", "name": "../x"})", nullptr, "load: a scene name is letters"},
        {R"({"cmd": "prefs", "key": "Level", "value": 2.5})", nullptr,
         "prefs: value: expected a 32-bit integer"},
        {R"({"cmd": "prefs", "key": "Level", "value": 18446744073709551615})", nullptr,
         "prefs: value: expected a 32-bit integer, got 18446744073709551615"},
        {R"({"cmd": "prefs", "key": "Level", "value": 2147483648})", nullptr,
         "prefs: value: expected a 32-bit integer"},
        {R"({"cmd": "expect", "path": "Probe", "active": true, "children": 2})", nullptr,
         "expect: a condition is one of scene, timeScale, exists, active, children, equals or contains; 2 "
         "were "
         "given"},
        // Things that are not there.
        {R"({"cmd": "get", "path": "Nowhere", "field": "name"})", nullptr,
         "get: no object at path \"Nowhere\""},
        {R"({"cmd": "get", "path": "Probe", "component": "Text", "field": "text"})", nullptr,
         "get: \"Probe\" has no Text (it has Transform, DriveProbe)"},
        {R"({"cmd": "get", "path": "Probe", "component": "DriveProbe", "field": "sped"})", nullptr,
         "get: DriveProbe has no field \"sped\""},
        {R"({"cmd": "get", "component": "DriveProbe", "field": "Count"})", nullptr,
         "get: DriveProbe has no static field \"Count\""},
        {R"({"cmd": "call", "path": "Probe", "component": "DriveProbe", "method": "Jump"})", nullptr,
         "call: DriveProbe has no method \"Jump\""},
        {R"({"cmd": "text", "path": "Probe"})", nullptr, "text: \"Probe\" has no Text or TextMesh"},
        {R"({"cmd": "tap", "path": "Behind"})", nullptr, "tap: \"Behind\" is behind the camera"},
        {R"({"cmd": "tap", "path": "Canvas/Cover"})", nullptr, "tap: \"Canvas/Cover\" is not on the screen"},
        {R"({"cmd": "prefs", "key": "Missing"})", nullptr, "prefs: no key \"Missing\""},
        {R"({"cmd": "load", "name": "Nowhere"})", nullptr, "load: no scene \"Nowhere\" in the assets"},
        {R"({"cmd": "load", "name": "Broken"})", nullptr, "Broken.json: X: unknown component \"Nope\""},
        {R"({"cmd": "ads", "value": "fill=0"})", nullptr, "ads: this game has no simulated ad networks"},
        {R"({"cmd": "screenshot", "file": "x.png"})", nullptr, "screenshot: a headless run draws nothing"},
        // Values that do not fit.
        {R"({"cmd": "set", "path": "Probe", "component": "DriveProbe", "field": "speed", "value": "fast"})",
         nullptr, "set: DriveProbe.speed: expected a number, got a string"},
        {R"({"cmd": "set", "path": "Probe", "component": "DriveProbe", "field": "late", "value": "Nowhere"})",
         nullptr, "no object at path \"Nowhere\""},
        {R"({"cmd": "set", "path": "Probe", "field": "position", "value": [1, 2]})", nullptr,
         "set: position: expected [x, y, z] of finite numbers, got [1,2]"},
        {R"({"cmd": "call", "path": "Probe", "component": "DriveProbe", "method": "Add", "args": []})",
         nullptr, "call: DriveProbe.Add: expected 1 argument, got 0"},
        // A condition that does not hold says what it found.
        {R"({"cmd": "expect", "key": "Coins", "equals": 3})", nullptr,
         "expect: expected the stored \"Coins\" to equal 3; found no key \"Coins\""},
        {R"({"cmd": "expect", "path": "Canvas/Label", "equals": "Bye"})", nullptr,
         "expect: expected Canvas/Label text to equal \"Bye\"; found \"Hello\""},
        {R"({"cmd": "wait_until", "path": "Probe", "children": 5, "timeout": 0.5})", nullptr,
         "wait_until: expected \"Probe\" to have 5 children; found 2 children, timed out after 0.5 game "
         "seconds "
         "(30 frames)"},
    };
    for (const Case& c : cases) {
        // Each request on a world of its own.
        TearDown();
        // The framework has already set up a world before the body runs, so each pass first tears
        // one down and then builds the next; the framework tears down the last. Without this, a
        // row that sets the speed or loads a scene would change what later rows find, and the
        // frame numbers in the table would not start from 0.
        SetUp();
        const Json reply = Ask(c.request);
        // The id comes first in a failed reply too, where keys sorted by name would put "error"
        // ahead of it.
        EXPECT_EQ(reply.begin().key(), "id") << c.request;
        if (c.result) {
            EXPECT_TRUE(reply["ok"].get<bool>()) << c.request << " -> " << reply.dump();
            // The result text is itself JSON, so a string result carries its own quotes in the
            // table.
            EXPECT_TRUE(Matches(reply["result"], Json::parse(c.result)))
                << c.request << " -> " << reply.dump();
        } else {
            EXPECT_FALSE(reply["ok"].get<bool>()) << c.request;
            // An error that is missing becomes an empty string, so the row fails with its request
            // printed instead of reading a key that is not there.
            const std::string error = reply.contains("error") ? reply["error"].get<std::string>() : "";
            EXPECT_NE(error.find(c.error), std::string::npos) << c.request << " -> " << error;
        }
        // The id must come back even when the request is refused: the row with only an id of 5 is
        // answered with 5. Text that does not parse, an array, or an object without an id is
        // answered with null. The first parse is told not to throw and yields a value that is not
        // an object on bad text, so the later parses run only on text known to be good.
        EXPECT_EQ(reply["id"],
                  Json::parse(c.request, nullptr, false).is_object() && Json::parse(c.request).contains("id")
                      ? Json::parse(c.request)["id"]
                      : Json());
    }
}

// Siblings of one name: the first keeps its plain path, the later ones have
// an index, and every place that takes a path takes it.
TEST_F(DriverTest, SameNamedObjectsEachHaveAPathOfTheirOwn) {
    // The z of each position marks its object, 1 to 4 under Doors, so reading a position tells
    // which sibling a path found. The two tabs lie 600 apart and are 200 wide, so a tap on one
    // cannot land on the other.
    assets.Write("scenes/Doors.json", R"({"objects": [
      {"name": "Doors", "children": [
        {"name": "Door", "position": [0, 0, 1]}, {"name": "Door", "position": [0, 0, 2]},
        {"name": "Door", "position": [0, 0, 3]}, {"name": "Slot[2]", "position": [0, 0, 4]}]},
      {"name": "Twin"}, {"name": "Twin", "children": [{"name": "Only"}]},
      {"name": "Holder", "components": [{"type": "DriveProbe"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Tab", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0],
           "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Tab", "components": [{"type": "RectTransform", "anchoredPosition": [300, 0],
           "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]}]},
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
    // Loading replaces the fixture's scene, so the paths below refer to these objects alone.
    Result(R"({"cmd": "load", "name": "Doors"})");

    const Json doors = Result(R"({"cmd": "tree", "path": "Doors"})")["children"];
    std::vector<std::string> paths;
    for (const Json& door : doors)
        paths.push_back(door["path"].get<std::string>());
    EXPECT_EQ(paths,
              (std::vector<std::string>{"Doors/Door", "Doors/Door[1]", "Doors/Door[2]", "Doors/Slot[2][0]"}))
        << "a name that reads as indexed is written with its index";
    // Each path the tree gives out is sent back and must lead to the object it came from: paths[1]
    // is "Doors/Door[1]" and has z 2. Dumping the path as JSON adds its quotes and any escapes it
    // needs.
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(Result(R"({"cmd": "get", "field": "position", "path": )" + Json(paths[i]).dump() + "}"),
                  Json::array({0, 0, static_cast<int>(i) + 1}))
            << paths[i];
    const Json roots = Result(R"({"cmd": "tree", "depth": 1})");
    // The roots come in scene order, Doors, Twin, Twin, so index 2 is the second Twin. Its child's
    // path carries the parent's index too.
    EXPECT_EQ(roots[2]["path"], "Twin[1]");
    EXPECT_EQ(roots[2]["children"][0]["path"], "Twin[1]/Only");

    // These run in order on one scene, as the last row reads what the set before it stored.
    // Door[0] is the first Door under another spelling, and Door[3] is one past the last of three.
    // "Twin/Only" is found although the first Twin has no children, so the search goes on to the
    // sibling of the same name. The field that refers to an object is given by path and answered
    // with that object's own path.
    const std::vector<std::pair<std::string, const char*>> found = {
        {R"({"cmd": "get", "path": "Doors/Door[0]", "field": "position"})", "[0, 0, 1]"},
        {R"({"cmd": "expect", "path": "Doors/Door[2]", "exists": true})", "true"},
        {R"({"cmd": "expect", "path": "Doors/Door[3]", "exists": false})", "true"},
        // Paths that found these objects before there were indices still do.
        {R"({"cmd": "get", "path": "Doors/Slot[2]", "field": "position"})", "[0, 0, 4]"},
        {R"({"cmd": "get", "path": "Twin/Only", "field": "name"})", "\"Only\""},
        {R"({"cmd": "set", "path": "Holder", "component": "DriveProbe", "field": "late",
            "value": "Doors/Door[1]"})",
         "\"Doors/Door[1]\""},
        {R"({"cmd": "get", "path": "Holder", "component": "DriveProbe", "field": "late"})",
         "\"Doors/Door[1]\""},
    };
    for (const auto& [request, result] : found)
        EXPECT_EQ(Result(request), Json::parse(result)) << request;
    // A hit is reported by the same kind of path, so the second tab comes back with its index and
    // the first without one.
    EXPECT_EQ(Result(R"({"cmd": "tap", "path": "Canvas/Tab[1]"})")["hit"], "Canvas/Tab[1]");
    EXPECT_EQ(Result(R"({"cmd": "tap", "path": "Canvas/Tab"})")["hit"], "Canvas/Tab");

    // A new name is the reply, read from the object renamed, not from the sibling its old path now names.
    EXPECT_EQ(Result(R"({"cmd": "set", "path": "Doors/Door", "field": "name", "value": "Gate"})"), "Gate");
    // The position proves that the first Door was the one renamed, as it had z 1.
    EXPECT_EQ(Result(R"({"cmd": "get", "path": "Doors/Gate", "field": "position"})"), Json::array({0, 0, 1}));
    // An index counts only the siblings that still share the name. With the first Door now called
    // Gate, the one at z 2 takes the plain path and the one at z 3 moves from Door[2] to Door[1],
    // so a path kept from before a rename may lead elsewhere.
    EXPECT_EQ(Result(R"({"cmd": "get", "path": "Doors/Door[1]", "field": "position"})"),
              Json::array({0, 0, 3}));
}

TEST_F(DriverTest, ATapPressesWhatIsOnTopAsAFingerWould) {
    // The cover starts out inactive, so this first tap reaches the button and gives the count that
    // the second tap is compared with.
    const Json first = Result(R"({"cmd": "tap", "path": "Canvas/Button"})");
    EXPECT_EQ(first["hit"], "Canvas/Button");
    EXPECT_EQ(Probe().clicks, 1);
    // A cover over the button takes the finger; the button never hears of it.
    Result(R"({"cmd": "set", "path": "Canvas/Cover", "field": "active", "value": true})");
    // The path only says where to tap; what is hit depends on what lies on top there. The command
    // still succeeds, and the caller learns of the cover from "hit".
    const Json second = Result(R"({"cmd": "tap", "path": "Canvas/Button"})");
    EXPECT_EQ(second["hit"], "Canvas/Cover");
    // Still 1 from the first tap, so the covered button got no click.
    EXPECT_EQ(Probe().clicks, 1);
}

TEST_F(DriverTest, PressHoldAndReleaseKeepThePointerDownForTheFramesBetween) {
    Result(R"({"cmd": "press", "x": 10, "y": 20})");
    // The press command has already returned, yet the button stays down: its state lasts from one
    // command to the next until a release.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    Result(R"({"cmd": "move", "x": 30, "y": 40, "frames": 4})");
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
    Result(R"({"cmd": "release"})");
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40)) << "released where it was";
    // One frame from the press and four from the move. The frame in which the pointer is let go is
    // not counted as held.
    EXPECT_EQ(Probe().heldFrames, 5);

    // Cleared so that the next count belongs to the hold alone; the world is not rebuilt within a
    // test.
    Probe().heldFrames = 0;
    Result(R"({"cmd": "hold", "path": "Canvas/Button", "seconds": 1})");
    EXPECT_FALSE(Input::GetMouseButton(0));
    // One second at 60 frames a second. An extra frame for the press would have made it 61.
    EXPECT_EQ(Probe().heldFrames, 60) << "held for a second of frames, the press's own among them";
    // The earlier press at a bare point added no click, so this one comes from the hold.
    EXPECT_EQ(Probe().clicks, 1) << "a long press on a button still clicks it";
}

TEST_F(DriverTest, APausedGameFailsAWaitAtItsFrameLimitSayingTheTimeScaleIsZero) {
    // With the time scale at 0 no game time passes, so a wait measured in game seconds could never
    // end by itself. A limit counted in frames is what ends it.
    Time::timeScale = 0;
    // Without a given limit, the wait of 5 seconds may take four times its 300 frames and 60 more,
    // 1260 in all. Where the request gives frames, that is the limit: 10 for the wait. The hold
    // adds one frame for its press and one for its release to its 20, making 22.
    struct Case {
        const char* request;
        int64_t frames;
    } cases[] = {
        {R"({"cmd": "wait_until", "path": "Late", "active": true, "timeout": 5})", 5 * 60 * 4 + 60},
        {R"({"cmd": "wait", "seconds": 1, "frames": 10})", 10},
        {R"({"cmd": "hold", "x": 1, "y": 1, "seconds": 2, "frames": 20})", 1 + 20 + 1},
    };
    for (const Case& c : cases) {
        // The rows share one world, so the frames of each are counted from where the one before it
        // stopped.
        const int64_t before = loop->frames;
        const Json reply = Ask(c.request);
        ASSERT_FALSE(reply["ok"].get<bool>()) << c.request;
        EXPECT_NE(reply["error"].get<std::string>().find("the time scale is 0"), std::string::npos)
            << reply["error"];
        EXPECT_EQ(loop->frames - before, c.frames) << c.request;
    }
    // The hold is the last row, so this reads the pointer as that failure left it. A button left
    // down would carry over into the next command.
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a hold that failed still lets go";
}

TEST_F(DriverTest, TheLogIsReadSinceAMark) {
    Result(
        R"({"cmd": "call", "path": "Probe", "component": "DriveProbe", "method": "Shout", "args": ["one"]})");
    // Without "from" the log is read from its start, and the reply carries a mark for where the
    // next read should begin.
    const Json all = Result(R"({"cmd": "log"})");
    ASSERT_EQ(all["lines"].size(), 1u);
    EXPECT_EQ(all["lines"][0], Json::parse(R"({"level": "warning", "text": "shout one"})"));
    Result(
        R"({"cmd": "call", "path": "Probe", "component": "DriveProbe", "method": "Shout", "args": ["two"]})");
    // The mark is passed back just as it was given. Only the second shout may appear, which shows
    // that the mark stands after the lines already read.
    const Json since = Result(R"({"cmd": "log", "from": )" + all["mark"].dump() + "}");
    ASSERT_EQ(since["lines"].size(), 1u);
    EXPECT_EQ(since["lines"][0]["text"], "shout two");
    // Both shouts are warnings, so asking for errors gives an empty list and not a refusal.
    EXPECT_EQ(Result(R"({"cmd": "log", "level": "error"})")["lines"].size(), 0u);
}

TEST_F(DriverTest, AGameThatClosesEndsTheCommandThatWaitsOnIt) {
    // Set before the command is sent, so the wait meets a game that is already closing and must
    // fail instead of running its second of frames.
    loop->closing = true;
    const Json reply = Ask(R"({"cmd": "wait", "seconds": 1})");
    EXPECT_FALSE(reply["ok"].get<bool>());
    EXPECT_NE(reply["error"].get<std::string>().find("the game is closing"), std::string::npos);
    // The driver must also remember the closing, so that whoever feeds it commands can stop after
    // this reply.
    EXPECT_TRUE(driver->quitRequested());
}

TEST_F(DriverTest, RandomBytesAndMangledRequestsAreAnsweredOrRefusedNeverCrash) {
    // Each seed is well-formed, so a line with a small edit can still get past the parser and try
    // the checks behind it. They include a nested id, escaped letters, a number written as "NaN"
    // and the smallest 32-bit integer.
    const std::vector<std::string> seeds = {
        R"({"cmd": "get", "path": "Probe", "component": "DriveProbe", "field": "aim", "id": [1, {"a": null}]})",
        R"({"cmd": "set", "path": "Canvas/Label", "component": "Text", "field": "text", "value": "\u00e9t\u00e9"})",
        R"({"cmd": "call", "component": "DriveProbe", "method": "Twice", "args": [2147483647]})",
        R"({"cmd": "expect", "path": "Probe", "component": "DriveProbe", "field": "pause", "equals": "NaN"})",
        R"({"cmd": "tree", "depth": 2})",
        R"({"cmd": "prefs", "key": "Level", "value": -2147483648})",
        R"({"cmd": "log", "from": 0, "level": "info"})",
    };
    // The commands that run no frames, so that a mangled number cannot make a long wait.
    const std::set<std::string> instant = {"scene", "tree",   "get", "set",  "call",
                                           "text",  "expect", "log", "prefs"};
    // The fixed seed makes a failure repeatable. Each statement below draws at most one number, so
    // the sequence does not depend on the order in which a compiler evaluates arguments.
    std::mt19937 random(99);
    for (int i = 0; i < 4000; ++i) {
        std::string line = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // An erase takes up to 8 characters and may empty the line. The check stops the edits
        // then, as the remainder by a size of 0 on the next line would be undefined.
        for (int e = 0; e < edits && !line.empty(); ++e) {
            const size_t at = random() % line.size();
            switch (random() % 3) {
            case 0:
                line[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                // The position is inside the line, so the erase cannot throw, and a length that
                // runs past the end is cut off there.
                line.erase(at, 1 + random() % 8);
                break;
            default:
                line.insert(at, 1, "{}[]\",:0-e\\"[random() % 10]);
            }
        }
        // Every fifth line is replaced by 0 to 199 random bytes, which may include zero bytes and
        // newlines. This also covers the empty line.
        if (i % 5 == 0) {
            line.assign(random() % 200, '\0');
            for (char& c : line)
                c = static_cast<char>(random() % 256);
        }
        driver::Json request, id;
        std::string error;
        // The order matters: a request is checked only once it has parsed, and its "cmd" is read
        // as a string only once the check has passed. Commands that would run frames are parsed
        // and checked but not executed. The same game takes all the requests, so later ones meet
        // whatever earlier ones have changed.
        if (driver::RequestParser::Parse(line, request, id, error) && driver::Driver::Check(request, error) &&
            instant.count(request["cmd"].get<std::string>())) {
            const Json reply = driver->Execute(request, id);
            // The type is tested first because getting a bool from any other kind of value throws.
            // Only a failed reply is then asked for its error.
            ASSERT_TRUE(reply["ok"].is_boolean()) << line;
            ASSERT_TRUE(reply["ok"].get<bool>() || reply["error"].is_string()) << line;
            ASSERT_FALSE(driver::Driver::Dump(reply).empty());
        }
        // The same bytes also go through the script reader, twice, so that a line after the first
        // is read as well. The script is only read here, never run.
        std::istringstream script(line + "\n" + line);
        std::vector<driver::ScriptRunner::Line> lines;
        if (!driver::ScriptRunner::Read(script, "s", lines, error)) {
            // A refused script must say where: the name passed in, a colon and a number. The size
            // is tested first so that the third character exists. A script that is accepted needs
            // no check, since some edits leave a valid request.
            ASSERT_TRUE(error.size() > 2 && error.rfind("s:", 0) == 0 && std::isdigit(error[2])) << error;
        }
    }
    // No command that loads a scene is among those executed, so the scene must still be Drive
    // after all 4000 lines.
    EXPECT_TRUE(Result(R"({"cmd": "expect", "scene": "Drive"})").get<bool>()) << "the game still answers";
}

} // namespace
} // namespace zg::test
