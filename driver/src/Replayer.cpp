/*
 * Loads a recording and plays it against a running engine, then tells whether the game ended in
 * the recorded state. Reading takes a head line, then frame lines, then one end line, and keeps
 * the results in members that the later steps use. RestoreStore puts the recorded keys into the
 * preferences, and Play applies effects, pushes input and ticks the engine line by line. Begin has
 * to come before Play if the digest is to fold during the frames, as Play itself makes one only
 * after the last of them.
 */
#include "driver/Replayer.h"

#include "driver/Driver.h"

#include "RecordedInput.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/InputQueue.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>

namespace zg::driver {

// One line of frames: effects first, then (when it has a length) its input
// and repeat frames of that length.
struct Replayer::Frame {
    int line = 0;
    Json effects = Json::array();
    bool runs = false; // false for the effects after the last frame, which have no length
    float dt = 0;
    // How many ticks the line stands for. Its effects and input happen once, before the first of
    // them.
    int64_t repeat = 1;
    // Empty when the line leaves the size alone; the size set last then stays in force.
    std::optional<Vector2> screen;
    std::vector<detail::InputEvent> input;
};

namespace {

bool Screen(const Json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    const double w = v[0].get<double>(), h = v[1].get<double>();
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(w >= 1 && w <= 65536 && h >= 1 && h <= 65536)) return false;
    out = Vector2{static_cast<float>(w), static_cast<float>(h)};
    return true;
}

bool Delta(const Json& v, float& out) {
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 3600)) return false;
    out = static_cast<float>(v.get<double>());
    return true;
}

// A null pointer means the member is absent. A member given as JSON null still yields a pointer,
// so "dt": null is refused as a bad length and not taken for a line without one. The pointer is
// into line and holds only while that member stays in place.
const Json* Member(const Json& line, const char* name) {
    const Json::const_iterator it = line.find(name);
    return it == line.end() ? nullptr : &*it;
}

} // namespace

Replayer::Replayer(SettingsCheck checkAds) : _checkAds(std::move(checkAds)) {}
Replayer::~Replayer() = default;

bool Replayer::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + file;
        return false;
    }
    return Read(in, file, error);
}

// Stores each value in _start, _screen and _store as soon as it passes, so a refused head can
// leave some of them set. The caller gives up on the whole recording then.
bool Replayer::ReadHead(const Json& line, std::string& why) {
    const Json* recording = Member(line, "recording");
    if (!recording || *recording != "zguard") {
        why = "not a zguard recording (its first line names none)";
        return false;
    }
    const Json* version = Member(line, "version");
    int64_t number = 0;
    // The same bound given twice makes Integer accept exactly that one version.
    if (!version || !RequestParser::Integer(*version, Recorder::Version, Recorder::Version, number)) {
        why = "a recording of another version; this game reads version " + std::to_string(Recorder::Version);
        return false;
    }
    const Json* seed = Member(line, "seed");
    if (!seed || !RequestParser::Integer(*seed, 0, std::numeric_limits<uint32_t>::max(), number)) {
        why = "the seed is not a whole number from 0 to 4294967295";
        return false;
    }
    _start.seed = static_cast<uint32_t>(number);
    // The ads setting is optional and becomes an empty text when missing. The check runs only on a
    // non-empty text, and only if the constructor was handed one.
    const Json* ads = Member(line, "ads");
    if (ads && !ads->is_string()) {
        why = "the ads setting is not a text";
        return false;
    }
    _start.ads = ads ? ads->get<std::string>() : "";
    std::string wrong;
    if (!_start.ads.empty() && _checkAds && !_checkAds(_start.ads, wrong)) {
        why = "the ads setting: " + wrong;
        return false;
    }
    const Json* scene = Member(line, "scene");
    if (!scene || !scene->is_string()) {
        why = "no scene";
        return false;
    }
    _start.scene = scene->get<std::string>();
    const Json* language = Member(line, "language");
    // Unknown serves as the top of the accepted range, so a language numbered above it in the enum
    // would be refused here.
    const int64_t languages = static_cast<int64_t>(SystemLanguage::Unknown);
    if (!language || !RequestParser::Integer(*language, 0, languages, number)) {
        why = "no language (a number from 0 to " + std::to_string(languages) + ")";
        return false;
    }
    _start.language = static_cast<int>(number);
    const Json* screen = Member(line, "screen");
    if (!screen || !Screen(*screen, _screen)) {
        why = "no screen size";
        return false;
    }
    const Json* store = Member(line, "store");
    if (store && !store->is_object()) {
        why = "the store is not an object";
        return false;
    }
    if (store)
        for (auto it = store->begin(); it != store->end(); ++it) {
            if (!RequestParser::Integer(it.value(), std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max(), number)) {
                // Wrapping the key in a Json value quotes and escapes it for the message, and the
                // replace handler keeps dump from throwing on bytes that are not UTF-8.
                why = "the store's " + Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) +
                      " is not a 32-bit integer";
                return false;
            }
            _store.emplace_back(it.key(), static_cast<int32_t>(number));
        }
    return true;
}

// next is the number of the first frame that no line has covered yet. It moves on, and the frame
// is stored, only after the whole line has passed. The line is not const because its effects are
// moved out of it.
bool Replayer::ReadFrame(Json& line, int number, int64_t& next, std::string& why) {
    Frame frame;
    frame.line = number;
    int64_t at = 0;
    const Json* given = Member(line, "frame");
    // With next as both bounds the line must continue without a gap or overlap: after frame 1 with
    // repeat 5, the next line has to say 6. A line without dt does not advance next, so a line
    // after it would carry the same number.
    if (!given || !RequestParser::Integer(*given, next, next, at)) {
        why = "expected frame " + std::to_string(next);
        return false;
    }
    const Json* dt = Member(line, "dt");
    frame.runs = dt != nullptr;
    if (dt && !Delta(*dt, frame.dt)) {
        why = "dt is not a frame's length in seconds";
        return false;
    }
    if (!frame.runs && (line.contains("repeat") || line.contains("screen") || line.contains("input"))) {
        why = "a line without a frame's length (dt) holds only changes (do)";
        return false;
    }
    // Comes before the repeat check so that the range there, from 1 to MaxFrames - next + 1, holds
    // at least one value. At next equal to MaxFrames, only a repeat of 1 passes.
    if (frame.runs && next > MaxFrames) {
        why = "a recording holds at most " + std::to_string(MaxFrames) + " frames";
        return false;
    }
    if (const Json* repeat = Member(line, "repeat")) {
        if (!RequestParser::Integer(*repeat, 1, MaxFrames - next + 1, frame.repeat)) {
            why = "repeat is not a number of frames of the line's length, from 1 to " +
                  std::to_string(MaxFrames - next + 1) + " (a recording holds at most " +
                  std::to_string(MaxFrames) + " frames)";
            return false;
        }
    }
    if (const Json* screen = Member(line, "screen")) {
        Vector2 size;
        if (!Screen(*screen, size)) {
            why = "bad screen size";
            return false;
        }
        frame.screen = size;
    }
    if (const Json* input = Member(line, "input")) {
        if (!input->is_array()) {
            why = "input is not a list";
            return false;
        }
        frame.input.reserve(input->size());
        for (const Json& e : *input) {
            detail::InputEvent event;
            if (!RecordedInput::Read(e, event, why)) return false;
            frame.input.push_back(event);
        }
    }
    if (line.contains("do")) {
        Json& effects = line["do"];
        if (!effects.is_array()) {
            why = "do is not a list";
            return false;
        }
        // Effects are checked while loading, so a malformed one is reported with its line before
        // the game has run a single frame.
        for (const Json& effect : effects)
            if (!Driver::CheckEffect(effect, why)) {
                why = "do: " + why;
                return false;
            }
        frame.effects = std::move(effects);
    }
    if (frame.runs) next += frame.repeat;
    _frames.push_back(std::move(frame));
    return true;
}

// One object reads one recording: after a success _end stays set, and a second call would refuse
// the first line that is not blank or a comment.
bool Replayer::Read(std::istream& in, const std::string& name, std::string& error) {
    _file = name;
    std::string text;
    int number = 0;
    int64_t next = 1;
    bool head = false;
    const auto bad = [&](const std::string& why) {
        error = name + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (RequestParser::ReadLine(in, text)) {
        // Stops before the increment could overflow int. Blank and comment lines are counted as
        // well, so the number in a message matches the line in the file.
        if (number == std::numeric_limits<int>::max()) return bad("too many lines");
        ++number;
        if (RequestParser::IsBlank(text)) continue;
        if (!_end.is_null()) return bad("a line after the end state, which is the last");
        Json line;
        std::string why;
        if (!RequestParser::ParseValue(text, line, why)) return bad(why);
        if (!line.is_object()) return bad("not a JSON object");
        if (!head) {
            if (!ReadHead(line, why)) return bad(why);
            head = true;
        } else if (const Json* end = Member(line, "end")) {
            // Even an empty object ends the recording, because _end is then no longer null, and
            // that is what the checks above and below the loop look at.
            if (!end->is_object()) return bad("the end state is not an object");
            _end = *end;
        } else if (!ReadFrame(line, number, next, why)) {
            return bad(why);
        }
    }
    if (!head) {
        error = name + ": empty, not a recording";
        return false;
    }
    if (_end.is_null()) {
        error = name + ": no end state: the recording stops after line " + std::to_string(number) +
                ", so the run it recorded did not finish (or the file was cut short) and there is "
                "nothing to compare with";
        return false;
    }
    return true;
}

// Insists on an empty store since leftover keys could steer the game away from the recorded run.
// If a write fails, the keys written before it remain.
bool Replayer::RestoreStore(std::string& error) const {
    if (!PlayerPrefs::All().empty()) {
        error = "a replay needs an empty store, and " + PlayerPrefs::Path() +
                " holds keys; give a new folder with --data-dir, or none";
        return false;
    }
    for (const auto& [key, value] : _store)
        if (!PlayerPrefs::TrySetInt(key, value, error)) return false;
    return true;
}

// Replaces any digest there was, so folding starts afresh.
void Replayer::Begin() {
    _digest = std::make_unique<StateDigest>();
}

bool Replayer::Play(Engine& engine, Driver& driver, std::string& report) {
    detail::InputQueue& input = engine.core().input();
    input.SetScreenSize(_screen);
    int64_t frames = 0;
    for (const Frame& frame : _frames) {
        // Effects come before the line's screen size, input and ticks. The first one that fails
        // ends the replay, leaving the engine where it had got to.
        for (const Json& effect : frame.effects) {
            std::string why;
            if (!driver.Apply(effect, why)) {
                report = _file + ":" + std::to_string(frame.line) + ": the recorded " +
                         Driver::Dump(effect).substr(0, 200) + " failed: " + why;
                return false;
            }
        }
        if (!frame.runs) continue;
        if (frame.screen) input.SetScreenSize(*frame.screen);
        // Pushed once for the line, before its first tick, and not again for the repeats.
        for (const detail::InputEvent& event : frame.input)
            input.Push(event);
        for (int64_t i = 0; i < frame.repeat; ++i)
            engine.Tick(frame.dt);
        // Counts ticks, not lines: two lines with repeats of 1 and 5 make 6. The digest, in
        // contrast, folds once per line.
        frames += frame.repeat;
        if (_digest) _digest->Fold();
    }
    if (!_digest) Begin();
    const Json now = _digest->Take(engine, frames);
    // An empty text from Compare means that the two states agree.
    const std::string differs = StateDigest::Compare(_end, now);
    if (!differs.empty()) {
        report = "ended elsewhere than the recorded run: " + differs;
        return false;
    }
    report = std::to_string(frames) + " frames played; the same end state as recorded";
    return true;
}

} // namespace zg::driver
