// The command line's window options, run in-process with no display: a
// screenshot is drawn by SDL's offscreen driver and written as a PNG.

#include "Cli.h"

#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace zg {
namespace {

// Each refused row pairs arguments with the start of the error they must give. The sizes cover a
// missing height, a window too small and a letter O in place of the last zero.
TEST(WindowCliTest, BadWindowOptionsAreRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"--window", "540"}, "--window needs a size such as 540x960"},
             {{"--window", "8x8"}, "--window needs a size such as 540x960"},
             {{"--window", "540x96O"}, "--window needs a size such as 540x960"},
             {{"--bench-frames", "0"}, "--bench-frames needs a number of frames"},
             {{"--screenshot", "a.png", "--headless"},
              "--screenshot draws pictures; it cannot be combined with --headless"},
             {{"--screenshot", "a.png", "--bench-frames", "3"},
              "use --screenshot or --bench-frames, not both"},
         }) {
        // Fresh options and a fresh error for each row keep one refusal from showing up in the
        // next.
        CliOptions o;
        std::string error;
        EXPECT_FALSE(Cli::Parse(c.args, o, error)) << c.args[0];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the message may go on after it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    CliOptions o;
    std::string error;
    // Read before parsing, so this is the default that --no-pause-on-blur turns off below.
    EXPECT_TRUE(o.pauseOnBlur) << "a player's window waits while away";
    ASSERT_TRUE(Cli::Parse({"--window", "720x1280", "--bench-frames", "5", "--no-pause-on-blur"}, o, error))
        << error;
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_EQ(o.benchFrames, 5);
    EXPECT_FALSE(o.pauseOnBlur);
}

TEST(WindowCliTest, AScreenshotNeedsNoDisplay) {
    // Variables inherited from the shell could name a real display or force a video driver, and
    // the run would then not show what happens without one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    test::TempDir dir;
    const std::string png = dir.Path() + "/home.png";
    std::ostringstream out, err;
    Cli cli(out, err);
    // Half a second at 60 frames a second gives the 30 frames looked for below. The temporary
    // directory holds both the picture and the game's data.
    int rc = cli.Run({"--screenshot", png, "--seconds", "0.5", "--window", "120x200", "--seed", "1",
                      "--data-dir", dir.Path(), "--assets", test::AssetsDir()},
                     "zguard");
    ASSERT_EQ(rc, 0) << err.str();
    EXPECT_NE(out.str().find("screenshot " + png + " (120x200, offscreen)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(": 30 frames,"), std::string::npos) << "half a second as --headless counts it";
    // Loading the file back shows that it is a readable picture, not just that a file exists. The
    // surface belongs to the test, which frees it at the end.
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 120);
    EXPECT_EQ(s->h, 200);
    SDL_FreeSurface(s);
}

TEST(WindowCliTest, AScreenshotThatCannotBeWrittenExitsOneWithTheReason) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    test::TempDir dir;
    // A named pipe with no reader, which opening for writing used to wait on forever.
    const std::string pipe = dir.Path() + "/pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The first two targets are refused for the kind of file they are, the third with the system's
    // own reason for a directory that does not exist.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/full",
         "zguard: will not write /dev/full: it is a device, not a regular file; it was left alone\n"},
        {pipe,
         "zguard: will not write " + pipe + ": it is a named pipe, not a regular file; it was left alone\n"},
        {dir.Path() + "/missing/home.png",
         "zguard: cannot write " + dir.Path() + "/missing/home.png: No such file or directory\n"},
    };
    for (const auto& [path, message] : cases) {
        std::ostringstream out, err;
        Cli cli(out, err);
        int rc = cli.Run({"--screenshot", path, "--seconds", "0.1", "--window", "64x64", "--data-dir",
                          dir.Path(), "--assets", test::AssetsDir()},
                         "zguard");
        EXPECT_EQ(rc, 1) << path;
        // The whole error text is compared, so a second line or an extra warning would fail the
        // test as well.
        EXPECT_EQ(err.str(), message);
        EXPECT_EQ(out.str().find("screenshot " + path), std::string::npos) << out.str();
    }
}

TEST(WindowCliTest, WithoutADisplayTheGameSaysSoOnceAndRunsHeadless) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    test::TempDir dir;
    std::ostringstream out, err;
    Cli cli(out, err);
    // A missing display is not a failure: the exit code stays 0 and the notice goes to standard
    // output.
    ASSERT_EQ(
        cli.Run({"--seconds", "0.1", "--data-dir", dir.Path(), "--assets", test::AssetsDir()}, "zguard"), 0)
        << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("zguard: no display (", 0), 0u) << text;
    // The newline inside the searched text ties the notice to the result line right after it, and
    // 0.1 seconds at 60 frames a second makes 6 frames.
    EXPECT_NE(text.find("running headless\nzguard: GameGuard: 6 frames"), std::string::npos) << text;
}

} // namespace
} // namespace zg
