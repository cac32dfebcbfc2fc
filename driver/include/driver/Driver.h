#pragma once
// Driver is the automation driver's command set: it finds objects by path,
// presses and taps through the engine's one input queue exactly as a finger
// would, reads and changes fields by the names the scene files use (through the
// run-time reflection), waits for conditions, and reports what it finds. Scripts
// and the socket both hand it requests; it answers every one with a reply
// {"id": ..., "ok": true, "result": ...} or {"id": ..., "ok": false, "error":
// "..."} whose error names what was asked. It never throws and never stops the
// game: a bad request is an error reply.
//
// Rules it keeps:
//  - main thread only, between frames; a command that needs game time runs
//    frames through the GameLoop, so game time moves only when a command says
//    so (step, wait, wait_until, hold, and the frame each input command takes);
//  - every wait has three limits, game seconds, frames and real seconds, so a
//    paused game fails the wait, saying the time scale is 0, instead of hanging;
//  - what changes the game other than input (set, call, prefs set, ads, load)
//    is an effect: it is told to the Recorder, when there is one, and Apply
//    repeats it during a replay without running frames;
//  - float values that are not numbers travel as the strings "NaN",
//    "Infinity" and "-Infinity".

#include "driver/RequestParser.h"

#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zg {
class Engine;
}

namespace zg::driver {

class GameLoop;
class LogBook;
class Recorder;

struct DriverOptions {
    // The simulated ad networks' behaviour, set by the `ads` command: the app
    // wires it to them; left empty, `ads` answers that there are none.
    std::function<bool(const Json& request, Json& result, std::string& error)> ads;
    // The one folder `screenshot` writes into, by plain names; empty: none.
    std::string files;
    // What `log` reads. The app starts it before the first scene loads, so the
    // lines written while it was made are there too; left empty, the driver
    // keeps the lines from its own start.
    std::shared_ptr<LogBook> log;
};

class Driver {
public:
    Driver(Engine& engine, GameLoop& loop, DriverOptions options = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // One request as the transports get it: a line, without its newline.
    Json Handle(std::string_view line);
    Json Execute(const Json& request, const Json& id = nullptr);
    // Whether a request names a command and only arguments it takes; the
    // values are checked when it runs. Scripts are checked so before they start.
    static bool Check(const Json& request, std::string& error);
    // Whether a recorded change is one Apply can repeat: its command, its
    // arguments, and for the store a 32-bit value. A replay checks them all
    // before it plays; what they name is only found as they run.
    static bool CheckEffect(const Json& effect, std::string& error);
    // The reply to a line a transport refused before reading it.
    static Json Refusal(const Json& id, const std::string& error);
    // One line of JSON, whatever the text inside holds.
    static std::string Dump(const Json& reply);

    // Repeats an effect told to the Recorder, without running a frame.
    bool Apply(const Json& effect, std::string& error);
    void SetRecorder(Recorder* recorder) { _recorder = recorder; }

    // After `quit`, or once the game is closing.
    bool quitRequested() const { return _quit; }

private:
    class Args;
    struct Command;
    struct Limits;
    static const Command* FindCommand(const std::string& name);

    bool Scene(const Args& a, Json& result, std::string& error);
    bool Load(const Args& a, Json& result, std::string& error);
    bool Tree(const Args& a, Json& result, std::string& error);
    bool Get(const Args& a, Json& result, std::string& error);
    bool Set(const Args& a, Json& result, std::string& error);
    bool Call(const Args& a, Json& result, std::string& error);
    bool Text(const Args& a, Json& result, std::string& error);
    bool Tap(const Args& a, Json& result, std::string& error);
    bool Press(const Args& a, Json& result, std::string& error);
    bool Move(const Args& a, Json& result, std::string& error);
    bool Release(const Args& a, Json& result, std::string& error);
    bool Hold(const Args& a, Json& result, std::string& error);
    bool Step(const Args& a, Json& result, std::string& error);
    bool Wait(const Args& a, Json& result, std::string& error);
    bool WaitUntil(const Args& a, Json& result, std::string& error);
    bool Expect(const Args& a, Json& result, std::string& error);
    bool Log(const Args& a, Json& result, std::string& error);
    bool Prefs(const Args& a, Json& result, std::string& error);
    bool Ads(const Args& a, Json& result, std::string& error);
    bool Screenshot(const Args& a, Json& result, std::string& error);
    bool Quit(const Args& a, Json& result, std::string& error);

    // An effect made now: applied, then told to the recorder.
    bool Effect(const Json& effect, Json& result, std::string& error);
    bool ApplyEffect(const Json& effect, Json& result, std::string& error);

    bool RunFrames(int64_t frames, std::string& error);
    // The request's "key" pressed (down) or let go, for the next frame.
    bool PushKey(const Args& a, bool down, std::string& error);
    // Runs the frames, then adds the state after them to result.
    bool Settle(int64_t frames, Json& result, std::string& error);
    // Frames until done() holds, within the limits; why says which limit ended it.
    bool RunUntil(const std::function<bool()>& done, const Limits& limits, std::string& why);
    bool ReadLimits(const Args& a, double gameSeconds, Limits& limits, std::string& error) const;
    // Where a pointer goes: x and y, or the screen point of the object at path.
    bool PointOf(const Args& a, float& x, float& y, std::string& error) const;
    Json FrameResult() const;

    Engine& _engine;
    GameLoop& _loop;
    DriverOptions _options;
    std::shared_ptr<LogBook> _log;
    Recorder* _recorder = nullptr;
    std::map<int32_t, Vector2> _pointers; // where each pointer was last put down or moved
    bool _quit = false;
};

} // namespace zg::driver
