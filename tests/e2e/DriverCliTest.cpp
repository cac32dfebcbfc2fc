// The automation driver as the zguard binary runs it: scripts and their exit
// codes, the socket on the port it prints, and recordings that replay to the
// same end.

#include "driver/SocketClient.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace zg::test;

namespace {

// `code` is the exit status, or -1 when the process did not exit by itself. The tests here expect
// 0, 1 or 2, so a run cut short by a signal fails the comparison.
struct Outcome {
    int code;
    std::string out, err;
};

// Gives the whole file as text, and an empty string when it cannot be opened, so a missing file
// shows up as a failed comparison in the caller.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at newlines and drops them. The newline that ends the text adds no entry: "a\n\nb\n"
// gives "a", "", "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class DriverCliTest : public ::testing::Test {
protected:
    // zguard with args; stdout and stderr apart, as a script's replies and its failure are.
    Outcome Zguard(const std::string& args) {
        // Each call overwrites the same file; the text is copied into the Outcome, so earlier
        // outcomes keep theirs.
        const std::string errFile = Path("stderr.txt");
        // The shell parses this line. `args` goes in unquoted so that it can hold several options,
        // which means callers must put single quotes around the paths they pass.
        const std::string cmd = std::string("'") + ZGUARD_EXE + "' " + args + " 2>'" + errFile + "'";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        // Reads until the pipe is at its end, that is until the game has closed its stdout.
        // Closing the pipe earlier would cut the output off and could stop the game in the middle
        // of a write.
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        // Waits for the process, so stderr.txt is complete by the time the next line reads it.
        const int status = pclose(p);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, Slurp(errFile)};
    }
    std::string Path(const std::string& name) const {
        return (std::filesystem::path(work.Path()) / name).string();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path reaches a child process. Existing content is replaced.
        std::ofstream(Path(name)) << text;
        return Path(name);
    }
    // A fresh data dir under the test's folder, past the first start's notice
    // (which pauses the game until a player continues).
    std::string Dir(const std::string& name) {
        // An existing folder is kept, so calling this again with the same name gives the same
        // store with what earlier runs left in it. The returned option starts with a space, ready
        // to be appended to other arguments.
        std::filesystem::create_directories(Path(name));
        const std::string dir = " --data-dir '" + Path(name) + "'";
        Zguard("prefs set PrivacyPolicy 1" + dir);
        return dir;
    }
    // A data dir with nothing in it, as a replay asks for.
    std::string EmptyDir(const std::string& name) const {
        std::filesystem::create_directories(Path(name));
        return " --data-dir '" + Path(name) + "'";
    }
    // A game serving the driver on a free port, with the two lines it starts
    // with read: where it listens, and where its token is.
    struct Game {
        FILE* pipe = nullptr;
        // Stays 0 when the two lines did not match; tests assert on that before they connect.
        uint16_t port = 0;
        std::string tokenFile;
        // Waits for it to end: its exit code and the rest of its stdout.
        Outcome End() {
            // Blocks until the game closes its stdout, so the game must have been told to quit
            // first. It also closes the pipe, so call it once per game. `err` is left empty
            // because StartDriver does not redirect stderr.
            std::string rest;
            char buf[4096];
            while (size_t n = fread(buf, 1, sizeof buf, pipe))
                rest.append(buf, n);
            const int status = pclose(pipe);
            return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, rest, ""};
        }
    };
    Game StartDriver(const std::string& args, const std::string& shell = "") {
        Game game;
        // Port 0 lets the game take a free one, so the real number has to be read from its output.
        // `shell` is put in front of the command, for instance to set environment variables for
        // it.
        const std::string cmd = shell + "'" + ZGUARD_EXE + "' --driver 0 " + args;
        game.pipe = popen(cmd.c_str(), "r");
        char first[256] = {}, second[4096] = {};
        // fgets blocks until a line arrives, so this returns only once the game has printed both
        // lines or ended. The newlines are kept, and the pattern below counts on them.
        const std::string lines =
            fgets(first, sizeof first, game.pipe) && fgets(second, sizeof second, game.pipe)
                ? std::string(first) + second
                : std::string();
        std::smatch found;
        // regex_match must cover the whole text, so another line printed ahead of these two fails
        // it. `found` points into `lines`, which therefore has to be a named string that outlives
        // it.
        if (std::regex_match(lines, found,
                             std::regex("zguard: driver listening on 127\\.0\\.0\\.1:(\\d+)\n"
                                        "zguard: driver token in (.+)\n"))) {
            game.port = static_cast<uint16_t>(std::stoi(found[1]));
            game.tokenFile = found[2];
        } else {
            // ADD_FAILURE, as the ASSERT macros return without a value and cannot be used in a
            // function that returns a Game.
            ADD_FAILURE() << "the game did not start with where it listens and its token: " << lines;
        }
        return game;
    }
    TempDir work;
};

TEST_F(DriverCliTest, AScriptStopsAtItsFirstFailureWithExitOneAndSaysWhatItFound) {
    const std::string script =
        Write("s.jsonl", "# home, three frames in\n"
                         "{\"cmd\": \"step\", \"frames\": 3, \"id\": \"first\"}\n"
                         "\n"
                         "{\"cmd\": \"expect\", \"path\": \"Soldiers\", \"children\": 5}\n"
                         "{\"cmd\": \"step\"}\n");
    const Outcome r = Zguard("--script '" + script + "' --headless --seed 1" + Dir("d"));
    EXPECT_EQ(r.code, 1) << r.err;
    const std::vector<std::string> replies = Lines(r.out);
    ASSERT_EQ(replies.size(), 2u) << r.out;
    // Three frames of 1/60 s. The step is a float, 0.0166666675..., and the sum is a double, which
    // gives 0.05000000260770321.
    EXPECT_EQ(replies[0], R"({"id":"first","ok":true,"result":{"frame":3,"time":0.05000000260770321}})");
    EXPECT_EQ(
        replies[1],
        R"({"id":null,"ok":false,"error":"expect: expected \"Soldiers\" to have 5 children; found 6 children"})");
    // After the game's own log lines.
    const std::string failure =
        script + ":4: expect: expected \"Soldiers\" to have 5 children; found 6 children\n";
    EXPECT_TRUE(r.err.size() >= failure.size() && r.err.ends_with(failure)) << r.err;
}

TEST_F(DriverCliTest, AMalformedScriptOrCommandLineRunsNothingAndExitsTwo) {
    struct Case {
        const char* line;
        const char* why;
    } lines[] = {
        {R"({"cmd": "step",)",
         "not JSON: parse error at line 1, column 16: syntax error while parsing object key - "
         "unexpected end of input; expected string literal"},
        {R"(["step"])", R"(a request is a JSON object such as {"cmd": "scene"})"},
        {R"({"cmd": "fly"})", "unknown command \"fly\""},
        {R"({"cmd": "step", "frame": 2})", "step: unknown argument \"frame\" (it takes frames)"},
    };
    for (const Case& c : lines) {
        const std::string script =
            Write("bad.jsonl",
                  "{\"cmd\": \"prefs\", \"key\": \"Ran\", \"value\": 1}\n\n" + std::string(c.line) + "\n");
        const Outcome r = Zguard("--script '" + script + "' --headless" + Dir("d"));
        EXPECT_EQ(r.code, 2) << c.line;
        EXPECT_EQ(r.out, "") << "nothing ran: " << c.line;
        EXPECT_EQ(r.err, "zguard: " + script + ":3: " + c.why + "\n") << c.line;
    }
    // Dir("d") is the same folder in each round, so this one look would find `Ran` if it had been
    // stored by one of the four runs.
    EXPECT_EQ(Zguard("prefs get Ran" + Dir("d")).code, 1) << "the first line never ran";

    const char* const args[][2] = {
        {"--driver 70000", "--driver needs a port from 0 to 65535"},
        {"--script a --driver 0", "use --script or --driver, not both"},
        {"--replay r --seed 3", "--replay takes its seed, scene and store from the recording"},
        {"--record r --screenshot x.png", "--screenshot cannot be combined with --script"},
        {"--script nowhere.jsonl --headless", "cannot read the script nowhere.jsonl"},
        {"--replay nowhere.rec", "cannot read the recording nowhere.rec"},
    };
    for (const auto& [given, message] : args) {
        const Outcome r = Zguard(std::string(given) + Dir("d"));
        EXPECT_EQ(r.code, 2) << given;
        EXPECT_NE(r.err.find(message), std::string::npos) << given << ": " << r.err;
    }
}

TEST_F(DriverCliTest, TheSocketOnThePortOfTheFirstLineOpensOnlyToItsTokenAndQuitEndsTheGame) {
    const std::string dir = Dir("d");
    Zguard("prefs set 0Coin 7" + dir);
    Game game = StartDriver("--headless --seed 2" + dir);
    ASSERT_NE(game.port, 0);
    EXPECT_EQ(game.tokenFile, Path("d") + "/driver-token");
    // The keyword is needed: the function `stat` hides the type of the same name.
    struct stat st {};
    ASSERT_EQ(stat(game.tokenFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the token is its user's alone";
    const std::string token = Slurp(game.tokenFile);
    // 32 characters of token and one more after them, which is cut off before Hello.
    ASSERT_EQ(token.size(), 33u) << token;

    // As a web page's request reaches the port: nothing of it runs, and the
    // connection goes.
    SocketClient web(game.port);
    // The body holds two valid commands on lines of their own. Had they run, the coins read below
    // would be -5 instead of 7, or the game would be gone before the second client connects.
    web.Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n\r\n"
             R"({"cmd": "prefs", "key": "0Coin", "value": -5})"
             "\n"
             R"({"cmd": "quit"})"
             "\n");
    while (web.Line()) {
    }
    EXPECT_TRUE(web.ended);

    SocketClient client(game.port);
    ASSERT_TRUE(client.Hello(token.substr(0, 32)));
    // Three requests in one send; the replies come in the same order. The id 0 must come back as
    // 0, not as the null of a request without one.
    client.Send(R"({"cmd": "prefs", "key": "0Coin", "id": 0})"
                "\n"
                R"({"cmd": "wait", "seconds": 1, "id": 1})"
                "\n"
                R"({"cmd": "quit", "id": 2})"
                "\n");
    EXPECT_EQ(client.Line().value_or(""), R"({"id":0,"ok":true,"result":7})");
    // 59 frames make 0.983 s, short of the second asked for; the 60th passes it, at 60 times the
    // float step. The quit reply still says frame 60.
    EXPECT_EQ(client.Line().value_or(""),
              R"({"id":1,"ok":true,"result":{"frame":60,"time":1.0000000521540642}})");
    EXPECT_EQ(client.Line().value_or(""),
              R"({"id":2,"ok":true,"result":{"frame":60,"time":1.0000000521540642}})");
    const Outcome end = game.End();
    EXPECT_EQ(end.code, 0);
    EXPECT_NE(end.out.find("zguard: GameGuard: 60 frames, 1.0 s game time"), std::string::npos) << end.out;
    EXPECT_FALSE(std::filesystem::exists(game.tokenFile)) << "the token goes with its game";
}

// A client names a file, the driver picks the folder: the store's files and
// anything that is not a regular file are out of its reach.
TEST_F(DriverCliTest, AScreenshotGoesOnlyByAPlainNameIntoTheDriversFolder) {
    const std::string dir = Dir("d");
    Zguard("prefs set 0Coin 7" + dir);
    const std::string shots = Path("shots");
    std::filesystem::create_directories(shots);
    // A pipe nobody reads: opening it for writing used to hang the game.
    ASSERT_EQ(mkfifo((shots + "/pipe.png").c_str(), 0600), 0);
    const std::string window = " --window 64x64 --driver-files '" + shots + "'";
    // With the display variables removed and SDL's offscreen driver chosen, the windowed game
    // starts on a machine without a screen.
    Game game = StartDriver(window + dir, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ");
    ASSERT_NE(game.port, 0);
    SocketClient client(game.port);
    ASSERT_TRUE(client.Hello(Slurp(game.tokenFile).substr(0, 32)));
    // A way up out of the folder, an absolute path, and a plain name that belongs to something
    // other than a regular file.
    const std::pair<std::string, std::string> refused[] = {
        {"../d/prefs.sqlite3-wal", "a file name is a plain name"},
        {Path("d") + "/prefs.sqlite3-wal", "a file name is a plain name"},
        {"pipe.png", "it is a named pipe, not a regular file; it was left alone"},
    };
    for (const auto& [file, says] : refused) {
        client.Send(R"({"cmd": "screenshot", "file": ")" + file + "\"}\n");
        // A closed connection gives an empty reply, which fails both checks below.
        const std::string reply = client.Line().value_or("");
        EXPECT_NE(reply.find(R"("ok":false)"), std::string::npos) << file << ": " << reply;
        EXPECT_NE(reply.find(says), std::string::npos) << file << ": " << reply;
    }
    client.Send(R"({"cmd": "screenshot", "file": "home.png"})"
                "\n"
                R"({"cmd": "prefs", "key": "0Coin"})"
                "\n"
                R"({"cmd": "quit"})"
                "\n");
    EXPECT_EQ(client.Line().value_or(""), R"({"id":null,"ok":true,"result":{"file":"home.png","path":")" +
                                              shots + R"(/home.png","width":64,"height":64}})");
    EXPECT_EQ(client.Line().value_or(""), R"({"id":null,"ok":true,"result":7})") << "the store is whole";
    client.Line();
    EXPECT_EQ(game.End().code, 0);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(Slurp(shots + "/home.png").substr(1, 3), "PNG");
    EXPECT_EQ(std::filesystem::status(shots + "/pipe.png").type(), std::filesystem::file_type::fifo);
    // The two are pipe.png and home.png; a temporary file left behind would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots), {}), 2) << "nothing else is left";

    // The folder is the user's choice, but not the data dir itself.
    const std::string script = Write("s.jsonl", "{\"cmd\": \"scene\"}\n");
    const std::pair<std::string, std::string> folders[] = {
        {Path("nowhere"), "--driver-files " + Path("nowhere") + " is not a folder"},
        {Path("d"),
         "--driver-files " + Path("d") + " is the data dir; give the driver's files a folder of their own"},
    };
    for (const auto& [folder, says] : folders) {
        const Outcome r =
            Zguard("--script '" + script + "' --headless --driver-files '" + folder + "'" + dir);
        EXPECT_EQ(r.code, 2) << folder;
        EXPECT_EQ(r.out, "") << folder;
        EXPECT_NE(r.err.find("zguard: " + says + "\n"), std::string::npos) << r.err;
    }
}

TEST_F(DriverCliTest, ARecordedRunReplaysHeadlessToTheSameEnd) {
    struct Case {
        const char* what;
        const char* scene;
        const char* script;
    } cases[] = {
        {"a minute of home play with purchases", "GameGuard",
         R"({"cmd": "wait", "seconds": 20}
{"cmd": "tap", "x": 270, "y": 400}
{"cmd": "prefs", "key": "0Coin", "value": 100}
{"cmd": "prefs", "key": "ItemLock1", "value": 1}
{"cmd": "load", "name": "GameGuard"}
{"cmd": "press", "x": 100, "y": 200}
{"cmd": "move", "x": 300, "y": 200, "frames": 10}
{"cmd": "release"}
{"cmd": "wait", "seconds": 30}
{"cmd": "prefs", "key": "ItemLevel0", "value": 2}
{"cmd": "set", "path": "ZombieCreate", "component": "GuardZombieCreate", "field": "CreateTime", "value": 0.5}
{"cmd": "wait", "seconds": 10}
)"},
        {"a level", "GameMission",
         R"({"cmd": "wait", "seconds": 2}
{"cmd": "tap", "x": 270, "y": 300}
{"cmd": "hold", "x": 200, "y": 300, "seconds": 3}
{"cmd": "wait", "seconds": 20}
)"},
    };
    for (const Case& c : cases) {
        // These settings are made before the recording starts. The replay gets an empty folder, so
        // it can only have them from the recording.
        const std::string recorded = Dir(std::string(c.scene) + "-recorded");
        Zguard("prefs set ItemLock0 1" + recorded);
        Zguard("prefs set 0Coin 500" + recorded);
        const std::string script = Write("play.jsonl", c.script);
        const std::string recording = Path(std::string(c.scene) + ".rec");
        const Outcome rec = Zguard("--script '" + script + "' --headless --seed 5 --scene " + c.scene +
                                   " --record '" + recording + "'" + recorded);
        ASSERT_EQ(rec.code, 0) << c.what << ": " << rec.err;

        const std::string replayed = EmptyDir(std::string(c.scene) + "-replayed");
        const Outcome replay = Zguard("--replay '" + recording + "'" + replayed);
        EXPECT_EQ(replay.code, 0) << c.what << ": " << replay.err;
        EXPECT_NE(replay.out.find("the same end state as recorded"), std::string::npos) << replay.out;
        EXPECT_EQ(Zguard("prefs list" + replayed).out, Zguard("prefs list" + recorded).out) << c.what;
        // Takes the folder's name, not the option string that Dir and EmptyDir return.
        const auto logOf = [this](const std::string& dir) {
            // Each line without its time stamp.
            return std::regex_replace(Slurp(Path(dir) + "/zguard.log"),
                                      std::regex("^\\S+ \\S+ ", std::regex::multiline), "");
        };
        EXPECT_EQ(logOf(std::string(c.scene) + "-replayed"), logOf(std::string(c.scene) + "-recorded"))
            << c.what;
    }

    // A recording whose end says otherwise is caught, with what differs.
    std::string home = Slurp(Path("GameGuard.rec"));
    // The script set ItemLock1 to 1, and only the recorded copy is changed to 0. The group matches
    // the comma or brace after the value and puts it back, so a value such as 10 is not touched.
    // The file still reads well, hence exit 1 for a different end rather than 2 for a refused
    // recording.
    home = std::regex_replace(home, std::regex("\"ItemLock1\":1([,}])"), "\"ItemLock1\":0$1");
    const std::string tampered = Write("tampered.rec", home);
    const Outcome r = Zguard("--replay '" + tampered + "'" + EmptyDir("tampered"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ended elsewhere than the recorded run: store.ItemLock1: 1, recorded 0"),
              std::string::npos)
        << r.err;
}

TEST_F(DriverCliTest, TheExampleScriptStartsTheFirstLevelFromHomeAndWinsIt) {
    // Exit 0 is enough to check here, since a failed expect in a script ends the run with 1. The
    // data dir starts empty, without the PrivacyPolicy setting that Dir makes.
    const Outcome r = Zguard("--script '" + std::string(ZG_SOURCE_DIR) +
                             "/tools/examples/first-level.jsonl' --headless --seed 1" + EmptyDir("example"));
    EXPECT_EQ(r.code, 0) << r.err;
}

} // namespace
