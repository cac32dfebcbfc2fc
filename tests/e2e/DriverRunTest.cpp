// The driver's runs as the zguard binary makes them: a recording made to
// crash the reader is refused with exit 2 and its reason, a run recorded under
// an ads setting replays under it, and a script's log starts with what the
// first scene wrote as it woke.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace zg::test;

namespace {

struct RunOutcome {
    int code; // -1 when the game did not exit by itself (a crash)
    std::string out, err;
};

class DriverRunTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const {
        return (std::filesystem::path(work.Path()) / name).string();
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return "'" + Path(name) + "'";
    }
    // A folder of its own as the data dir.
    std::string DataDir(const std::string& name) const {
        std::filesystem::create_directories(Path(name));
        return " --data-dir '" + Path(name) + "'";
    }
    RunOutcome Run(const std::string& args) const {
        const std::string line = "'" + std::string(ZGUARD_EXE) + "' " + args + " >'" + Path("out.txt") +
                                 "' 2>'" + Path("err.txt") + "'";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("out.txt"), Read("err.txt")};
    }
    TempDir work;
};

TEST_F(DriverRunTest, ACraftedRecordingIsRefusedWithExitTwoAndItsReasonNeverACrash) {
    const auto headWith = [](const std::string& ads) {
        return R"({"recording":"zguard","version":1,"seed":1,"ads":")" + ads +
               R"(","scene":"GameGuard","language":10,"screen":[540,960],"store":{}})";
    };
    const std::string head = headWith("");
    const std::string end = R"({"end":{"frames":1}})";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"nested deep in an input event",
         head + "\n{\"frame\":1,\"dt\":0.01,\"input\":[" + deep + "]}\n" + end,
         ":2: the line is nested deeper than 64 levels"},
        {"a repeat past any count",
         head + "\n" + R"({"frame":1,"dt":0.01,"repeat":9223372036854775807})" + "\n" + end,
         ":2: repeat is not a number of frames"},
        {"no end line", head + "\n" + R"({"frame":1,"dt":0.01})" + "\n", ": no end state"},
        {"an ads setting that is none", headWith("fill=NaN") + "\n" + end,
         ":1: the ads setting: \"fill=NaN\": a fill is a chance from 0 to 1"},
    };
    for (const Case& c : cases) {
        const RunOutcome r = Run("--replay " + Write("crafted.rec", c.text) + DataDir(c.what));
        EXPECT_EQ(r.code, 2) << c.what << ": " << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err.substr(0, 300);
    }
}

TEST_F(DriverRunTest, ARunRecordedUnderAnAdsSettingReplaysUnderIt) {
    // No advert fills: the log says so at every load, and the buttons never show.
    const std::string recorded = DataDir("recorded");
    Run("prefs set PrivacyPolicy 1" + recorded);
    const RunOutcome rec =
        Run("--headless --seconds 5 --ads none --record '" + Path("none.rec") + "'" + recorded);
    ASSERT_EQ(rec.code, 0) << rec.err;
    const RunOutcome replay = Run("--replay '" + Path("none.rec") + "'" + DataDir("replayed"));
    EXPECT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(replay.out.find("the same end state as recorded"), std::string::npos) << replay.err;
}

TEST_F(DriverRunTest, AScriptsLogStartsWithTheLinesTheFirstSceneWroteAsItWoke) {
    std::filesystem::copy(AssetsDir(), Path("assets"), std::filesystem::copy_options::recursive);
    // A text to translate with no Text: the language component says so in its Awake.
    std::ofstream(Path("assets/scenes/Bare.json"))
        << R"({"objects": [{"name": "Untranslated", "components": [{"type": "Language"}]}]})";
    const RunOutcome r = Run("--script " +
                             Write("log.jsonl", R"({"cmd": "log", "level": "error"})"
                                                "\n") +
                             " --headless --scene Bare --assets '" + Path("assets") + "'" + DataDir("data"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"({"level":"error","text":"Untranslated has no Text to translate"})"),
              std::string::npos)
        << r.out;
}

} // namespace
