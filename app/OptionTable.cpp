/*
 * Turns the command line's words into CliOptions and builds the help text, both from the table
 * kOptions. Parse looks each word up with Find, takes the next word as its value where the kind
 * asks for one, has Read convert and check it, then calls the row's store; words that are no
 * option collect as the command. CheckTogether judges the combination once the last word is
 * stored, so the order of the options does not matter to it. Usage expands the forms in kForms
 * through the same table and wraps them and the help texts to a fixed width.
 */
#include "OptionTable.h"

#include "Printable.h"

#include "engine/Application.h"
#include "engine/Check.h"
#include "engine/FloatChars.h"
#include "sdk/AdsConfig.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

namespace zg {
namespace {

// The kind decides whether Parse takes the next word as a value, which test Read applies and which
// fields of Value it fills.
enum class Kind {
    Flag,   // no value
    Text,   // any text, even none
    Name,   // a file or folder name: not empty
    Number, // a number from lo to hi
    Whole,  // a whole number from lo to hi
    Size,   // WxH, each side a whole number from lo to hi
};

// A value as its kind read it.
struct Value {
    // Read sets text for each kind but Flag, as its last step. The numeric fields stay 0 unless
    // the kind fills them, so a row's store must read the field that matches its kind.
    std::string text;
    double number = 0;
    int64_t whole = 0;
    int64_t width = 0, height = 0;
};

// The rows are filled by position, so a member added in the middle shifts the initialisers of
// every row. The function pointers accept free functions and lambdas that capture nothing.
struct Option {
    const char* name;
    // Used for printing only: Parse goes by kind to decide whether a value follows, so the two
    // must agree in a row.
    const char* value; // the value's name in the synopsis and the help; null for a flag
    Kind kind;
    // Both ends are allowed. They are doubles so that one pair serves Number, Whole and Size;
    // whole bounds such as 4294967295 are exact in a double. Flag, Text and Name rows leave them
    // at 0, and Read makes no range test for those.
    double lo, hi;
    // What the value must be, as an error says it; {0} and {1} are lo and hi.
    const char* expects;
    // A test of the value's own beyond its kind: false with the reason.
    bool (*check)(const std::string& value, std::string& why);
    // Runs only after Read has accepted the value, so the narrowing casts in the rows rely on lo
    // and hi. An option given twice is stored twice and the last value stays.
    void (*store)(CliOptions& options, const Value& value);
    // Broken into lines to fit; a '\n' starts a new one. Null: not listed.
    const char* help;
};

// Only the verdict is used here; the row stores the code as it was typed, not the parsed language.
bool KnownLanguage(const std::string& code, std::string& why) {
    if (Application::ParseLanguage(code) != SystemLanguage::Unknown) return true;
    why = "unknown language \"" + Printable(code) + "\"";
    return false;
}

// Applies the settings to a throwaway config just to learn whether they parse, and Apply's reason
// becomes the message. The row then stores the text itself, so it has to be applied again where it
// is used.
bool AdsSettings(const std::string& settings, std::string& why) {
    sdk::AdsConfig check;
    return check.Apply(settings, why);
}

// Shared by --help and -h. It only sets the flag: parsing goes on, so a bad option later on the
// line still makes Parse fail.
void Help(CliOptions& o, const Value&) {
    o.help = true;
}

// In the order --help lists them.
const Option kOptions[] = {
    {"--headless", nullptr, Kind::Flag, 0, 0, "", nullptr,
     [](CliOptions& o, const Value&) { o.headless = true; },
     "run without a window: N seconds of simulated time at 60 frames per second, as fast as the machine "
     "allows (also what happens when there is no display)"},
    {"--scene", "NAME", Kind::Text, 0, 0, "", nullptr,
     [](CliOptions& o, const Value& v) { o.scene = v.text; },
     "the scene to start in (GameGuard, GameMission)"},
    {"--seconds", "N", Kind::Number, 0, 1e7, "a number of seconds", nullptr,
     [](CliOptions& o, const Value& v) {
         o.seconds = v.number;
         // Tells a typed --seconds 5 from the default of 5; --autoplay and --bench-level refuse
         // the option only when it was typed.
         o.secondsGiven = true;
     },
     "how long a headless run or a screenshot's run lasts (default 5); with a window, quit after N seconds "
     "of real time"},
    {"--seed", "S", Kind::Whole, 0, 4294967295.0, "a whole number from {0} to {1}", nullptr,
     [](CliOptions& o, const Value& v) {
         // The range's upper end, 4294967295, is the largest uint32_t, so the cast loses nothing.
         o.seed = static_cast<uint32_t>(v.whole);
         // 0 is a valid seed, so the value alone cannot show that one was given; --replay needs to
         // know.
         o.seedGiven = true;
     },
     "the seed of every random choice; the same seed gives the same run"},
    {"--data-dir", "DIR", Kind::Name, 0, 0, "a folder, not an empty name", nullptr,
     [](CliOptions& o, const Value& v) { o.dataDir = v.text; },
     "where the store and the log live\n(default $XDG_DATA_HOME/zguard or ~/.local/share/zguard)"},
    {"--language", "CODE", Kind::Text, 0, 0, "", KnownLanguage,
     [](CliOptions& o, const Value& v) { o.language = v.text; },
     "device language: a locale such as zh_CN or en, or a number"},
    {"--assets", "DIR", Kind::Name, 0, 0, "a folder, not an empty name", nullptr,
     [](CliOptions& o, const Value& v) { o.assetsDir = v.text; }, "the game's assets folder"},
    {"--window", "WxH", Kind::Size, 16, 8192, "a size such as 540x960 ({0} to {1} pixels a side)", nullptr,
     [](CliOptions& o, const Value& v) {
         o.windowWidth = static_cast<int>(v.width);
         o.windowHeight = static_cast<int>(v.height);
         o.windowGiven = true;
     },
     "window size in pixels (default 540x960, portrait)"},
    {"--screenshot", "FILE", Kind::Name, 0, 0, "a file name", nullptr,
     [](CliOptions& o, const Value& v) { o.screenshot = v.text; },
     "run N seconds as --headless counts them, draw, write a PNG and exit; needs no display (SDL's "
     "offscreen driver)"},
    {"--bench-frames", "N", Kind::Whole, 1, 1000000, "a number of frames from {0} to {1}", nullptr,
     [](CliOptions& o, const Value& v) { o.benchFrames = static_cast<int>(v.whole); },
     "draw N frames as fast as possible and print frame times"},
    {"--bench-level", "L", Kind::Whole, 1, 100000, "a level from {0} to {1}", nullptr,
     [](CliOptions& o, const Value& v) { o.benchLevel = static_cast<int32_t>(v.whole); },
     "play level L in a hidden, silent window (no display needed) with the bot of --autoplay, in steps of "
     "1/60 s, from its start to its result screen, and print, last, the frames' times (tick, drawing and "
     "its finish): \"frames N median X ms p95 Y ms p99 Z ms max W ms\". It plays on a throwaway store with "
     "the privacy notice answered, or on --data-dir's store with its level set to L and the notice "
     "answered. Exit 1 if the bot got stuck"},
    {"--render-scale", "S", Kind::Number, 0.25, 1, "a scale from 0.25 to 1", nullptr,
     [](CliOptions& o, const Value& v) { o.renderScale = static_cast<float>(v.number); },
     "draw the 3D scene at S times the window's size each way, stretched onto it (the interface stays "
     "sharp). Without it a player's window and --bench-level choose it from the frames' work, between 0.5 "
     "and 1, to keep 60 frames a second; --screenshot and --bench-frames draw at 1"},
    {"--squad", "N", Kind::Whole, 1, 1000000, "a number of soldiers from {0} to {1}", nullptr,
     [](CliOptions& o, const Value& v) { o.squad = static_cast<int32_t>(v.whole); },
     "in the level run, start with a squad of N soldiers, as if a gate had made them (for crowd tests and "
     "benchmarks)"},
    {"--autoplay", "N", Kind::Whole, 1, 100000, "a number of levels from {0} to {1}", nullptr,
     [](CliOptions& o, const Value& v) { o.autoplay = static_cast<int32_t>(v.whole); },
     "play N levels in a row headless, from the stored progress, as a player would: from home (the privacy "
     "notice answered, Play), a bot's finger steering the squad (the gate that leaves the bigger squad, "
     "round the obstacles), on through the result screen's restart. One line per level: level, road "
     "designs, largest squad, soldiers at the end, zombies killed/horde, won or lost, coins paid for kills "
     "+ on the result screen, game seconds. The log goes to the data dir only. Exit 0 once the N levels "
     "are played, won or lost; 1 if the game got stuck"},
    {"--stats", nullptr, Kind::Flag, 0, 0, "", nullptr, [](CliOptions& o, const Value&) { o.stats = true; },
     "headless and --autoplay: print \"zguard: stats: ...\" (frames, objects in the running scene and kept "
     "across loads, resident memory now and at its peak) after the first frame and at the end, for long "
     "runs"},
    {"--no-pause-on-blur", nullptr, Kind::Flag, 0, 0, "", nullptr,
     [](CliOptions& o, const Value&) { o.pauseOnBlur = false; },
     "with a window: keep the game running while the window is minimised or another has the focus (for "
     "tests and tools; a player's game waits, as a phone's does in the background)"},
    {"--trace-store", nullptr, Kind::Flag, 0, 0, "", nullptr,
     [](CliOptions& o, const Value&) { o.traceStore = true; },
     "print each commit to the store as one line, \"store KEY VALUE [KEY VALUE ...]\", just before it is "
     "made (for support and crash tests)"},
    {"--ads", "SETTINGS", Kind::Text, 0, 0, "", AdsSettings,
     [](CliOptions& o, const Value& v) { o.ads = v.text; },
     "how the simulated ad networks behave, items separated by commas:\n"
     "none (nothing fills), fill[.unit|.placement][.interstitial|.rewarded]=0..1,\n"
     "latency=S (load time), placement=on|off (the second network runs),\n"
     "viewer=watch|leave|fail|never|player (what the player does with adverts),\n"
     "length=S (advert seconds, at most 90), leave=S (when leave closes it);\n"
     "e.g. --ads fill=1,latency=0.3,viewer=watch. Default headless: fill=1,latency=0.5,viewer=watch,"
     "length=5; in the window latency=1,viewer=player (the player decides in the advert's overlay)"},
    {"--script", "FILE", Kind::Name, 0, 0, "a file name", nullptr,
     [](CliOptions& o, const Value& v) { o.script = v.text; },
     "run the automation driver's requests in FILE, one JSON object a line, printing one reply a line "
     "(docs/driver.md); exit 0 when all succeed, 1 at the first that fails, 2 for a malformed script"},
    {"--driver", "PORT", Kind::Whole, 0, 65535, "a port from {0} to {1} (0 picks a free one)", nullptr,
     [](CliOptions& o, const Value& v) { o.driverPort = static_cast<int>(v.whole); },
     "serve the same requests on 127.0.0.1:PORT (0: any free port, shown on the first line) to clients "
     "whose first line is a hello with the token in driver-token in the data dir (its path is the second "
     "line); headless, time moves only when asked"},
    {"--driver-files", "DIR", Kind::Name, 0, 0, "a folder, not an empty name", nullptr,
     [](CliOptions& o, const Value& v) { o.driverFiles = v.text; },
     "the folder the driver's screenshots go into, by plain names (default: screenshots in the data dir)"},
    {"--record", "FILE", Kind::Name, 0, 0, "a file name", nullptr,
     [](CliOptions& o, const Value& v) { o.record = v.text; },
     "record the input, each frame's length and the driver's changes"},
    {"--replay", "FILE", Kind::Name, 0, 0, "a file name", nullptr,
     [](CliOptions& o, const Value& v) { o.replay = v.text; },
     "play a recording back headless, from its seed and store, and check that it ends as the recorded run "
     "did (exit 1 if not)"},
    {"--help", nullptr, Kind::Flag, 0, 0, "", nullptr, Help, nullptr},
    {"-h", nullptr, Kind::Flag, 0, 0, "", nullptr, Help, nullptr},
};

// The ways to run zguard; {--name} is an option with its value's name from the
// table, {--name VALUE} one with that value.
const char* const kForms[] = {
    ("[{--headless}] [{--scene}] [{--seconds}] [{--seed}] [{--data-dir}] [{--language}] [{--assets}] "
     "[{--window}] [{--render-scale}] [{--ads}] [{--no-pause-on-blur}]"),
    "{--screenshot} [{--scene}] [{--seconds}] [{--window}] ...",
    "{--bench-frames} [{--scene}] [{--window}] ...",
    "{--bench-level} [{--squad}] [{--window}] [{--render-scale}] [{--seed}] [{--data-dir}] ...",
    "{--scene GameMission} {--squad} ...",
    "{--script} | {--driver} [{--headless}] [{--record}] [{--driver-files}] ...",
    "{--replay} [{--data-dir}]",
    "{--autoplay} [{--seed}] [{--data-dir}] [{--ads}] [{--stats}] ...",
    "prefs list [{--data-dir}]",
    "prefs get KEY [{--data-dir}]",
    "prefs set KEY VALUE [{--data-dir}]",
    "{--help}",
};

// The longest line Wrap makes, in characters without the newline, unless a single word is longer.
constexpr size_t kWidth = 92;
// The column where help text starts, and the indent of its following lines.
constexpr size_t kHelpColumn = 18;

// Matches the whole name exactly, case included. There is no --name=value form: "--seed=5" is not
// found here and Parse reports it as an unknown option. The pointer is into the static table, so
// it stays valid.
const Option* Find(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// The parse must use up the whole text, so "5s" fails because p stops before the s. The range is
// left to Read.
bool ParseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = FloatChars::Parse(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// from_chars takes no leading space or plus sign and reports a number beyond 64 bits as an error,
// and p == end refuses a tail as in "12x". The range is tested last, on a value known to be
// parsed. Size uses this for each side.
bool ParseWhole(const std::string& s, const Option& option, int64_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty() && static_cast<double>(out) >= option.lo &&
           static_cast<double>(out) <= option.hi;
}

// Both bounds are cut to whole numbers, so a fractional one would print wrongly: 0.25 would show
// as 0. That is why the --render-scale row writes its range out in words. Texts without {0} or {1}
// simply ignore the arguments.
std::string Expects(const Option& option) {
    return fmt::format(fmt::runtime(option.expects), static_cast<int64_t>(option.lo),
                       static_cast<int64_t>(option.hi));
}

// Reads text as option's value; false with the message in error.
bool Read(const Option& option, const std::string& text, Value& value, std::string& error) {
    // Returns false so that a failing case can set the message and leave in one statement.
    const auto needs = [&] {
        error = fmt::format("{} needs {}, not \"{}\"", option.name, Expects(option), Printable(text));
        return false;
    };
    switch (option.kind) {
    case Kind::Flag:
        // Parse passes a flag an empty text, and a flag's store ignores its Value, so there is
        // nothing to convert or check.
        return true;
    case Kind::Name:
        if (text.empty()) {
            error = fmt::format("{} needs {}", option.name, Expects(option));
            return false;
        }
        break;
    case Kind::Text:
        break;
    case Kind::Number:
        // The lower bound is tested as !(x >= lo) because every comparison with NaN is false:
        // written as x < lo, a NaN would pass both tests.
        if (!ParseNumber(text, value.number) || !(value.number >= option.lo) || value.number > option.hi)
            return needs();
        break;
    case Kind::Whole:
        if (!ParseWhole(text, option, value.whole)) return needs();
        break;
    case Kind::Size: {
        // Splits at the first lower-case x: "540x960" gives 540 and 960. "540x" fails on its empty
        // side, and "540x960x2" fails because "960x2" is not a whole number.
        const size_t x = text.find('x');
        if (x == std::string::npos || !ParseWhole(text.substr(0, x), option, value.width) ||
            !ParseWhole(text.substr(x + 1), option, value.height))
            return needs();
        break;
    }
    }
    std::string why;
    // The row's own test comes after the kind's, and sees the text as typed. Its reason follows
    // the option's name, as in: --language: unknown language "xx".
    if (option.check && !option.check(text, why)) {
        error = std::string(option.name) + ": " + why;
        return false;
    }
    value.text = text;
    return true;
}

// The options together: what cannot go with what.
bool CheckTogether(const CliOptions& o, std::string& error) {
    // Parse puts each word that is no option into command, so a stray word or a single-dash typo
    // such as "-x" ends up here. Words after "prefs" are left for PrefsCommand to judge.
    if (!o.command.empty() && o.command[0] != "prefs") {
        error = "unknown command \"" + Printable(o.command[0]) + "\"";
        return false;
    }
    if (o.headless && (!o.screenshot.empty() || o.benchFrames > 0)) {
        // One of the two is known to be given, so an empty screenshot name means it was
        // --bench-frames. With both given, --screenshot is named.
        error = std::string(o.screenshot.empty() ? "--bench-frames" : "--screenshot") +
                " draws pictures; it cannot be combined with --headless";
        return false;
    }
    if (!o.screenshot.empty() && o.benchFrames > 0) {
        error = "use --screenshot or --bench-frames, not both";
        return false;
    }
    // The driver counts as given from port 0 up, since 0 asks for a free port; a negative port
    // means no driver.
    const bool driven = !o.script.empty() || o.driverPort >= 0 || !o.record.empty() || !o.replay.empty();
    if (driven && (!o.screenshot.empty() || o.benchFrames > 0)) {
        error = std::string(o.screenshot.empty() ? "--bench-frames" : "--screenshot") +
                " cannot be combined with --script, --driver, --record or --replay";
        return false;
    }
    if (!o.script.empty() && o.driverPort >= 0) {
        error = "use --script or --driver, not both";
        return false;
    }
    if (!o.driverFiles.empty() && o.script.empty() && o.driverPort < 0) {
        error = "--driver-files is where --script or --driver write their files; give one of them";
        return false;
    }
    // Pairing with --screenshot or --bench-frames was already refused through driven. The scene is
    // compared with GameGuard, so naming that scene explicitly is accepted.
    if (!o.replay.empty() && (!o.script.empty() || o.driverPort >= 0 || !o.record.empty() || o.seedGiven ||
                              o.scene != "GameGuard")) {
        error = "--replay takes its seed, scene and store from the recording; it runs alone";
        return false;
    }
    // --headless is not refused here, as this mode has no window anyway.
    if (o.autoplay > 0 &&
        (driven || !o.screenshot.empty() || o.benchFrames > 0 || o.secondsGiven || o.scene != "GameGuard")) {
        error = "--autoplay starts at home and plays until its levels are done; it takes no --scene, "
                "--seconds, --screenshot, --bench-frames or driver options";
        return false;
    }
    // Also catches --bench-level together with --autoplay, which the test above lets through.
    if (o.benchLevel > 0 && (o.headless || driven || !o.screenshot.empty() || o.benchFrames > 0 ||
                             o.autoplay > 0 || o.secondsGiven || o.scene != "GameGuard")) {
        error = "--bench-level plays its level in a window of its own until the level ends; it takes no "
                "--headless, --scene, --seconds, --screenshot, --bench-frames, --autoplay or driver options";
        return false;
    }
    // The table's lowest scale is 0.25, so a value above 0 can only come from the option.
    if (o.renderScale > 0 && (o.headless || o.autoplay > 0)) {
        error = "--render-scale is how a window draws; there is none with --headless or --autoplay";
        return false;
    }
    return true;
}

// text's words, split at spaces outside braces (a synopsis's "{--scene
// GameMission}" is one word); each '\n' is a word of its own.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool braced = false;
    for (char c : text) {
        // Turns true at an opening brace and false at the closing one, which is still added to the
        // word below since it is no space. "{--scene GameMission} {--squad}" thus gives two words,
        // not three.
        braced = c == '{' || (braced && c != '}');
        if (braced || (c != ' ' && c != '\n')) {
            word += c;
            continue;
        }
        // The test drops the empty words that two separators in a row would make.
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (c == '\n') words.emplace_back("\n");
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The words after prefix, in lines of at most kWidth (a longer word has a line
// of its own), each after the first indented by indent spaces.
std::string Wrap(std::string line, const std::vector<std::string>& words, size_t indent) {
    std::string out;
    bool bare = true; // nothing after the line's prefix yet
    // Finishes the current line and starts the next with the indent alone, marking it bare again
    // so that no space goes before its first word.
    const auto breakLine = [&] {
        out += line + "\n";
        line = std::string(indent, ' ');
        bare = true;
    };
    for (const std::string& word : words) {
        if (word == "\n") {
            breakLine();
            continue;
        }
        // The 1 is the space before the word: a line of 88 takes a word of 3 (92 in all) but not
        // one of 4. A bare line is never broken, or a word longer than the width would leave an
        // empty line before it.
        if (!bare && line.size() + 1 + word.size() > kWidth) breakLine();
        line += (bare ? "" : " ") + word;
        bare = false;
    }
    return out + line + "\n";
}

// A word of a synopsis form with its {--name} references written out.
std::string Expand(const std::string& word) {
    std::string out;
    size_t at = 0;
    // Copies the text between references as it is: for "[{--scene}]" the brackets are kept, the
    // braces go and the value's name is added, giving "[--scene NAME]".
    for (size_t open = word.find('{'); open != std::string::npos; open = word.find('{', at)) {
        const size_t close = word.find('}', open);
        ZG_CHECK(close != std::string::npos, "The synopsis word {0} opens a brace it does not close.", word);
        const std::string ref = word.substr(open + 1, close - open - 1);
        const size_t space = ref.find(' ');
        const Option* option = Find(ref.substr(0, space));
        ZG_CHECK(option,
                 "The synopsis names {0}, which is not in the option table. Add it there or fix the name.",
                 ref);
        out += word.substr(at, open - at) + ref;
        // A reference that has a space brings its own value, so "{--scene GameMission}" stays
        // without NAME.
        if (option && option->value && space == std::string::npos) out += std::string(" ") + option->value;
        at = close + 1;
    }
    return out + word.substr(at);
}

} // namespace

// Options are stored as they are read, so after a failure o holds those before the bad one and
// should not be used.
bool OptionTable::Parse(const std::vector<std::string>& args, CliOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = Find(a);
        if (!option && a.rfind("--", 0) == 0) {
            error = "unknown option " + Printable(a);
            return false;
        }
        if (!option) {
            o.command.push_back(a);
            continue;
        }
        std::string text;
        if (option->kind != Kind::Flag) {
            // A next word that starts with "--" is taken as a forgotten value: "--scene
            // --headless" reports that --scene needs one. A single dash passes, so "--seconds -1"
            // reaches the range test and gets its message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            // Steps i past the value, so the loop does not read it again as an option or a
            // command.
            text = args[++i];
        }
        Value value;
        if (!Read(*option, text, value, error)) return false;
        option->store(o, value);
    }
    return CheckTogether(o, error);
}

std::string OptionTable::Usage() {
    std::string usage = "usage:\n";
    for (const char* form : kForms) {
        // Expanded word by word, so that a line never breaks between an option and its value.
        std::vector<std::string> words = Words(form);
        for (std::string& word : words)
            word = Expand(word);
        usage += Wrap("  zguard ", words, 9);
    }
    usage += "\n";
    for (const Option& o : kOptions) {
        // --help and -h have no help text; --help still shows as a form in the synopsis.
        if (!o.help) continue;
        std::string head = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        // "  --scene NAME" has 14 characters and gets 4 spaces to reach column 18. "  --screenshot
        // FILE" has 19, so its text starts two spaces later, at 21, while its next lines return to
        // 18.
        head += head.size() < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ') : "  ";
        usage += Wrap(head, Words(o.help), kHelpColumn);
    }
    return usage;
}

} // namespace zg
