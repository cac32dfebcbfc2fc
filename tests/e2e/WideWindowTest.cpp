// The game in a landscape desktop window, 1920 x 1080, as the zguard binary
// opens it (SDL's offscreen driver, no display): pillarboxed, every button of
// home, the settings panel, the roster and a level lies on the game's 9:16
// screen in the window's middle, and a tap through the driver presses it.

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Json = nlohmann::json;

// The game's screen in a 1920 x 1080 window: 1080 * 9 / 16, rounded.
constexpr float GameWidth = 608, GameHeight = 1080;

// The buttons, in the order a player would reach them; the expects check the
// answers that show.
const char* const Script = R"(
{"cmd": "step", "frames": 3}
{"cmd": "tap", "path": "Canvas/GameUI/Privacy/Agree"}
{"cmd": "expect", "path": "Canvas/GameUI/Privacy", "active": false}
{"cmd": "tap", "path": "Canvas/GameUI/btnSetup"}
{"cmd": "expect", "path": "Canvas/GameUI/Setup", "active": true}
{"cmd": "tap", "path": "Canvas/GameUI/Setup/btnSound"}
{"cmd": "expect", "key": "volume", "equals": 1}
{"cmd": "tap", "path": "Canvas/GameUI/Setup/btnLanguage"}
{"cmd": "expect", "path": "Canvas/GameUI/Setup/btnLanguage/txtEnglish", "active": true}
{"cmd": "tap", "path": "Canvas/GameUI/Setup/btnLanguage"}
{"cmd": "expect", "path": "Canvas/GameUI/Setup/btnLanguage/txtChinese", "active": true}
{"cmd": "tap", "path": "Canvas/GameUI/Setup/btnClose"}
{"cmd": "expect", "path": "Canvas/GameUI/Setup", "active": false}
{"cmd": "screenshot", "file": "home.png"}
{"cmd": "step", "frames": 60}
{"cmd": "tap", "path": "Canvas/GameUI/Rewards/Reward0"}
{"cmd": "step", "frames": 60}
{"cmd": "tap", "path": "Canvas/GameUI/Rewards/Reward1"}
{"cmd": "step", "frames": 60}
{"cmd": "tap", "path": "Canvas/GameUI/VideoCoin/btnVideo"}
{"cmd": "step", "frames": 60}
{"cmd": "wait_until", "path": "Canvas/GameUI/Rewards/BtnFlyAd", "active": true, "timeout": 5}
{"cmd": "tap", "path": "Canvas/GameUI/Rewards/BtnFlyAd"}
{"cmd": "step", "frames": 60}
{"cmd": "expect", "path": "Canvas/GameUI/Rewards/BtnFlyAd", "active": false}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item0"}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item1/Lock/BuyPlayer"}
{"cmd": "step", "frames": 60}
{"cmd": "expect", "key": "ItemLock1", "equals": 1}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item1"}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item2/Lock/BuyPlayer"}
{"cmd": "step", "frames": 60}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item2"}
{"cmd": "press", "path": "Canvas/GameUI/Roster/Viewport/Content/Item2"}
{"cmd": "move", "x": 300, "y": 253, "frames": 4}
{"cmd": "move", "x": 150, "y": 253, "frames": 4}
{"cmd": "move", "x": 20, "y": 253, "frames": 4}
{"cmd": "release"}
{"cmd": "step", "frames": 60}
{"cmd": "press", "path": "Canvas/GameUI/Roster/Viewport/Content/Item3"}
{"cmd": "move", "x": 200, "y": 253, "frames": 4}
{"cmd": "move", "x": 20, "y": 253, "frames": 4}
{"cmd": "release"}
{"cmd": "step", "frames": 90}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item3"}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item4"}
{"cmd": "tap", "path": "Canvas/GameUI/Roster/Viewport/Content/Item5"}
{"cmd": "tap", "path": "Canvas/GameUI/btnPlay"}
{"cmd": "wait_until", "scene": "GameMission", "timeout": 2}
{"cmd": "tap", "path": "Canvas/GameUI/btnSetup"}
{"cmd": "expect", "path": "Canvas/GameUI/Setup", "active": true}
{"cmd": "tap", "path": "Canvas/GameUI/Setup/btnClose"}
{"cmd": "expect", "path": "Canvas/GameUI/Setup", "active": false}
{"cmd": "screenshot", "file": "level.png"}
)";

TEST(WideWindowTest, EveryButtonOfHomeTheSettingsTheRosterAndALevelIsOnTheScreenAndPressedByATap) {
    zg::test::TempDir work;
    const std::filesystem::path dir(work.Path());
    std::ofstream(dir / "wide.jsonl") << Script;
    // Coins enough to buy a soldier; adverts that load at once and play a
    // moment (the waits let each play out).
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    const std::string exe = "'" + std::string(ZGUARD_EXE) + "'";
    ASSERT_EQ(std::system((exe + " prefs set 0Coin 100000" + data + " >/dev/null").c_str()), 0);
    const std::string line =
        "SDL_VIDEODRIVER=offscreen " + exe + " --script '" + (dir / "wide.jsonl").string() +
        "' --window 1920x1080 --ads fill=1,latency=0,viewer=watch,length=0.2 --assets '" +
        zg::test::AssetsDir() + "'" + data + " >'" + (dir / "out.txt").string() + "' 2>/dev/null";
    const int status = std::system(line.c_str());
    std::ifstream out(dir / "out.txt");
    std::vector<Json> replies;
    for (std::string reply; std::getline(out, reply);)
        if (!reply.empty() && reply[0] == '{') replies.push_back(Json::parse(reply, nullptr, false));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a request failed or the game crashed; the last reply: "
        << (replies.empty() ? "none" : replies.back().dump());

    // Each reply answers one request of the script, in order.
    std::vector<Json> requests;
    std::istringstream lines(Script);
    for (std::string request; std::getline(lines, request);)
        if (!request.empty()) requests.push_back(Json::parse(request));
    ASSERT_EQ(replies.size(), requests.size());
    int taps = 0, pictures = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        const Json& reply = replies[i];
        SCOPED_TRACE(requests[i].dump());
        ASSERT_TRUE(reply.is_object() && reply.value("ok", false)) << reply.dump();
        const std::string cmd = requests[i]["cmd"];
        if (cmd == "tap") {
            const std::string path = requests[i]["path"];
            const Json& at = reply["result"]["at"];
            const float x = at[0], y = at[1];
            EXPECT_TRUE(x > 0 && x < GameWidth && y > 0 && y < GameHeight) << x << ", " << y;
            // What the press lands on is the button, or a part of it.
            const std::string hit = reply["result"]["hit"].is_string() ? reply["result"]["hit"] : "";
            EXPECT_TRUE(hit == path || hit.rfind(path + "/", 0) == 0) << "hit " << hit;
            ++taps;
        } else if (cmd == "screenshot") {
            // The picture is the window's, bars and all.
            EXPECT_EQ(reply["result"]["width"], 1920);
            EXPECT_EQ(reply["result"]["height"], 1080);
            ++pictures;
        }
    }
    EXPECT_EQ(taps, 21);
    EXPECT_EQ(pictures, 2);
}

} // namespace
