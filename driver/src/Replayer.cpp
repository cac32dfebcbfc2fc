/*
 * Loads a recording, checks it, and plays it against the engine to see whether it ends in the same
 * state. Load reads and validates the whole file first, so Play can take the lines as they are.
 * RestoreStore puts back the stored keys the run began with, Begin starts the digest, and Play
 * applies effects, screen size and input before ticking each recorded frame. The digest taken at
 * the end is then compared with the recorded one.
 */
#include "driver/Replayer.h"

#include "driver/Driver.h"

#include "RecordedInput.h"

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/InputQueue.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

namespace zg::driver {
namespace {

// Sides from 1 to 65536 are taken; out is left alone on failure.
bool Screen(const Json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    const double w = v[0].get<double>(), h = v[1].get<double>();
    if (!(w >= 1 && w <= 65536 && h >= 1 && h <= 65536)) return false;
    out = Vector2{static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// A frame may last from 0 to 3600 seconds.
bool Delta(const Json& v, float& out) {
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 3600)) return false;
    out = static_cast<float>(v.get<double>());
    return true;
}

} // namespace

Replayer::Replayer() = default;
Replayer::~Replayer() = default;

bool Replayer::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the recording " + file;
        return false;
    }
    _file = file;
    std::string text;
    int number = 0;
    // The frame number the next line must carry, starting from 1.
    int64_t next = 1;
    bool head = false;
    // Builds a message as file:line: reason. It returns false so that callers can return its
    // result directly; blank lines count in the number too.
    const auto bad = [&](const std::string& why) {
        error = file + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, text)) {
        ++number;
        if (RequestParser::IsBlank(text)) continue;
        Json line;
        try {
            line = Json::parse(text);
        } catch (const Json::exception&) {
            return bad("not JSON");
        }
        if (!line.is_object()) return bad("not a JSON object");
        // The first line that is not blank must be the head, and its checks run once.
        if (!head) {
            if (!line.contains("recording") || line["recording"] != "zguard")
                return bad("not a zguard recording (its first line names none)");
            if (!line.contains("version") || line["version"] != Recorder::Version)
                return bad("a recording of another version; this game reads version " +
                           std::to_string(Recorder::Version));
            // A missing seed becomes a null value, which fails the number test below like any
            // other wrong type.
            const Json& seed = line.contains("seed") ? line["seed"] : Json();
            if (!seed.is_number_unsigned() || seed.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
                return bad("the seed is not a whole number from 0 to 4294967295");
            _start.seed = static_cast<uint32_t>(seed.get<uint64_t>());
            if (!line.contains("scene") || !line["scene"].is_string()) return bad("no scene");
            _start.scene = line["scene"].get<std::string>();
            // Optional: without it, or with another type, _start.ads keeps the value it had.
            if (line.contains("ads") && line["ads"].is_string()) _start.ads = line["ads"].get<std::string>();
            if (!line.contains("language") || !line["language"].is_number_integer())
                return bad("no language");
            _start.language = static_cast<int>(line["language"].get<int64_t>());
            if (!line.contains("screen") || !Screen(line["screen"], _screen)) return bad("no screen size");
            _store = line.contains("store") ? line["store"] : Json::object();
            if (!_store.is_object()) return bad("the store is not an object");
            // RestoreStore casts these to int32_t, so the range is settled here.
            for (auto it = _store.begin(); it != _store.end(); ++it)
                if (!it.value().is_number_integer() || it.value().get<int64_t>() < INT32_MIN ||
                    it.value().get<int64_t>() > INT32_MAX)
                    return bad("the store's " + it.key() + " is not a 32-bit integer");
            head = true;
            continue;
        }
        // Whatever follows the end line is not read. A file without one still loads, and _end
        // stays as it was.
        if (line.contains("end")) {
            _end = line["end"];
            break;
        }
        // Lines must follow on without gaps. After frame 5 with repeat 5 the next line has to say
        // 10, so a lost or doubled line is noticed.
        if (!line.contains("frame") || !line["frame"].is_number_integer() ||
            line["frame"].get<int64_t>() != next)
            return bad("expected frame " + std::to_string(next));
        int64_t repeat = 1;
        if (line.contains("repeat")) {
            if (!line["repeat"].is_number_integer() || line["repeat"].get<int64_t>() < 1)
                return bad("bad repeat");
            repeat = line["repeat"].get<int64_t>();
        }
        float dt = 0;
        if (line.contains("dt") && !Delta(line["dt"], dt))
            return bad("dt is not a frame's length in seconds");
        Vector2 screen;
        if (line.contains("screen") && !Screen(line["screen"], screen)) return bad("bad screen size");
        if (line.contains("input")) {
            if (!line["input"].is_array()) return bad("input is not a list");
            // The events are read only to check them and then thrown away; Play reads them again
            // from the stored line.
            for (const Json& e : line["input"]) {
                detail::InputEvent event;
                std::string why;
                if (!RecordedInput::Read(e, event, why)) return bad(why);
            }
        }
        if (line.contains("do") && !line["do"].is_array()) return bad("do is not a list");
        // Effects after the last frame come without a length.
        if (line.contains("dt")) next += repeat;
        // The line number is kept with the line, so that Play can name it when an effect fails.
        _frames.emplace_back(number, std::move(line));
    }
    if (!head) {
        error = file + ": empty, not a recording";
        return false;
    }
    return true;
}

bool Replayer::RestoreStore(std::string& error) const {
    // Keys already there could change how the run goes, so nothing is restored over them.
    if (!PlayerPrefs::All().empty()) {
        error = "a replay needs an empty store, and " + PlayerPrefs::Path() +
                " holds keys; give a new folder with --data-dir, or none";
        return false;
    }
    // Stops at the first key that cannot be set; those set before it stay.
    for (auto it = _store.begin(); it != _store.end(); ++it)
        if (!PlayerPrefs::TrySetInt(it.key(), static_cast<int32_t>(it.value().get<int64_t>()), error))
            return false;
    return true;
}

// Comes before Play, which folds into the digest only if there is one.
void Replayer::Begin() {
    _digest = std::make_unique<StateDigest>();
}

// Returns false when an effect fails or the end state differs; report is filled in either way.
bool Replayer::Play(Engine& engine, Driver& driver, std::string& report) {
    detail::InputQueue& input = engine.core().input();
    input.SetScreenSize(_screen);
    int64_t frames = 0;
    for (const auto& [number, line] : _frames) {
        // Effects go in before the tick, as they were made before the recorded frame was written.
        if (line.contains("do"))
            for (const Json& effect : line["do"]) {
                std::string why;
                if (!driver.Apply(effect, why)) {
                    report = _file + ":" + std::to_string(number) + ": the recorded " +
                             Driver::Dump(effect).substr(0, 200) + " failed: " + why;
                    return false;
                }
            }
        // A line with no dt holds only effects made after the last frame, so no frame is run for
        // it.
        if (!line.contains("dt")) continue;
        Vector2 screen;
        // The size stays in force for later lines, which name one only when it changes.
        if (line.contains("screen") && Screen(line["screen"], screen)) input.SetScreenSize(screen);
        if (line.contains("input"))
            for (const Json& e : line["input"]) {
                detail::InputEvent event;
                std::string ignored;
                // The result needs no message, since Load has refused lines with events that do
                // not read.
                if (RecordedInput::Read(e, event, ignored)) input.Push(event);
            }
        float dt = 0;
        Delta(line["dt"], dt);
        // Input is pushed once, ahead of the first tick. A line with frame 5 and repeat 5 ticks
        // five times with the same dt and adds 5 to frames.
        const int64_t repeat = line.contains("repeat") ? line["repeat"].get<int64_t>() : 1;
        for (int64_t i = 0; i < repeat; ++i)
            engine.Tick(dt);
        frames += repeat;
        if (_digest) _digest->Fold();
    }
    if (!_digest) Begin();
    const Json now = _digest->Take(engine, frames);
    // Without a recorded end this counts as success, and the report says that nothing was
    // compared.
    if (_end.is_null()) {
        report = std::to_string(frames) + " frames played; the recording has no end state (its run did not "
                                          "finish), so there is nothing to compare";
        return true;
    }
    // An empty string means that no difference was found.
    const std::string differs = StateDigest::Compare(_end, now);
    if (!differs.empty()) {
        report = "ended elsewhere than the recorded run: " + differs;
        return false;
    }
    report = std::to_string(frames) + " frames played; the same end state as recorded";
    return true;
}

} // namespace zg::driver
