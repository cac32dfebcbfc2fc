// The replay reader on its own: what a recording may hold and the reason it
// gives, with the line, for every recording it refuses. Nothing read here may
// crash, however deep or large; the ads setting is checked as --ads checks it.

#include "driver/Replayer.h"

#include "sdk/AdsConfig.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zg::test {
namespace {

const std::string kHead = R"({"recording":"zguard","version":1,"seed":9,"ads":"none","scene":"GameGuard",)"
                          R"("language":10,"screen":[540.0,960.0],"store":{"ItemLock0":1,"0Coin":-5}})";
// The count of 4 fits the recording that is accepted below: one line repeated twice, then frames 3
// and 4.
const std::string kEnd = R"({"end":{"frames":4,"scene":"GameGuard","time":0.06,"objects":3,"kept":0,)"
                         R"("store":{},"log":{"lines":0,"hash":"cbf29ce484222325"}}})";

// Nested(2) is "[[]]". The cases ask for 100000 levels, enough to exhaust the stack of a parser
// that recurses once per level, so the reader has to refuse the line before that. The depth must
// not be negative, as it becomes an unsigned length.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The head line with one of its parts changed.
std::string Swapped(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is replaced, and from must occur in the text: otherwise find gives npos
    // and replace throws std::out_of_range. The text is taken by value, so kHead itself stays as
    // it is for the next case.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Reads from memory; "run.rec" is just the name the reader puts before its errors, which is why
// the expected messages begin with it.
bool ReadRecording(const std::string& text, driver::Replayer& replayer, std::string& error) {
    std::istringstream in(text);
    return replayer.Read(in, "run.rec", error);
}

// The second line stands for frames 1 and 2, so the next one must be frame 3. The blank line
// between them and the "\r\n" ending are both accepted. The line for frame 5 has no dt: it holds
// only a change made after the last frame, so the end state still counts 4 frames.
TEST(ReplayerTest, ARecordingIsReadWithItsStartFramesAndEnd) {
    driver::Replayer replayer(&sdk::AdsConfig::Check);
    std::string error;
    // Stops the test on a refusal, since the values checked below mean nothing unless the
    // recording was read.
    ASSERT_TRUE(ReadRecording(
        kHead + "\n" + R"({"frame":1,"dt":0.0166,"repeat":2})" + "\n\n" +
            R"({"frame":3,"dt":0.0166,"input":[{"e":"down","at":[270.5,480.0],"p":0}]})" + "\n" +
            R"({"frame":4,"dt":0.0166,"do":[{"cmd":"prefs","key":"Level","value":2}]})" + "\n" +
            R"({"frame":5,"do":[{"cmd":"load","name":"GameGuard"}]})" + "\r\n" + kEnd + "\n",
        replayer, error))
        << error;
    EXPECT_EQ(replayer.start().seed, 9u);
    EXPECT_EQ(replayer.start().ads, "none");
    EXPECT_EQ(replayer.start().scene, "GameGuard");
    EXPECT_EQ(replayer.start().language, 10);
    EXPECT_EQ(replayer.screen(), Vector2(540, 960));
}

TEST(ReplayerTest, ARecordingThatCannotBePlayedIsRefusedWithItsLineAndTheReason) {
    // A line with nothing wrong in it, for the two cases where the fault is what comes after it or
    // where it stands.
    const std::string frame = R"({"frame":1,"dt":0.0166})";
    struct Case {
        const char* what;
        std::string text;
        // A part of the expected message, with the file's name and, where one line is at fault,
        // its number.
        const char* error;
    };
    // Several numbers are chosen to look valid if they were narrowed before the range check. The
    // language 1099511627786 is 2^40 + 10, whose low 32 bits are the valid 10; the seed 4294967296
    // is 2^32, which would become 0; and 18446744073709551615 would become -1. Others lie just
    // past a limit: -2147483649 is one below the least 32-bit integer, and frame 2147483648
    // follows a repeat that has used up all 2147483647. The overlong line holds 2097152 letters,
    // twice the limit.
    const std::vector<Case> cases = {
        {"nested deep in an input event",
         kHead + "\n{\"frame\":1,\"dt\":0.0166,\"input\":[" + Nested(100000) + "]}\n" + kEnd,
         "run.rec:2: the line is nested deeper than 64 levels"},
        {"nested deep in a change", kHead + "\n{\"frame\":1,\"do\":" + Nested(100000) + "}\n" + kEnd,
         "run.rec:2: the line is nested deeper than 64 levels"},
        {"nested deep in the end", kHead + "\n{\"end\":{\"store\":" + Nested(100000) + "}}",
         "run.rec:2: the line is nested deeper than 64 levels"},
        {"nested deep in the recorded store",
         R"({"recording":"zguard","version":1,"seed":9,"scene":"GameGuard","language":10,"screen":[540,960],"store":)" +
             Nested(100000) + "}\n" + kEnd,
         "run.rec:1: the line is nested deeper than 64 levels"},
        {"a line past the length limit",
         kHead + "\n{\"frame\":1,\"dt\":0.0166,\"x\":\"" + std::string(1 << 21, 'x') + "\"}\n" + kEnd,
         "run.rec:2: the line is longer than 1048576 bytes"},
        {"a repeat past any count",
         kHead + "\n" + R"({"frame":1,"dt":0.0166,"repeat":9223372036854775807})" + "\n" + kEnd,
         "run.rec:2: repeat is not a number of frames of the line's length, from 1 to 2147483647"},
        {"frames past the most a recording holds",
         kHead + "\n" + R"({"frame":1,"dt":0.0166,"repeat":2147483647})" + "\n" +
             R"({"frame":2147483648,"dt":0.0166})" + "\n" + kEnd,
         "run.rec:3: a recording holds at most 2147483647 frames"},
        {"a frame out of order", kHead + "\n" + R"({"frame":2,"dt":0.0166})" + "\n" + kEnd,
         "run.rec:2: expected frame 1"},
        {"no end state", kHead + "\n" + frame + "\n",
         "run.rec: no end state: the recording stops after line 2, so the run it recorded did not finish"},
        {"a line after the end", kHead + "\n" + kEnd + "\n" + frame,
         "run.rec:3: a line after the end state, which is the last"},
        {"an end that is no state", kHead + "\n" + R"({"end":[1]})",
         "run.rec:2: the end state is not an object"},
        {"an ads setting --ads refuses", Swapped(kHead, "\"none\"", "\"fill=NaN\"") + "\n" + kEnd,
         "run.rec:1: the ads setting: \"fill=NaN\": a fill is a chance from 0 to 1"},
        {"an ads setting that is no text", Swapped(kHead, "\"none\"", "5") + "\n" + kEnd,
         "run.rec:1: the ads setting is not a text"},
        {"a stored value past 64 bits",
         Swapped(kHead, "\"0Coin\":-5", "\"0Coin\":18446744073709551615") + "\n" + kEnd,
         "run.rec:1: the store's \"0Coin\" is not a 32-bit integer"},
        {"a stored value past 32 bits", Swapped(kHead, "\"0Coin\":-5", "\"0Coin\":-2147483649") + "\n" + kEnd,
         "run.rec:1: the store's \"0Coin\" is not a 32-bit integer"},
        {"a language past the platform's numbers",
         Swapped(kHead, "\"language\":10", "\"language\":1099511627786") + "\n" + kEnd,
         "run.rec:1: no language (a number from 0 to 42)"},
        {"a seed past 32 bits", Swapped(kHead, "\"seed\":9", "\"seed\":4294967296") + "\n" + kEnd,
         "run.rec:1: the seed is not a whole number from 0 to 4294967295"},
        {"a key named twice", kHead + "\n" + R"({"frame":1,"dt":0.0166,"dt":0.5})" + "\n" + kEnd,
         "run.rec:2: the key \"dt\" is given twice in one object"},
        {"a recorded store change past 64 bits",
         kHead + "\n" +
             R"({"frame":1,"dt":0.0166,"do":[{"cmd":"prefs","key":"0Coin","value":18446744073709551615}]})" +
             "\n" + kEnd,
         "run.rec:2: do: a change of the store is a key and a 32-bit integer value"},
        {"a recorded change the driver never makes",
         kHead + "\n" + R"({"frame":1,"dt":0.0166,"do":[{"cmd":"quit"}]})" + "\n" + kEnd,
         "run.rec:2: do: not a change the driver makes (set, call, prefs, ads or load): {\"cmd\":\"quit\"}"},
        {"a recorded change with an argument its command does not take",
         kHead + "\n" + R"({"frame":1,"dt":0.0166,"do":[{"cmd":"load","scene":"GameGuard"}]})" + "\n" + kEnd,
         "run.rec:2: do: load: unknown argument \"scene\""},
        {"input without a frame's length",
         kHead + "\n" + R"({"frame":1,"input":[{"e":"up","at":[1,1],"p":0}]})" + "\n" + kEnd,
         "run.rec:2: a line without a frame's length (dt) holds only changes (do)"},
        {"an input event of a pointer past the numbers",
         kHead + "\n" +
             R"({"frame":1,"dt":0.0166,"input":[{"e":"up","at":[1,1],"p":18446744073709551615}]})" + "\n" +
             kEnd,
         "run.rec:2: not an input event: {\"e\":\"up\""},
        {"an empty file", "\n\n", "run.rec: empty, not a recording"},
    };
    // Each case gets its own reader, so nothing left by one refused recording can affect the next.
    // The checks are EXPECT, not ASSERT, so one failing case does not hide those after it.
    for (const Case& c : cases) {
        driver::Replayer replayer(&sdk::AdsConfig::Check);
        std::string error;
        EXPECT_FALSE(ReadRecording(c.text, replayer, error)) << c.what;
        // Compares by search because some messages go on to quote the refused input, of which the
        // table gives only the start. For the same reason a failure prints at most 300 characters
        // of the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error.substr(0, 300);
    }
}

} // namespace
} // namespace zg::test
