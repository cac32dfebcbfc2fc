// The zguard binary as a player or a support person runs it.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>

using namespace zg::test;

namespace {

struct Result {
    int code;
    std::string output;
};

Result Zguard(const std::string& args) {
    std::string cmd = std::string("'") + ZGUARD_EXE + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class CliTest : public ::testing::Test {
protected:
    std::string Dir() const { return " --data-dir '" + data.Path() + "'"; }
    TempDir data;
};

TEST_F(CliTest, HeadlessRunSimulatesTheAskedSecondsAndWritesItsLogInTheDataDir) {
    Result r = Zguard("--headless --seconds 5 --seed 7" + Dir());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("GameGuard: 300 frames, 5.0 s game time"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data.Path()) / "zguard.log"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data.Path()) / "prefs.sqlite3"));
}

TEST_F(CliTest, TheSameSeedGivesTheSameRun) {
    auto run = [](uint32_t seed) {
        TempDir dir;
        std::string d = " --data-dir '" + dir.Path() + "'";
        for (int i = 0; i < 6; ++i) Zguard("prefs set ItemLock" + std::to_string(i) + " 1" + d);
        Result r = Zguard("--headless --seconds 30 --seed " + std::to_string(seed) + d);
        // The wall time is the one part of the summary that may differ.
        std::string summary = std::regex_replace(r.output, std::regex(" in [0-9.]+ s,"), "");
        return summary + Zguard("prefs list" + d).output;
    };
    std::string first = run(42);
    EXPECT_NE(first.find("0Coin"), std::string::npos) << first;
    EXPECT_EQ(first, run(42));
}

TEST_F(CliTest, PrefsSetThenGetAndBadValuesLeaveTheStoreAlone) {
    EXPECT_EQ(Zguard("prefs set Level 5" + Dir()).code, 0);
    Result got = Zguard("prefs get Level" + Dir());
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.output, "5\n");

    for (const char* bad : {"abc", "2147483648", "-2147483649", "5x", "''"}) {
        Result r = Zguard(std::string("prefs set Level ") + bad + Dir());
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.output.find("not a 32-bit integer"), std::string::npos) << r.output;
    }
    EXPECT_EQ(Zguard("prefs get Level" + Dir()).output, "5\n");
    EXPECT_EQ(Zguard("prefs set 0Coin -2147483648" + Dir()).code, 0);
    EXPECT_EQ(Zguard("prefs list" + Dir()).output, "0Coin -2147483648\nLevel 5\n");
    EXPECT_EQ(Zguard("prefs get Missing" + Dir()).code, 1);
}

TEST_F(CliTest, BadArgumentsExitTwoWithOneClearLine) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--seconds", "--seconds needs a value"},
        {"--seconds -3", "--seconds needs a number of seconds"},
        {"--seed x", "--seed needs a whole number"},
        {"--language xx", "unknown language"},
        {"prefs", "prefs needs list, get KEY or set KEY VALUE"},
        {"prefs get", "prefs needs list"},
        {"play", "unknown command \"play\""},
    };
    for (const Case& c : cases) {
        Result r = Zguard(std::string(c.args) + Dir());
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
    Result help = Zguard("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("zguard prefs set KEY VALUE"), std::string::npos);
}

TEST_F(CliTest, UnreadableSceneExitsTwoNamingFileObjectAndField) {
    TestAssets assets;
    assets.Write("scenes/GameGuard.json",
                 R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": "wide"}]}]})");
    Result r = Zguard("--headless --assets '" + assets.Dir() + "'" + Dir());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("GameGuard.json: Cam: Camera.fieldOfView: expected a number"), std::string::npos)
        << r.output;
    EXPECT_EQ(Zguard("--headless --scene Nowhere" + Dir()).code, 2);
}

TEST_F(CliTest, AGameStartsFreshOverACorruptStoreAndKeepsTheOldFile) {
    std::ofstream(std::filesystem::path(data.Path()) / "prefs.sqlite3") << "garbage";
    Result r = Zguard("--headless --seconds 1" + Dir());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("is unreadable"), std::string::npos) << r.output;
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.Path()))
        aside += e.path().filename().string().rfind("prefs.sqlite3.unreadable-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

} // namespace
