// The zguard binary as a player or a support person runs it.

#include "engine/DataDir.h"
#include "support/OtherConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zg::test;

namespace {

// Runs the built binary through a shell and checks what a user would see: the exit code, the
// printed text and the files left in the data dir. Every run is a process of its own, so runs in
// one test share state only through the folder passed to them, and the order of the runs is part
// of the test. Where a second program is needed, the test process itself holds the data dir's lock
// or an open transaction while the binary runs, or the shell starts eight processes at once.
// Faults are made on purpose with bad files, permissions and environments, and mostly matched
// against the full message.
struct Result {
    int code;
    std::string output;
};

// shell, when given, runs first in the same shell: "cd D && ", "env -u HOME ".
Result Zguard(const std::string& args, const std::string& shell = "") {
    // The arguments are pasted in unquoted, so the shell still expands them: cases rely on this
    // for '' and for $(printf ...). Paths put into them are wrapped in single quotes and so must
    // not contain one. Standard error joins the output here, which lets tests compare both as one
    // text.
    std::string cmd = shell + "'" + ZGUARD_EXE + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    // The pipe is read to its end before pclose waits for the process; a child with more output
    // than the pipe holds would otherwise be cut off.
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    int status = pclose(p);
    // -1 stands for a shell that did not exit normally. If the shell outlives a crashed child it
    // reports a code above 128, so neither kind of crash can pass for the 0, 1 or 2 that tests
    // expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The test framework builds a new fixture for each test, so each starts with its own data folder
// and no store from another. Dir() begins with a space so that it can be appended straight to the
// arguments.
class CliTest : public ::testing::Test {
protected:
    std::string Dir() const { return " --data-dir '" + data.Path() + "'"; }
    std::string Path(const std::string& name) const {
        return (std::filesystem::path(data.Path()) / name).string();
    }
    TempDir data;
};

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" in "aba" gives "aabaa" and stops. The searched text must not be
// empty, as an empty one is found at every position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The walk is recursive because some tests keep the data dir one level down, such as {D}/s, and
// pass only the outer folder. Folders must be readable again by the time this is called, or the
// iterator throws.
bool AnySetAside(const std::string& dir) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos) return true;
    return false;
}

// Permission bits do not stop root.
bool Root() {
    return geteuid() == 0;
}

// Both ways into the data dir: the game and the store command.
const char* const kBothCommands[] = {"--headless --seconds 1", "prefs list"};

TEST_F(CliTest, HeadlessRunSimulatesTheAskedSecondsAndWritesItsLogInTheDataDir) {
    // Past the first start's privacy notice, which pauses the game until it is answered.
    ASSERT_EQ(Zguard("prefs set PrivacyPolicy 1" + Dir()).code, 0);
    Result r = Zguard("--headless --seconds 5 --seed 7" + Dir());
    EXPECT_EQ(r.code, 0) << r.output;
    // Game time advances by 60 frames a second whatever the machine's speed: 5 x 60 = 300.
    EXPECT_NE(r.output.find("GameGuard: 300 frames, 5.0 s game time"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data.Path()) / "zguard.log"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data.Path()) / "prefs.sqlite3"));
}

TEST_F(CliTest, TheSameSeedGivesTheSameRun) {
    // Each call uses a new folder, so the second run cannot pick up the progress of the first. The
    // stored values are appended to the summary, which makes the comparison cover what the run
    // saved as well as what it printed.
    auto run = [](uint32_t seed) {
        TempDir dir;
        std::string d = " --data-dir '" + dir.Path() + "'";
        for (int i = 0; i < 6; ++i)
            Zguard("prefs set ItemLock" + std::to_string(i) + " 1" + d);
        Zguard("prefs set PrivacyPolicy 1" + d);
        Result r = Zguard("--headless --seconds 30 --seed " + std::to_string(seed) + d);
        // The wall time and the memory are the parts of the summary that may differ.
        std::string summary = std::regex_replace(
            r.output, std::regex(" in [0-9.]+ s,|, resident [0-9.]+ MB \\(peak [0-9.]+ MB\\)"), "");
        return summary + Zguard("prefs list" + d).output;
    };
    std::string first = run(42);
    // Makes sure there is something to compare: without a saved value in the text, two runs that
    // stored nothing would match as well.
    EXPECT_NE(first.find("0Coin"), std::string::npos) << first;
    EXPECT_EQ(first, run(42));
}

TEST_F(CliTest, PrefsSetThenGetAndBadValuesLeaveTheStoreAlone) {
    EXPECT_EQ(Zguard("prefs set Level 5" + Dir()).code, 0);
    Result got = Zguard("prefs get Level" + Dir());
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.output, "5\n");

    // The two long numbers lie one step outside the 32-bit range, whose ends are 2147483647 and
    // -2147483648; the lower end itself is accepted further down. "5x" shows that a leading number
    // is not enough, and '' reaches the program as an empty argument.
    for (const char* bad : {"abc", "2147483648", "-2147483649", "5x", "''"}) {
        Result r = Zguard(std::string("prefs set Level ") + bad + Dir());
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.output.find("not a 32-bit integer"), std::string::npos) << r.output;
    }
    EXPECT_EQ(Zguard("prefs get Level" + Dir()).output, "5\n");
    EXPECT_EQ(Zguard("prefs set 0Coin -2147483648" + Dir()).code, 0);
    // The rows come in key order, not in the order they were set: Level was written first but is
    // listed second.
    EXPECT_EQ(Zguard("prefs list" + Dir()).output, "0Coin -2147483648\nLevel 5\n");
    // A key that is not there exits 1, which a script can tell from the 2 of a refused value.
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
        {"--data-dir ''", "--data-dir needs a folder, not an empty name"},
        {"--assets ''", "--assets needs a folder, not an empty name"},
        {"--seed $(printf 'x\\001y')", "--seed needs a whole number from 0 to 4294967295, not \"x\\x01y\""},
        {"play", "unknown command \"play\""},
        {"--squad 0", "--squad needs a number of soldiers from 1 to 1000000, not \"0\""},
        {"--headless --squad 5", "--squad needs a level run with a squad (--scene GameMission)"},
        {"--autoplay 0", "--autoplay needs a number of levels from 1 to 100000, not \"0\""},
        {"--autoplay 3 --scene GameMission", "--autoplay starts at home"},
        {"--driver-files shots --headless", "--driver-files is where --script or --driver write their files"},
        {"--bench-level 0", "--bench-level needs a level from 1 to 100000, not \"0\""},
        {"--bench-level 2 --scene GameGuard --seconds 3", "--bench-level plays its level in a window"},
        {"--bench-level 2 --autoplay 1", "--bench-level plays its level in a window"},
        {"--render-scale 0.2", "--render-scale needs a scale from 0.25 to 1, not \"0.2\""},
        {"--render-scale 0.5 --headless", "--render-scale is how a window draws"},
    };
    for (const Case& c : cases) {
        // The data dir follows the case's own arguments, so "--seconds" is in fact followed by
        // --data-dir. The next option must not be swallowed as the missing value, and "prefs get"
        // must not take it for a key.
        Result r = Zguard(std::string(c.args) + Dir());
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
    Result help = Zguard("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("zguard prefs set KEY VALUE"), std::string::npos);
}

TEST_F(CliTest, StatsReportTheFirstFrameAndTheEndWithoutChangingTheRun) {
    // Each on a fresh store: the first start of a store is not the second.
    TempDir first, second;
    const Result plain = Zguard("--headless --seconds 1 --seed 5 --data-dir '" + first.Path() + "'");
    const Result r = Zguard("--headless --seconds 1 --seed 5 --stats --data-dir '" + second.Path() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    const std::regex line(
        "zguard: stats: ([0-9]+) frames, [1-9][0-9]* objects in GameGuard, [0-9]+ kept, resident "
        "[0-9.]+ MB \\(peak [0-9.]+ MB\\)");
    std::vector<int> frames;
    std::istringstream lines(r.output);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) frames.push_back(std::stoi(m[1]));
    }
    // One line comes at the first frame and one at the end, 1 s x 60 = frame 60. A line has to
    // match the pattern as a whole, including an object count that is not zero, to be counted
    // here.
    EXPECT_EQ(frames, (std::vector<int>{1, 60})) << r.output;
    // The summary counts the same frames and objects as a run without the lines.
    const auto summary = [](const std::string& out) {
        // Cuts the summary before " in ", where the wall time starts, and appends the object
        // count, so a run of 60 frames gives "zguard: GameGuard: 60 frames, 1.0 s game time"
        // followed directly by the count. Without a match the result is empty, and two empty
        // results would be equal, hence the separate check for that below.
        std::smatch m;
        std::regex_search(
            out, m,
            std::regex("zguard: GameGuard: [0-9]+ frames, [0-9.]+ s game time in .*? s, ([0-9]+) objects"));
        return m.size() > 1 ? m[0].str().substr(0, m[0].str().find(" in ")) + m[1].str() : std::string();
    };
    EXPECT_EQ(summary(r.output), summary(plain.output));
    EXPECT_FALSE(summary(plain.output).empty()) << plain.output;
}

TEST_F(CliTest, ASquadAskedForJoinsTheLevelRunAsAGateWouldMakeIt) {
    Result r = Zguard("--headless --scene GameMission --squad 40 --seconds 0.1 --seed 3" + Dir());
    EXPECT_EQ(r.code, 0) << r.output;
    std::ifstream log(Path("zguard.log"));
    std::string line;
    // --squad names the total, so the soldier the level starts with is counted in: 40 asked for
    // leaves 39 to be made. Each of them writes one log line, whose spacing must match exactly.
    int made = 0;
    while (std::getline(log, line))
        made += line.find("CreateSoldier  0   Range:0-1") != std::string::npos;
    EXPECT_EQ(made, 39) << "the level's own soldier and 39 more";
}

TEST_F(CliTest, AutoplayPlaysItsLevelsFromTheStoredProgressALineEachAndTheSameSeedGivesTheSameRun) {
    ASSERT_EQ(Zguard("prefs set Level 4" + Dir()).code, 0);
    const Result first = Zguard("--autoplay 2 --seed 9" + Dir());
    EXPECT_EQ(first.code, 0) << first.output;
    const std::regex line(
        "level ([0-9]+): designs [0-4](-[0-4]){4}, largest squad [0-9]+, soldiers at the end "
        "[0-9]+, zombies [0-9]+/[0-9]+, (won|lost), coins [0-9]+\\+[1-9][0-9]*, [0-9]+\\.[0-9] s");
    std::vector<int> levels;
    std::istringstream lines(first.output);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) levels.push_back(std::stoi(m[1]));
    }
    // Stops the test here on a wrong count, since the next line indexes the list. Only the first
    // level is fixed by the store; which one follows depends on how the first ended.
    ASSERT_EQ(levels.size(), 2u) << first.output;
    EXPECT_EQ(levels[0], 4);
    EXPECT_EQ(Zguard("prefs get ItemLock0" + Dir()).output, "1\n")
        << "a store without soldiers gets its first";
    EXPECT_EQ(Zguard("prefs get PrivacyPolicy" + Dir()).output, "1\n");

    TempDir other;
    ASSERT_EQ(Zguard("prefs set Level 4 --data-dir '" + other.Path() + "'").code, 0);
    // The whole output is compared, from a second store prepared the same way. Nothing that
    // differs between runs, such as wall time or the folder's path, may therefore appear in it,
    // and the seconds in each level line have to be game time.
    EXPECT_EQ(Zguard("--autoplay 2 --seed 9 --data-dir '" + other.Path() + "'").output, first.output);
}

TEST_F(CliTest, ALevelBenchmarkPlaysTheLevelToItsEndOnAStoreOfItsOwnAndPrintsItsFrameTimesLast) {
    // No display: the window is SDL's offscreen one. A tiny one keeps the drawing cheap.
    TempDir tmp, home;
    // Both places where a store could turn up by itself point at empty test folders: TMPDIR for a
    // throwaway one, HOME for the player's. XDG_DATA_HOME is unset because it could lead to a
    // folder outside both, and the emptiness checks below would then prove nothing.
    const std::string shell =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME TMPDIR='" + tmp.Path() +
        "' HOME='" + home.Path() + "' ";
    const Result r = Zguard("--bench-level 1 --window 54x96 --seed 3", shell);
    EXPECT_EQ(r.code, 0) << r.output;
    ASSERT_FALSE(r.output.empty());
    // Searching from the second-to-last character skips the newline that ends the output: in
    // "a\nb\n" the search starts at index 2, finds the newline at 1 and leaves "b\n". With a
    // single line nothing is found, and npos + 1 wraps to 0, which takes the whole text.
    const std::string last = r.output.substr(r.output.rfind('\n', r.output.size() - 2) + 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(last, m,
                                 std::regex("frames ([0-9]+) median [0-9.]+ ms p95 [0-9.]+ ms p99 [0-9.]+ ms "
                                            "max [0-9.]+ ms\n")))
        << r.output;
    // Level 1 takes the bot half a minute of game time or more.
    EXPECT_GT(std::stoi(m[1]), 1200) << r.output;
    EXPECT_NE(r.output.find("bench-level: level 1, "), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Path())) << "the throwaway store is removed";
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "the player's own store is never made";

    // A store given is used, at the level asked for, and kept.
    ASSERT_EQ(Zguard("prefs set 0Coin 77" + Dir()).code, 0);
    const Result given = Zguard("--bench-level 2 --window 54x96 --seed 3" + Dir(), shell);
    EXPECT_EQ(given.code, 0) << given.output;
    EXPECT_NE(given.output.find("bench-level: level 2, "), std::string::npos) << given.output;
    // Only 0Coin was put into this store by hand, so a stored answer to the notice shows that the
    // benchmark ran on the given folder and left it in place.
    EXPECT_EQ(Zguard("prefs get PrivacyPolicy" + Dir()).output, "1\n");
}

TEST_F(CliTest, UnreadableSceneExitsTwoNamingFileObjectAndField) {
    TestAssets assets;
    assets.Write(
        "scenes/GameGuard.json",
        R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": "wide"}]}]})");
    Result r = Zguard("--headless --assets '" + assets.Dir() + "'" + Dir());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("GameGuard.json: Cam: Camera.fieldOfView: expected a number"), std::string::npos)
        << r.output;
    // Without --assets the usual scene files are used, so here it is the unknown scene name alone
    // that is refused.
    EXPECT_EQ(Zguard("--headless --scene Nowhere" + Dir()).code, 2);
}

TEST_F(CliTest, AssetFaultsGiveOneLineNamingThePathAndExitTwo) {
    // The opening text takes 13 characters and two nesting levels, and each repeat adds 27
    // characters and two more. Level 1024 is reached after 511 repeats, at column 13 + 511 x 27 =
    // 13810, so the brace at column 13811 is the first one too deep. That is the column the case
    // expects; changing the text of a repeat moves it.
    const std::string deep = R"({"objects": [)" + [] {
        std::string s;
        for (int i = 0; i < 30000; ++i)
            s += R"({"name": "a", "children": [)";
        for (int i = 0; i < 30000; ++i)
            s += "]}";
        return s;
    }() + "]}";
    struct Case {
        const char* name;
        const char* file; // written in the assets folder {A}
        std::string text; // its text; none: a folder in its place
        const char* args;
        // The expected line has {A} in place of the assets folder, whose path is known only once
        // the case runs. Columns count from 1: in {"layers": 5} the 5 is the twelfth character.
        std::string line;
    } cases[] = {
        {"a broken project file", "project.json", R"({"layers": 5})", "",
         "{A}/project.json: line 1, column 12: layers: expected an array of names, got 5"},
        {"a folder for the project file", "project.json", "", "",
         "{A}/project.json: cannot read the project settings: is a folder, not a file"},
        {"a folder for the scene", "scenes/GameGuard.json", "", "",
         "{A}/scenes/GameGuard.json: is a folder, not a file"},
        {"a scene name over 255 bytes", nullptr, "", " --scene {LONG}",
         "{A}/scenes/" + std::string(96, 's') + "....json: a part of its name is longer than 255 bytes"},
        {"a number too large for a double", "scenes/GameGuard.json",
         R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 1e999}]}]})", "",
         "{A}/scenes/GameGuard.json: Cam: Camera.fieldOfView: expected a number, got infinity"},
        {"children nested 30,000 deep", "scenes/GameGuard.json", deep, "",
         "{A}/scenes/GameGuard.json: line 1, column 13811: arrays and objects nest deeper than 1024 levels"},
    };
    for (const Case& c : cases) {
        TestAssets assets;
        std::filesystem::create_directories(std::filesystem::path(assets.Dir()) / "scenes");
        // A file already there is removed first, because a folder cannot be created under a name
        // that a file holds. Cases without a file name leave the assets as they are and fail
        // through their arguments alone.
        if (c.file && c.text.empty()) {
            std::filesystem::remove(std::filesystem::path(assets.Dir()) / c.file);
            std::filesystem::create_directories(std::filesystem::path(assets.Dir()) / c.file);
        } else if (c.file)
            assets.Write(c.file, c.text);
        // Expands to 300 letters, so the file name passes 255 bytes even before its .json ending;
        // the message shows just the first 96 of them.
        std::string args = Replace(c.args, "{LONG}", std::string(300, 's'));
        Result r = Zguard("--headless --seconds 1 --assets '" + assets.Dir() + "'" + args + Dir());
        EXPECT_EQ(r.code, 2) << c.name;
        // Equality with the whole output also proves that nothing else was printed, before or
        // after the one line.
        EXPECT_EQ(r.output, "zguard: " + Replace(c.line, "{A}", assets.Dir()) + "\n") << c.name;
    }
    Result none = Zguard("--headless --assets '" + Path("nowhere") + "'" + Dir());
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.output, "zguard: assets folder " + Path("nowhere") + " has no project.json\n");
}

TEST_F(CliTest, AScreenshotFromTheBinaryIsWrittenAndExitsZero) {
    // With no display SDL draws offscreen; a sanitizer build must not fail on the GL driver's memory.
    Result r = Zguard("--screenshot '" + Path("home.png") + "' --seconds 0.1 --window 64x64" + Dir(),
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(r.code, 0) << r.output;
    // file_size throws for a file that does not exist, so this fails the test both for a missing
    // picture and for an empty one.
    EXPECT_GT(std::filesystem::file_size(Path("home.png")), 0u);
}

TEST_F(CliTest, AGameStartsFreshOverACorruptStoreAndKeepsTheOldFile) {
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the binary starts. A named stream still open here could hold it back in its
    // buffer.
    std::ofstream(std::filesystem::path(data.Path()) / "prefs.sqlite3") << "garbage";
    Result r = Zguard("--headless --seconds 1" + Dir());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("is unreadable"), std::string::npos) << r.output;
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.Path()))
        aside += e.path().filename().string().rfind("prefs.sqlite3.unreadable-", 0) == 0;
    // Exactly one: zero would mean that the old file was lost, two that the new store had been set
    // aside as well.
    EXPECT_EQ(aside, 1);
}

TEST_F(CliTest, DataDirFaultsGiveOneLineNamingThePathAndExitTwo) {
    struct Case {
        const char* name;
        const char* file;    // made in the test's folder {D} first, by a name relative to it
        const char* folder;  // likewise
        const char* shell;   // runs before zguard
        const char* dataDir; // the --data-dir argument, none when empty
        const char* line;
    } cases[] = {
        {"a file where the data dir should be", "f", nullptr, "", "{D}/f",
         "data dir {D}/f is a file, not a folder"},
        {"a file where a parent should be", "f", nullptr, "", "{D}/f/sub",
         "cannot create data dir {D}/f/sub: {D}/f is a file, not a folder"},
        {"a folder where the store should be", nullptr, "s/prefs.sqlite3", "", "{D}/s",
         "store file {D}/s/prefs.sqlite3 is a folder, not a file; move it away"},
        {"HOME unset", nullptr, nullptr, "env -u HOME -u XDG_DATA_HOME ", "",
         "no data dir: neither HOME nor XDG_DATA_HOME is set; set HOME or give a folder with --data-dir DIR"},
        {"a relative data dir in a deleted working directory", nullptr, "gone",
         "cd '{D}/gone' && rmdir '{D}/gone' && ", "rel",
         "data dir rel is relative to a working directory that no longer exists"},
    };
    for (const Case& c : cases) {
        for (const char* command : kBothCommands) {
            TempDir base;
            // Refers to the folder of this pass, which is made anew for each command, so the
            // game's run leaves nothing behind that the store command could trip over.
            auto d = [&](const char* text) { return Replace(text, "{D}", base.Path()); };
            if (c.folder) std::filesystem::create_directories(d("{D}/") + c.folder);
            if (c.file) std::ofstream(d("{D}/") + c.file) << "";
            // An empty entry drops the option altogether instead of passing an empty name; the
            // case with HOME unset needs that to reach the search for a default folder.
            std::string dir = *c.dataDir ? " --data-dir '" + d(c.dataDir) + "'" : "";
            Result r = Zguard(command + dir, d(c.shell));
            EXPECT_EQ(r.code, 2) << c.name << ", " << command;
            // Only the start is compared, so a message may go on after the expected words. The
            // newline count that follows still holds it to a single line.
            EXPECT_EQ(r.output.rfind("zguard: " + d(c.line), 0), 0u)
                << c.name << ", " << command << ": " << r.output;
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.name << ": " << r.output;
        }
    }
    // Only a relative data dir needs the working directory.
    TempDir gone;
    // The shell steps into the folder and deletes it before starting the binary, so the working
    // directory is already gone. The data dir given is an absolute path, and the run must work
    // regardless.
    Result r = Zguard("--headless --seconds 1" + Dir(),
                      "cd '" + gone.Path() + "' && rmdir '" + gone.Path() + "' && ");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(CliTest, PermissionFaultsNameThePathAndTheFixAndRenameNothing) {
    if (Root()) GTEST_SKIP() << "root is never denied";
    struct Case {
        const char* name;
        const char* folder; // made in {D} (a name relative to it), then given mode
        mode_t mode;
        const char* dataDir;
        const char* line;
    } cases[] = {
        {"an unwritable parent", "p", 0555, "{D}/p/sub",
         "cannot create data dir {D}/p/sub: no permission to create a folder in {D}/p; fix: chmod u+rwx "
         "'{D}/p', or "
         "give another folder with --data-dir"},
        {"a data dir without permission", "d", 0, "{D}/d",
         "no permission to use data dir {D}/d (the game reads, writes and enters it); fix: chmod u+rwx "
         "'{D}/d', or give "
         "another folder with --data-dir"},
        {"an unreadable store", "s/prefs.sqlite3", 0, "{D}/s",
         "no permission to read store file {D}/s/prefs.sqlite3; fix: chmod u+rw '{D}/s/prefs.sqlite3'"},
    };
    for (const Case& c : cases) {
        for (const char* command : kBothCommands) {
            TempDir base;
            auto d = [&](const char* text) { return Replace(text, "{D}", base.Path()); };
            std::string target = d("{D}/") + c.folder;
            // The store has to be a real one, written by the binary, so that its permissions are
            // the only thing wrong with it. The other cases need just a folder.
            if (std::string(c.folder).find("prefs.sqlite3") != std::string::npos) {
                ASSERT_EQ(Zguard("prefs set Level 5 --data-dir '" + d(c.dataDir) + "'").code, 0);
            } else {
                std::filesystem::create_directories(target);
            }
            chmod(target.c_str(), c.mode);
            Result r = Zguard(std::string(command) + " --data-dir '" + d(c.dataDir) + "'");
            // Access comes back before any check: the search for files set aside has to enter
            // these folders and would throw on a closed one.
            chmod(target.c_str(), 0755);
            EXPECT_EQ(r.code, 2) << c.name << ", " << command;
            EXPECT_EQ(r.output, "zguard: " + d(c.line) + "\n") << c.name << ", " << command;
            EXPECT_FALSE(AnySetAside(base.Path())) << c.name;
        }
    }
}

TEST_F(CliTest, OnAReadOnlyStoreTheGamePlaysWithoutSavingAndPrefsSetFails) {
    if (Root()) GTEST_SKIP() << "root writes read-only files";
    EXPECT_EQ(Zguard("prefs set Level 10" + Dir()).code, 0);
    for (int i = 0; i < 6; ++i)
        Zguard("prefs set ItemLock" + std::to_string(i) + " 1" + Dir());
    // Set before the store goes read-only: a notice that cannot be stored would pause every run.
    Zguard("prefs set PrivacyPolicy 1" + Dir());
    Zguard("prefs set language 10" + Dir());
    chmod(Path("prefs.sqlite3").c_str(), 0444);

    Result game = Zguard("--headless --seconds 30 --seed 3" + Dir());
    EXPECT_EQ(game.code, 0) << game.output;
    EXPECT_NE(game.output.find("[error] cannot save "), std::string::npos) << game.output;
    std::regex once("progress is not being saved");
    // Counts the matches across the whole output. The error must be there, but the notice that
    // goes with it has to appear once per run, not with each value that fails to save.
    EXPECT_EQ(std::distance(std::sregex_iterator(game.output.begin(), game.output.end(), once),
                            std::sregex_iterator()),
              1)
        << game.output;

    Result set = Zguard("prefs set Level 3" + Dir());
    EXPECT_EQ(set.code, 2);
    EXPECT_EQ(set.output.rfind("zguard: prefs set: cannot save Level = 3 in " + Path("prefs.sqlite3") +
                                   ": the store cannot be written; fix: chmod u+rw '" +
                                   Path("prefs.sqlite3") + "'",
                               0),
              0u)
        << set.output;
    // Still the value from before the file became read-only: neither the 30 s of play nor the
    // refused 3 got through. A store that cannot be written must not be mistaken for a damaged one
    // either, so nothing may have been renamed.
    EXPECT_EQ(Zguard("prefs get Level" + Dir()).output, "10\n");
    EXPECT_FALSE(AnySetAside(data.Path()));
}

TEST_F(CliTest, PrefsReadsBesideAWriterAndASetThatCannotWaitOutItsLockExitsTwo) {
    ASSERT_EQ(Zguard("prefs set Level 5" + Dir()).code, 0);
    OtherConnection other(Path("prefs.sqlite3"));
    // BEGIN IMMEDIATE takes SQLite's write lock at once and keeps it until the COMMIT below.
    // Readers are still let in and see the last committed value, so the get returns 5 and not the
    // pending 9.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE; UPDATE prefs SET value = 9 WHERE key = 'Level'"))
        << other.Error();

    EXPECT_EQ(Zguard("prefs get Level" + Dir()).output, "5\n");
    Result r = Zguard("prefs set Level 6" + Dir());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.output,
              "zguard: prefs set: cannot save Level = 6 in " + Path("prefs.sqlite3") +
                  ": another program has kept the store locked for more than 3 s; close it and try again\n");
    ASSERT_TRUE(other.Exec("COMMIT"));
    // The other program's 9 stands, not 6: a set that reported failure must not take effect later,
    // once the lock is free.
    EXPECT_EQ(Zguard("prefs get Level" + Dir()).output, "9\n");
    EXPECT_FALSE(AnySetAside(data.Path()));
}

TEST_F(CliTest, EightPrefsSetAtOnceOnAFreshDataDirAllLand) {
    // With no store in the folder yet, the eight processes also race to create it. Whether they
    // collide depends on timing, so the race is run twenty times, each on a new folder.
    for (int trial = 0; trial < 20; ++trial) {
        TempDir dir;
        std::string script = "for w in 1 2 3 4 5 6 7 8; do '" + std::string(ZGUARD_EXE) +
                             "' prefs set K$w $w --data-dir '" + dir.Path() +
                             "' || echo failed $w & done; wait";
        FILE* p = popen((script + " 2>&1").c_str(), "r");
        std::string out;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
        // The shell prints "failed" and the number for each set that did not exit 0, so an empty
        // text means that all eight reported success. The list below then checks that the reports
        // were true.
        EXPECT_EQ(out, "") << "trial " << trial;
        EXPECT_EQ(Zguard("prefs list --data-dir '" + dir.Path() + "'").output,
                  "K1 1\nK2 2\nK3 3\nK4 4\nK5 5\nK6 6\nK7 7\nK8 8\n")
            << "trial " << trial;
        EXPECT_FALSE(AnySetAside(dir.Path())) << "trial " << trial;
    }
}

TEST_F(CliTest, EightPrefsSetAtOnceOnADamagedStoreSetItAsideOnceAndKeepEveryWriteThatSucceeded) {
    // Before the setting aside was done once, one round in twenty lost a write
    // that had exited 0, and one in six set the store aside twice.
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const std::filesystem::path store = std::filesystem::path(dir.Path()) / "prefs.sqlite3";
        std::ofstream(store) << "garbage";
        // A writer may give up after the store's busy wait when the machine is
        // loaded (sanitizer builds, many processes): that is said, and is no loss.
        std::string script = "for w in 1 2 3 4 5 6 7 8; do (if out=$('" + std::string(ZGUARD_EXE) +
                             "' prefs set K$w $w --data-dir '" + dir.Path() +
                             "' 2>&1); then echo K$w $w; else echo \"refused K$w: $out\"; fi) & done; wait";
        // Each process gives one line: "K3 3" if its set exited 0, with its own output dropped, or
        // "refused K3: " and the message. The first form is the same as a row of prefs list, so a
        // landed line can be looked up there unchanged.
        FILE* p = popen(script.c_str(), "r");
        std::string out;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
        std::vector<std::string> landed;
        int busy = 0;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("refused ", 0) != 0) {
                landed.push_back(line);
                continue;
            }
            // The two waits a loaded machine can outlast: the store's lock and the setting aside.
            EXPECT_TRUE(line.find("kept the store locked") != std::string::npos ||
                        line.find("too long while setting a damaged store aside") != std::string::npos)
                << line;
            ++busy;
        }
        // Every process must be accounted for as landed or refused. A refusal that ran over
        // several lines would break the sum too, as its further lines would be taken for landed
        // ones.
        EXPECT_EQ(landed.size() + static_cast<size_t>(busy), 8u) << out;
        EXPECT_GE(landed.size(), 1u) << out;
        Result list = Zguard("prefs list --data-dir '" + dir.Path() + "'");
        for (const std::string& line : landed)
            EXPECT_NE(list.output.find(line + "\n"), std::string::npos) << line << " exited 0 but is lost";
        int aside = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            aside += e.path().filename().string().rfind("prefs.sqlite3.unreadable-", 0) == 0;
        EXPECT_EQ(aside, 1);
        // Stops at the first round that fails, so its output is not buried under up to 59 more.
        if (HasFailure()) break;
    }
}

TEST_F(CliTest, PrefsListShowsRowsOtherProgramsLeftAsThemselves) {
    {
        // The block ends the connection's life before the binary opens the store.
        OtherConnection old(Path("prefs.sqlite3"));
        // SQLite allows NULL in a primary key that is not an integer one, and a column declared
        // INTEGER keeps a value it cannot convert without loss. So 'abc' stays text and 1.5 stays
        // real, giving rows of kinds that prefs set would refuse.
        ASSERT_TRUE(
            old.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); "
                     "INSERT INTO prefs VALUES(NULL, 1), ('Level', 4), ('Name', 'abc'), ('Ratio', 1.5)"))
            << old.Error();
    }
    Result list = Zguard("prefs list" + Dir());
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.output,
              "[warning] store " + Path("prefs.sqlite3") +
                  ": skipped 1 row(s) without a key\nLevel 4\nName 'abc' (text)\nRatio 1.5 (real)\n");
    Result get = Zguard("prefs get Name" + Dir());
    EXPECT_EQ(get.code, 0);
    EXPECT_NE(get.output.find("'abc' (text)\n"), std::string::npos) << get.output;
}

TEST_F(CliTest, ASecondGameOnTheDataDirExitsTwoAndLeavesTheFirstOneAlone) {
    // This process stands for the first game; a second engine in it shares the lock.
    std::string error;
    ASSERT_TRUE(zg::DataDir::Lock(data.Path(), error)) << error;
    ASSERT_TRUE(zg::DataDir::Lock(data.Path(), error)) << error;
    std::ofstream(Path("zguard.log")) << "the first game's log\n";

    // Its one line, and nothing of a driver it will never serve.
    for (const char* args : {"--headless --seconds 1", "--driver 0 --headless"}) {
        Result second = Zguard(args + Dir());
        EXPECT_EQ(second.code, 2) << args;
        // The process named is the one that holds the lock, which here is the test itself.
        EXPECT_EQ(second.output, "zguard: another zguard (process " + std::to_string(getpid()) +
                                     ") is already running on data dir " + data.Path() +
                                     "; quit it first, or give another folder with --data-dir\n")
            << args;
    }
    // The refusal has to come before the driver is set up and before the log is opened. A normal
    // start replaces the log, so opening it any earlier would wipe what the first game had
    // written.
    EXPECT_FALSE(std::filesystem::exists(Path("driver-token")));
    std::ifstream log(Path("zguard.log"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "the first game's log\n");
    // The store command is not a game: it works beside one.
    EXPECT_EQ(Zguard("prefs set 0Coin 5" + Dir()).code, 0);
    EXPECT_EQ(Zguard("prefs get 0Coin" + Dir()).output, "5\n");
}

TEST_F(CliTest, ADamagedStoreIsNotSetAsideUnderARunningGame) {
    std::string error;
    ASSERT_TRUE(zg::DataDir::Lock(data.Path(), error)) << error;
    std::ofstream(Path("prefs.sqlite3")) << "garbage";
    // prefs commands normally work beside a game, but this store could only be opened by renaming
    // the damaged file, which would take it away from the game using it. The lock held above is
    // how the command knows, and it refuses instead.
    Result r = Zguard("prefs list" + Dir());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.output,
              "zguard: store " + Path("prefs.sqlite3") +
                  " is unreadable (file is not a database), and a game is running on this data dir; "
                  "quit it, then try again\n");
    EXPECT_FALSE(AnySetAside(data.Path()));
}

TEST_F(CliTest, TheLogHoldsTheLastRun) {
    std::ofstream(Path("zguard.log")) << "an older run\n";
    EXPECT_EQ(Zguard("--headless --seconds 1" + Dir()).code, 0);
    std::ifstream log(Path("zguard.log"));
    std::string text(std::istreambuf_iterator<char>(log), {});
    // The log is started anew by each run, not appended to.
    EXPECT_EQ(text.find("an older run"), std::string::npos) << text;
}

// The loudest sample of what SDL's disk audio driver recorded (16-bit), or -1 with nothing recorded.
int PeakOf(const std::string& raw) {
    std::ifstream in(raw, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A file that is
    // missing gives no bytes, which the next line turns into -1.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 2) return -1;
    int peak = 0;
    // Stops before a lone last byte. Samples are copied out because the bytes need not be aligned
    // for a 16-bit read, and widened before abs so that -32768 becomes 32768 without overflow.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

TEST_F(CliTest, AWindowsRunIsHeardBelowFullScaleInBothScenesAndMutedIsSilent) {
    // The audible pass has to come first: the volume value that mutes the game is written to the
    // data dir both passes share, and stays there.
    for (const bool muted : {false, true}) {
        if (muted) {
            ASSERT_EQ(Zguard("prefs set volume 1" + Dir()).code, 0);
        }
        for (const char* scene : {"GameGuard", "GameMission"}) {
            // Each run records to a name of its own, such as GameMission-muted.raw, so a run that
            // recorded nothing cannot be measured by an earlier file.
            const std::string raw = Path(std::string(scene) + (muted ? "-muted" : "") + ".raw");
            const Result r = Zguard(std::string("--seconds 1.5 --window 108x192 --scene ") + scene + Dir(),
                                    "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
                                    "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                        raw + "' ");
            ASSERT_EQ(r.code, 0) << scene << ": " << r.output;
            const int peak = PeakOf(raw);
            // Tells silence from no recording at all: a muted run must still give samples, all
            // zero, and not the -1 of an empty file.
            ASSERT_GE(peak, 0) << scene << ": nothing recorded";
            if (muted) {
                EXPECT_EQ(peak, 0) << scene << " muted";
            } else {
                EXPECT_GT(peak, 1000) << scene << ": the music should be heard";
                // A 16-bit sample ends at 32767, so a peak under 32000 leaves room and shows that
                // the mix was not clipped.
                EXPECT_LT(peak, 32000) << scene << ": the mix should stay below full scale";
            }
        }
    }
}

TEST_F(CliTest, AScriptsScreenshotIsTheWindowsFirstPictureWhileHeadlessSaysHowToGetOne) {
    // By default the driver's files go into the data dir's own folder for them.
    std::ofstream(Path("shot.jsonl"))
        << "{\"cmd\": \"screenshot\", \"file\": \"shot.png\"}\n{\"cmd\": \"scene\"}\n";
    struct Case {
        const char* shell;
        const char* args;
        int code;
        const char* reply; // the screenshot's
        const char* then;  // the next request's, if it runs
    } cases[] = {
        // A window that has drawn nothing yet draws its first frame for the picture.
        {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ", " --window 64x64", 0,
         R"("ok":true,"result":{"file":")", R"("frame":1,)"},
        {"", " --headless", 1,
         R"x("ok":false,"error":"screenshot: a headless run draws nothing; run without --headless (with no )x"
         R"x(display it draws offscreen)")x",
         nullptr},
    };
    for (const Case& c : cases) {
        // Both cases write to the same data dir, so the picture of the window's case must go
        // before the headless one checks that there is none.
        std::filesystem::remove(Path("screenshots/shot.png"));
        const Result r = Zguard("--script '" + Path("shot.jsonl") + "'" + c.args + Dir(), c.shell);
        EXPECT_EQ(r.code, c.code) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.reply), std::string::npos) << c.args << ": " << r.output;
        // A null "then" marks the case that is refused, so the same field decides whether a
        // picture must exist.
        EXPECT_EQ(std::filesystem::exists(Path("screenshots/shot.png")), c.then != nullptr) << c.args;
        if (c.then) {
            // The second request reports frame 1, so taking the picture drew one frame and no
            // more.
            EXPECT_NE(r.output.find(c.then), std::string::npos) << c.args << ": " << r.output;
            EXPECT_NE(r.output.find(R"("width":64,"height":64)"), std::string::npos) << r.output;
        }
    }
}

} // namespace

namespace {

TEST_F(CliTest, AdsSetHowTheSimulatedNetworksAnswerAndEachRunStartsAnalyticsOnce) {
    for (const char* bad : {"--ads bogus", "--ads fill=2", "--ads ''", "--ads"}) {
        Result r = Zguard(std::string("--headless ") + bad + Dir());
        EXPECT_EQ(r.code, 2) << bad;
        // The message must begin with the option's name. The last case has no value, and the
        // --data-dir after it must not be taken for one.
        EXPECT_EQ(r.output.rfind("zguard: --ads", 0), 0u) << bad << ": " << r.output;
    }
    EXPECT_NE(Zguard("--help").output.find("--ads SETTINGS"), std::string::npos);

    Result filled = Zguard("--headless --seconds 2" + Dir());
    EXPECT_EQ(filled.code, 0) << filled.output;
    EXPECT_NE(filled.output.find("HandleRewardedAdLoaded event received"), std::string::npos)
        << filled.output;
    Result empty = Zguard("--headless --seconds 2 --ads none,placement=off" + Dir());
    EXPECT_EQ(empty.code, 0) << empty.output;
    EXPECT_EQ(empty.output.find("HandleRewardedAdLoaded"), std::string::npos) << empty.output;
    EXPECT_NE(empty.output.find("Load error string: Code: 3, Message: No ad to show."), std::string::npos);
    EXPECT_NE(empty.output.find("Advertisement.isNotSupported"), std::string::npos);

    std::ifstream in(Path("analytics.jsonl"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Both good runs add to the same file, one line each. The four refused starts above used this
    // data dir too and must have left nothing in it, or the count would be higher.
    EXPECT_EQ(lines.size(), 2u) << "one start per run";
    for (const std::string& line : lines)
        EXPECT_NE(line.find(R"("channel":"Google")"), std::string::npos) << line;
}

} // namespace
