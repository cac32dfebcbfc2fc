/*
 * Writes a run to a text file, one JSON object a line: a head with the starting state, then the
 * frames, then the end state. AfterFrame is called once a frame and Effect in between, for changes
 * that go with the next frame written. Frames where nothing happened are gathered and written as
 * one line by Flush, which therefore has to run before any other line goes out.
 */
#include "driver/Recorder.h"

#include "driver/Driver.h"

#include "RecordedInput.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/InputQueue.h"

#include <cerrno>
#include <cstring>

namespace zg::driver {

Recorder::Recorder() = default;
Recorder::~Recorder() = default;

bool Recorder::Open(const std::string& file, const RecordingStart& start, std::string& error) {
    _out.open(file, std::ios::out | std::ios::trunc);
    if (!_out) {
        error = "cannot write the recording " + file + ": " + std::strerror(errno);
        return false;
    }
    _file = file;
    _digest = std::make_unique<StateDigest>();
    // The head gives this size; later lines name a size only when it changes.
    _screen = Input::screenSize();
    Json head = Json::object();
    head["recording"] = "zguard";
    head["version"] = Version;
    head["seed"] = start.seed;
    head["ads"] = start.ads;
    head["scene"] = start.scene;
    head["language"] = start.language;
    head["screen"] = Json::array({_screen.x, _screen.y});
    head["store"] = StateDigest::Store();
    _out << Driver::Dump(head) << "\n";
    return true;
}

// Quiet frames 5 to 9 become one line with frame 5 and repeat 5; a single one has no repeat.
void Recorder::Flush() {
    if (_quietCount == 0) return;
    Json line = Json{{"frame", _quietFirst}, {"dt", _quietDelta}};
    if (_quietCount > 1) line["repeat"] = _quietCount;
    _out << Driver::Dump(line) << "\n";
    _quietCount = 0;
}

void Recorder::AfterFrame(Engine& engine, float realDelta) {
    if (!isOpen()) return;
    ++_frame;
    _digest->Fold();
    const std::vector<detail::InputEvent>& events = engine.core().input().frameEvents();
    const Vector2 screen = Input::screenSize();
    if (events.empty() && screen == _screen && _effects.empty()) {
        // Only frames of exactly equal length are joined, so the replay can tick each with the
        // recorded dt.
        if (_quietCount > 0 && realDelta == _quietDelta) {
            ++_quietCount;
            return;
        }
        Flush();
        _quietFirst = _frame;
        _quietCount = 1;
        _quietDelta = realDelta;
        return;
    }
    Flush();
    Json line = Json{{"frame", _frame}, {"dt", realDelta}};
    if (screen != _screen) line["screen"] = Json::array({screen.x, screen.y});
    _screen = screen;
    if (!events.empty()) {
        Json input = Json::array();
        for (const detail::InputEvent& e : events)
            input.push_back(RecordedInput::Write(e));
        line["input"] = std::move(input);
    }
    if (!_effects.empty()) line["do"] = std::move(_effects);
    // The move left _effects unspecified, so it is made an empty list again.
    _effects = Json::array();
    _out << Driver::Dump(line) << "\n";
}

void Recorder::Effect(const Json& effect) {
    if (isOpen()) _effects.push_back(effect);
}

bool Recorder::Close(Engine& engine, std::string& error) {
    if (!isOpen()) return true;
    Flush();
    // Changes made after the last frame still count for the end.
    if (!_effects.empty()) _out << Driver::Dump(Json{{"frame", _frame + 1}, {"do", _effects}}) << "\n";
    _effects = Json::array();
    _out << Driver::Dump(Json{{"end", _digest->Take(engine, _frame)}}) << "\n";
    // Buffered text is written out here, so a full disk may show only now; the stream is tested
    // after the close.
    _out.close();
    if (!_out) {
        error = "cannot write the recording " + _file;
        return false;
    }
    return true;
}

} // namespace zg::driver
