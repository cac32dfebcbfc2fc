// The driver's runs as the zguard binary makes them: a script's log starts
// with what the first scene wrote as it woke.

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
