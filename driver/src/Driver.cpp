/*
 * Turns one JSON request into one JSON reply while driving a running game. Handle parses a line
 * and Execute checks it against the command table, runs the matching handler and wraps its result
 * or its error together with the request's id. Handlers look at the game through SceneProbe, push
 * input events and advance the game through RunFrames, which keeps the log drained and remembers
 * once the game is closing. Handlers that change the game build a small effect object and pass it
 * to Effect, which applies it and then records it if a recorder is set. Apply takes the same path
 * without recording, so a stored effect can be carried out again.
 */
#include "driver/Driver.h"

#include "driver/GameLoop.h"
#include "driver/LogBook.h"
#include "driver/Recorder.h"

#include "Condition.h"
#include "SceneProbe.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/InputQueue.h"
#include "engine/internal/Reflection.h"
#include "engine/internal/SafeFile.h"
#include "engine/internal/UiWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <vector>

namespace zg::driver {

using detail::InputEvent;

namespace {

using Clock = std::chrono::steady_clock;

// The names the key argument takes, matched exactly and with case. KeyOf spells out the same four
// in its error text, so a key added here has to be added there too.
const std::pair<const char*, KeyCode> kKeys[] = {{"Escape", KeyCode::Escape},
                                                 {"Back", KeyCode::Back},
                                                 {"Return", KeyCode::Return},
                                                 {"Space", KeyCode::Space}};

// An argument that is missing or not a string comes out as an empty string, with no error.
// Handlers therefore check the types first: without that, {"path": 5} would be read as a request
// with no path.
SceneProbe::Subject SubjectOf(const Json& r) {
    SceneProbe::Subject s;
    const auto text = [&r](const char* name) {
        // contains has to come before the subscript: on a const Json, operator[] with a key that
        // is not there is undefined behaviour, not a null.
        return r.contains(name) && r[name].is_string() ? r[name].get<std::string>() : std::string();
    };
    s.path = text("path");
    s.component = text("component");
    s.field = text("field");
    return s;
}

// What the store takes: a 32-bit integer, read exactly (18446744073709551615 is not -1).
bool StoredInteger(const Json& v, int64_t& out) {
    // RequestParser::Integer is stricter than Args::Whole: 2.0 is refused here, while Whole would
    // take it as 2.
    return RequestParser::Integer(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                  out);
}

// The commands whose changes a recording keeps.
const char* const kEffects[] = {"set", "call", "prefs", "ads", "load"};

// How a stored value looks in a reply. JSON has no type for raw bytes, so a blob becomes an object
// with lower-case hex, two digits a byte: the bytes 0x0A 0xFF give {"blob": "0aff"}, which cannot
// be mistaken for a stored text.
Json Stored(const StoredValue& v) {
    switch (v.kind) {
    case StoredValue::Kind::Integer:
        return v.integer;
    case StoredValue::Kind::Real:
        return v.real;
    case StoredValue::Kind::Text:
        return v.bytes;
    case StoredValue::Kind::Blob: {
        std::string hex;
        // Where char is signed, a byte above 0x7F is negative; the cast makes it 128 to 255 before
        // it is formatted, so it takes exactly two digits.
        for (const char c : v.bytes)
            hex += fmt::format("{:02x}", static_cast<unsigned char>(c));
        return Json{{"blob", hex}};
    }
    case StoredValue::Kind::Null:
        return nullptr;
    }
    return nullptr;
}

} // namespace

// A request's arguments, read with the reasons a value does not fit.
class Driver::Args {
public:
    // Keeps a reference, not a copy, so the request must outlive the Args. Execute makes one just
    // for the length of the handler's call.
    explicit Args(const Json& request) : _r(request) {}
    const Json& request() const { return _r; }
    bool Has(const char* name) const { return _r.contains(name); }

    // A string argument; a missing one is an error only when required.
    bool Text(const char* name, std::string& out, std::string& error, bool required = true) const {
        // Returns true for a missing optional argument and leaves out as it was, so a caller that
        // must tell a missing argument from an empty string asks Has as well.
        if (!Has(name)) {
            if (required) error = std::string("needs ") + name;
            return !required;
        }
        if (!_r[name].is_string()) {
            error = std::string(name) + ": expected a string, got " + SceneProbe::Show(_r[name]);
            return false;
        }
        out = _r[name].get<std::string>();
        return true;
    }
    // A number from lo to hi; out keeps its value when the argument is missing.
    bool Number(const char* name, double& out, double lo, double hi, std::string& error) const {
        if (!Has(name)) return true;
        const Json& v = _r[name];
        // The range test is written as a negated "inside", not as two "outside" tests, so that a
        // NaN, for which both comparisons are false, is refused too.
        if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
            error =
                fmt::format("{}: expected a number from {} to {}, got {}", name, lo, hi, SceneProbe::Show(v));
            return false;
        }
        out = v.get<double>();
        return true;
    }
    // A whole number from lo to hi; out keeps its value when the argument is missing, which is how
    // callers set defaults. A float with no fraction counts as whole: 3.0 gives 3, 3.5 is refused.
    bool Whole(const char* name, int64_t& out, int64_t lo, int64_t hi, std::string& error) const {
        if (!Has(name)) return true;
        const Json& v = _r[name];
        bool ok = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                            std::floor(v.get<double>()) == v.get<double>());
        // The range is compared as doubles before anything is converted to int64_t. An unsigned
        // value such as 18446744073709551615 is thus seen as about 1.8e19 and refused, where
        // converting first would have turned it into -1.
        ok = ok && v.get<double>() >= static_cast<double>(lo) && v.get<double>() <= static_cast<double>(hi);
        if (!ok) {
            error = fmt::format("{}: expected a whole number from {} to {}, got {}", name, lo, hi,
                                SceneProbe::Show(v));
            return false;
        }
        out = v.is_number_integer() ? v.get<int64_t>() : static_cast<int64_t>(v.get<double>());
        return true;
    }

private:
    const Json& _r;
};

// One row of the command table: the name, the handler, and the argument names it accepts besides
// id and cmd. anyArgs turns the name check off, for a command whose arguments are judged
// elsewhere.
struct Driver::Command {
    const char* name;
    bool (Driver::*run)(const Args&, Json&, std::string&);
    std::vector<const char*> args;
    bool anyArgs = false;
};

// When RunUntil gives up. ReadLimits fills frames and real, and whichever is reached first ends
// the run; left at zero they would stop it after one frame. WaitUntil alone sets game, since Hold
// and Wait already have the game time in their own condition.
struct Driver::Limits {
    double game = 0; // game seconds; 0: no limit of its own
    int64_t frames = 0;
    double real = 0;
};

// Finds a command by its exact name, or null. The table is built once, on the first call, and
// never changes, so the returned pointer stays good for later use.
const Driver::Command* Driver::FindCommand(const std::string& name) {
    static const std::vector<Command> commands = [] {
        std::vector<const char*> condition;
        // Condition::Arguments ends with a null pointer, which stops this loop. Taking the names
        // from there keeps expect and wait_until in step with what Condition reads.
        for (const char* const* a = Condition::Arguments; *a; ++a)
            condition.push_back(*a);
        std::vector<const char*> waitUntil = condition;
        waitUntil.insert(waitUntil.end(), {"timeout", "frames", "real"});
        return std::vector<Command>{
            {"scene", &Driver::Scene, {}},
            {"load", &Driver::Load, {"name"}},
            {"tree", &Driver::Tree, {"path", "depth"}},
            {"get", &Driver::Get, {"path", "component", "field"}},
            {"set", &Driver::Set, {"path", "component", "field", "value"}},
            {"call", &Driver::Call, {"path", "component", "method", "args"}},
            {"text", &Driver::Text, {"path"}},
            {"tap", &Driver::Tap, {"path", "x", "y", "key", "pointer"}},
            {"press", &Driver::Press, {"path", "x", "y", "key", "pointer", "frames"}},
            {"move", &Driver::Move, {"path", "x", "y", "pointer", "frames"}},
            {"release", &Driver::Release, {"path", "x", "y", "key", "pointer", "frames"}},
            {"hold", &Driver::Hold, {"path", "x", "y", "pointer", "seconds", "frames", "real"}},
            {"step", &Driver::Step, {"frames"}},
            {"wait", &Driver::Wait, {"seconds", "frames", "real"}},
            {"wait_until", &Driver::WaitUntil, waitUntil},
            {"expect", &Driver::Expect, condition},
            {"log", &Driver::Log, {"from", "level"}},
            {"prefs", &Driver::Prefs, {"key", "value"}},
            {"ads", &Driver::Ads, {}, true},
            {"screenshot", &Driver::Screenshot, {"file"}},
            {"quit", &Driver::Quit, {}},
        };
    }();
    for (const Command& c : commands)
        if (name == c.name) return &c;
    return nullptr;
}

// The log is taken from _options, not from the options parameter, which has been moved from by
// then. A caller that passes a log shares it with the driver; otherwise the driver makes its own.
Driver::Driver(Engine& engine, GameLoop& loop, DriverOptions options)
    : _engine(engine), _loop(loop), _options(std::move(options)),
      _log(_options.log ? _options.log : std::make_shared<LogBook>()) {}

Driver::~Driver() = default;

// The shape of a failed reply: ok is false and error holds the reason, in place of the result that
// a successful reply carries. The id is passed back so that the asker can match reply and request;
// it is null when none could be read.
Json Driver::Refusal(const Json& id, const std::string& error) {
    Json reply = Json::object();
    reply["id"] = id;
    reply["ok"] = false;
    reply["error"] = error;
    return reply;
}

// An indent of -1 keeps the reply on one line, as a protocol of one object a line needs. Game
// texts may hold bytes that are not valid UTF-8, on which dump throws by default; with replace
// they become the replacement character.
std::string Driver::Dump(const Json& reply) {
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A line that does not parse is answered as well, with whatever id the parser could still read.
Json Driver::Handle(std::string_view line) {
    Json request, id;
    std::string error;
    if (!RequestParser::Parse(line, request, id, error)) return Refusal(id, error);
    return Execute(request, id);
}

// Checks the command's name and the names of its arguments without running anything. Values are
// left to the handlers, so {"cmd": "step", "frames": "x"} passes here and fails in Step, while
// {"cmd": "step", "frame": 1} is refused here and told that step takes frames.
bool Driver::Check(const Json& request, std::string& error) {
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
        error = "a request needs \"cmd\", the name of a command";
        return false;
    }
    const std::string name = request["cmd"].get<std::string>();
    const Command* command = FindCommand(name);
    if (!command) {
        error = "unknown command " + SceneProbe::Quoted(name);
        return false;
    }
    if (command->anyArgs) return true;
    for (auto it = request.begin(); it != request.end(); ++it) {
        const std::string& key = it.key();
        if (key == "id" || key == "cmd") continue;
        if (std::none_of(command->args.begin(), command->args.end(),
                         [&key](const char* a) { return key == a; })) {
            std::string takes;
            for (const char* a : command->args)
                takes += (takes.empty() ? "" : ", ") + std::string(a);
            error = name + ": unknown argument " + SceneProbe::Quoted(key) + " (it takes " +
                    (takes.empty() ? "none" : takes) + ")";
            return false;
        }
    }
    return true;
}

// Checks a change without making it. Beyond the names that Check covers, a prefs effect must carry
// both a key and a value: Check alone would let through {"cmd": "prefs"}, which is a valid request
// but only reads the store.
bool Driver::CheckEffect(const Json& effect, std::string& error) {
    const std::string shown = SceneProbe::Show(effect);
    if (!effect.is_object() || !effect.contains("cmd") || !effect["cmd"].is_string() ||
        std::none_of(std::begin(kEffects), std::end(kEffects),
                     [&effect](const char* name) { return effect["cmd"] == name; })) {
        error = "not a change the driver makes (set, call, prefs, ads or load): " + shown;
        return false;
    }
    if (!Check(effect, error)) return false;
    int64_t ignored = 0;
    if (effect["cmd"] == "prefs" && (!effect.contains("key") || !effect["key"].is_string() ||
                                     !effect.contains("value") || !StoredInteger(effect["value"], ignored))) {
        error = "a change of the store is a key and a 32-bit integer value: " + shown;
        return false;
    }
    return true;
}

// Runs one request from check to reply. Reasons given by a handler get the command's name in
// front, as in "step: the game is closing"; those from Check go out as they are.
Json Driver::Execute(const Json& request, const Json& id) {
    std::string error;
    if (!Check(request, error)) return Refusal(id, error);
    const std::string name = request["cmd"].get<std::string>();
    // Not null here, since Check has just found the same name.
    const Command* command = FindCommand(name);
    Json result;
    bool ok = false;
    try {
        ok = (this->*command->run)(Args(request), result, error);
    } catch (const std::exception& e) {
        // Nothing here should throw; if a value still makes the JSON library do
        // so, the asker hears of it and the game goes on.
        ok = false;
        error = std::string("could not be done: ") + e.what();
    }
    // Drained here as well as after each frame, because a command such as call can write to the
    // log without running a frame. It happens before the reply is built, on failure too, so a log
    // request that follows finds those lines.
    _log->Drain();
    if (!ok) return Refusal(id, name + ": " + error);
    Json reply = Json::object();
    reply["id"] = id;
    reply["ok"] = true;
    reply["result"] = std::move(result);
    return reply;
}

Json Driver::FrameResult() const {
    return Json{{"frame", Time::frameCount()}, {"time", Time::timeAsDouble()}};
}

// The one place that advances the game. Once a frame is refused, _quit stays set, so later
// commands that need a frame fail at once without calling the loop. With frames 0 nothing runs and
// the answer is true, even when the game is closing.
bool Driver::RunFrames(int64_t frames, std::string& error) {
    for (int64_t i = 0; i < frames; ++i) {
        if (_quit || !_loop.Frame()) {
            _quit = true;
            error = "the game is closing";
            return false;
        }
        _log->Drain();
    }
    return true;
}

// Derives the default limits from the game time asked for, then lets the request's own frames and
// real replace them. For 10 seconds that is 600 * 4 + 60 = 2460 frames and 30 + 40 = 70 real
// seconds; for 0 seconds, 60 frames and 30 real seconds. At 60 frames a second, the factor of 4
// covers a time scale down to about a quarter.
bool Driver::ReadLimits(const Args& a, double gameSeconds, Limits& limits, std::string& error) const {
    // Room for slow motion and fast screens; a paused game meets the frame limit first.
    limits.frames = static_cast<int64_t>(std::ceil(gameSeconds * 60.0)) * 4 + 60;
    limits.real = 30.0 + 4.0 * gameSeconds;
    return a.Whole("frames", limits.frames, 1, 100000000, error) &&
           a.Number("real", limits.real, 0.001, 1e6, error);
}

// Runs frames until done holds or a limit is reached. done is asked once before the first frame,
// so a condition that already holds costs no frame, and a wait of 0 seconds returns at once.
bool Driver::RunUntil(const std::function<bool()>& done, const Limits& limits, std::string& why) {
    const double start = Time::timeAsDouble();
    const Clock::time_point began = Clock::now();
    if (done()) return true;
    for (int64_t frames = 1;; ++frames) {
        if (!RunFrames(1, why)) return false;
        // Asked before the limits, so a condition that becomes true on the very last allowed frame
        // still succeeds.
        if (done()) return true;
        const double moved = Time::timeAsDouble() - start;
        const double real = std::chrono::duration<double>(Clock::now() - began).count();
        // Game time is a sum of frame lengths and may land a hair short of a round number; the
        // microsecond of slack keeps 9.9999999 from costing one more frame when the limit is 10.
        if (limits.game > 0 && moved >= limits.game - 1e-6) {
            why = fmt::format("timed out after {:g} game seconds ({} frames)", limits.game, frames);
            return false;
        }
        if (frames >= limits.frames || real >= limits.real) {
            why = fmt::format("gave up after {} frames and {:.1f} real seconds, in which {:.3f} game seconds "
                              "passed",
                              frames, real, moved);
            if (Time::timeScale <= 0)
                why += ": the time scale is 0, so game time stands still";
            else if (Time::timeScale < 1)
                why += fmt::format(" (the time scale is {:g})", Time::timeScale);
            return false;
        }
    }
}

// Finds the screen point a pointer command acts on, from either an object's path or explicit x and
// y. Mixing the two is refused rather than letting one win. x and y come as a pair, so giving just
// one of them is an error.
bool Driver::PointOf(const Args& a, float& x, float& y, std::string& error) const {
    if (a.Has("path")) {
        if (a.Has("x") || a.Has("y")) {
            error = "give a path or x and y, not both";
            return false;
        }
        std::string path;
        if (!a.Text("path", path, error)) return false;
        GameObject* obj = SceneProbe::Find(path, error);
        Vector2 at;
        if (!obj || !SceneProbe::ScreenPoint(*obj, at, error)) return false;
        x = at.x;
        y = at.y;
        return true;
    }
    if (!a.Has("x") || !a.Has("y")) {
        error = "needs a path, or x and y (screen pixels, origin bottom left)";
        return false;
    }
    double dx = 0, dy = 0;
    if (!a.Number("x", dx, -1e6, 1e6, error) || !a.Number("y", dy, -1e6, 1e6, error)) return false;
    x = static_cast<float>(dx);
    y = static_cast<float>(dy);
    return true;
}

namespace {

// A value that is not a string matches no name and ends in the same error as an unknown one.
bool KeyOf(const Json& v, KeyCode& key, std::string& error) {
    for (const auto& [name, code] : kKeys)
        if (v.is_string() && v.get<std::string>() == name) {
            key = code;
            return true;
        }
    error = "key: expected Escape, Back, Return or Space, got " + SceneProbe::Show(v);
    return false;
}

// Where a pointer command acted, as its reply says it.
Json PointerAt(float x, float y) {
    Json at = Json::array({x, y});
    SceneProbe::Tidy(at);
    return Json{{"at", at}};
}

} // namespace

bool Driver::Scene(const Args&, Json& result, std::string&) {
    result = Json{{"name", _engine.activeScene().name()},
                  {"time", Time::timeAsDouble()},
                  {"timeScale", Time::timeScale},
                  {"frame", Time::frameCount()},
                  {"objects", _engine.activeScene().objectCount()}};
    SceneProbe::Tidy(result["timeScale"]);
    return true;
}

// Loads a scene and runs the one frame that follows the request, so the reply can name the scene
// that is active afterwards. The name and the file are checked first, so a mistyped name is
// refused before anything is requested or recorded.
bool Driver::Load(const Args& a, Json& result, std::string& error) {
    std::string name;
    if (!a.Text("name", name, error)) return false;
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
            std::string::npos) {
        error = "a scene name is letters, digits, '_' and '-', not " + SceneProbe::Quoted(name);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path file =
        std::filesystem::path(_engine.config().assetsDir) / "scenes" / (name + ".json");
    if (!std::filesystem::exists(file, ec)) {
        error = "no scene " + SceneProbe::Quoted(name) + " in the assets";
        return false;
    }
    // Taken before the load, so that the check below can tell an error logged by this load from
    // the same text logged earlier.
    const int64_t mark = _log->mark();
    Json ignored;
    if (!Effect(Json{{"cmd", "load"}, {"name", name}}, ignored, error) || !RunFrames(1, error)) return false;
    const std::string& failed = _engine.lastLoadError();
    // Both tests are needed: lastLoadError gives the text, and the log shows whether it was
    // written since mark. A text with no log line after mark does not fail this load.
    if (!failed.empty() && _log->LoggedError(mark, failed)) {
        error = failed;
        return false;
    }
    result = FrameResult();
    result["name"] = _engine.activeScene().name();
    return true;
}

// Describes one object and what is below it, or the whole scene when no path is given. An empty
// path that was given is not the same as none: it goes to Find like any other path.
bool Driver::Tree(const Args& a, Json& result, std::string& error) {
    // -1 stands for "no depth given"; the smallest depth a request can pass is 0, so the two
    // cannot be confused.
    int64_t depth = -1;
    std::string path;
    if (!a.Whole("depth", depth, 0, 10000, error) || !a.Text("path", path, error, false)) return false;
    if (path.empty() && !a.Has("path")) {
        result = SceneProbe::SceneTree(static_cast<int>(depth));
        return true;
    }
    GameObject* obj = SceneProbe::Find(path, error);
    if (!obj) return false;
    result = SceneProbe::Tree(*obj, static_cast<int>(depth));
    return true;
}

bool Driver::Get(const Args& a, Json& result, std::string& error) {
    // The texts read here are thrown away; the calls are there for their type checks, since
    // SubjectOf would silently turn a wrong type into an empty string.
    std::string ignored;
    if (!a.Text("path", ignored, error, false) || !a.Text("component", ignored, error, false) ||
        !a.Text("field", ignored, error))
        return false;
    return SceneProbe::Read(SubjectOf(a.request()), result, error);
}

bool Driver::Set(const Args& a, Json& result, std::string& error) {
    std::string ignored;
    if (!a.Text("path", ignored, error, false) || !a.Text("component", ignored, error, false) ||
        !a.Text("field", ignored, error))
        return false;
    // The effect is rebuilt from the known arguments instead of copying the request, so the
    // asker's id stays out of a recording. A missing value is left out here and refused by
    // ApplyEffect with "needs value".
    Json effect = Json::object();
    effect["cmd"] = "set";
    for (const char* name : {"path", "component", "field", "value"})
        if (a.Has(name)) effect[name] = a.request()[name];
    return Effect(effect, result, error);
}

// Calls a method on a component, or a static one when there is no path. component and method are
// required either way; path is not.
bool Driver::Call(const Args& a, Json& result, std::string& error) {
    std::string ignored;
    if (!a.Text("path", ignored, error, false) || !a.Text("component", ignored, error) ||
        !a.Text("method", ignored, error))
        return false;
    if (a.Has("args") && !a.request()["args"].is_array()) {
        error =
            "args: expected an array of the method's arguments, got " + SceneProbe::Show(a.request()["args"]);
        return false;
    }
    Json effect = Json::object();
    effect["cmd"] = "call";
    for (const char* name : {"path", "component", "method"})
        if (a.Has(name)) effect[name] = a.request()[name];
    // Written even when the request has none, so a recorded call states its empty argument list.
    effect["args"] = a.Has("args") ? a.request()["args"] : Json::array();
    return Effect(effect, result, error);
}

bool Driver::Text(const Args& a, Json& result, std::string& error) {
    std::string path, text;
    if (!a.Text("path", path, error)) return false;
    GameObject* obj = SceneProbe::Find(path, error);
    if (!obj || !SceneProbe::TextOf(*obj, text, error)) return false;
    result = text;
    return true;
}

// A press and a release with a frame run after each, so the game sees the two in different frames.
// The pointer form also reports the object under the point.
bool Driver::Tap(const Args& a, Json& result, std::string& error) {
    detail::InputQueue& input = _engine.core().input();
    if (a.Has("key")) {
        // The same key argument is read for the press and for the release, so a bad name already
        // fails on the first PushKey, before any frame runs.
        if (!PushKey(a, true, error) || !RunFrames(1, error) || !PushKey(a, false, error)) return false;
        result = Json::object();
        return Settle(1, result, error);
    }
    float x = 0, y = 0;
    int64_t pointer = 0;
    if (!PointOf(a, x, y, error) || !a.Whole("pointer", pointer, 0, 9, error)) return false;
    // Looked up before the press, because the tap itself may move, hide or destroy what it hits.
    // The path is kept as text for the same reason; it is null when nothing is under the point.
    const GameObject* hit = _engine.core().ui().Raycast({x, y});
    const Json hitPath = hit ? Json(SceneProbe::PathOf(*hit)) : Json(nullptr);
    input.Push(InputEvent::Down({x, y}, static_cast<int32_t>(pointer)));
    if (!RunFrames(1, error)) return false;
    input.Push(InputEvent::Up({x, y}, static_cast<int32_t>(pointer)));
    if (!RunFrames(1, error)) return false;
    result = FrameResult();
    result.update(PointerAt(x, y));
    result["hit"] = hitPath;
    return true;
}

// Pushes a press and leaves the key or pointer down until a release. With frames 0 no frame runs,
// so several presses can be pushed one after another and all be waiting when the next frame
// starts.
bool Driver::Press(const Args& a, Json& result, std::string& error) {
    int64_t frames = 1, pointer = 0;
    if (!a.Whole("frames", frames, 0, 10000000, error) || !a.Whole("pointer", pointer, 0, 9, error))
        return false;
    if (a.Has("key")) {
        if (!PushKey(a, true, error)) return false;
        result = Json::object();
    } else {
        float x = 0, y = 0;
        if (!PointOf(a, x, y, error)) return false;
        _engine.core().input().Push(InputEvent::Down({x, y}, static_cast<int32_t>(pointer)));
        // Remembered so that a release without a point lets go here. Tap and Hold keep no entry,
        // since they push their own release.
        _pointers[static_cast<int32_t>(pointer)] = {x, y};
        result = PointerAt(x, y);
    }
    return Settle(frames, result, error);
}

// Moves a pointer whether or not it is down, and updates the remembered point, so a release after
// press and move ends a drag where the last move left it.
bool Driver::Move(const Args& a, Json& result, std::string& error) {
    int64_t frames = 1, pointer = 0;
    float x = 0, y = 0;
    if (!a.Whole("frames", frames, 0, 10000000, error) || !a.Whole("pointer", pointer, 0, 9, error) ||
        !PointOf(a, x, y, error))
        return false;
    _engine.core().input().Push(InputEvent::Move({x, y}, static_cast<int32_t>(pointer)));
    _pointers[static_cast<int32_t>(pointer)] = {x, y};
    result = PointerAt(x, y);
    return Settle(frames, result, error);
}

bool Driver::Release(const Args& a, Json& result, std::string& error) {
    int64_t frames = 1, pointer = 0;
    if (!a.Whole("frames", frames, 0, 10000000, error) || !a.Whole("pointer", pointer, 0, 9, error))
        return false;
    if (a.Has("key")) {
        if (!PushKey(a, false, error)) return false;
        result = Json::object();
    } else {
        const int32_t p = static_cast<int32_t>(pointer);
        // Where the pointer was last put, unless told.
        Vector2 at = _pointers.count(p) ? _pointers[p] : Input::mousePosition();
        if (a.Has("path") || a.Has("x") || a.Has("y")) {
            if (!PointOf(a, at.x, at.y, error)) return false;
        }
        _engine.core().input().Push(InputEvent::Up(at, p));
        // Forgotten once it is up, so that a later release of the same pointer does not reuse an
        // old point.
        _pointers.erase(p);
        result = PointerAt(at.x, at.y);
    }
    return Settle(frames, result, error);
}

// Callers must have seen that key is present: the subscript on the const request does not check. A
// bad name pushes nothing.
bool Driver::PushKey(const Args& a, bool down, std::string& error) {
    KeyCode key = KeyCode::None;
    if (!KeyOf(a.request()["key"], key, error)) return false;
    _engine.core().input().Push(InputEvent::Key(key, down));
    return true;
}

// Runs the frames and then merges frame and time into result, so {"at": [10, 20]} keeps its point
// and gains the two. Callers set result to an object first for that reason.
bool Driver::Settle(int64_t frames, Json& result, std::string& error) {
    if (!RunFrames(frames, error)) return false;
    result.update(FrameResult());
    return true;
}

bool Driver::Hold(const Args& a, Json& result, std::string& error) {
    float x = 0, y = 0;
    int64_t pointer = 0;
    // Stays -1 only when the argument is missing, since a request cannot pass less than 0. A hold
    // of 0 seconds is valid: the press lasts one frame, as in a tap.
    double seconds = -1;
    if (!a.Number("seconds", seconds, 0, 1e6, error) || !a.Whole("pointer", pointer, 0, 9, error))
        return false;
    if (seconds < 0) {
        error = "needs seconds (game seconds to hold for)";
        return false;
    }
    Limits limits;
    // Limits and point are both settled before the press is pushed, so a bad argument leaves no
    // pointer down.
    if (!ReadLimits(a, seconds, limits, error) || !PointOf(a, x, y, error)) return false;
    detail::InputQueue& input = _engine.core().input();
    const int32_t p = static_cast<int32_t>(pointer);
    const double start = Time::timeAsDouble();
    input.Push(InputEvent::Down({x, y}, p));
    std::string why;
    // The press takes a frame before any time counts, as a finger's does.
    const bool held = RunFrames(1, why) &&
                      RunUntil([&] { return Time::timeAsDouble() - start >= seconds - 1e-6; }, limits, why);
    // Let go whatever happened, so that no button stays down.
    input.Push(InputEvent::Up({x, y}, p));
    const bool released = RunFrames(1, error);
    // Tested before released, so that when the hold itself failed its reason is reported,
    // replacing any error that the release frame has just written.
    if (!held) {
        error = fmt::format("held for {:g} game seconds but {}", seconds, why);
        return false;
    }
    if (!released) return false;
    result = FrameResult();
    result.update(PointerAt(x, y));
    return true;
}

bool Driver::Step(const Args& a, Json& result, std::string& error) {
    int64_t frames = 1;
    if (!a.Whole("frames", frames, 0, 10000000, error) || !RunFrames(frames, error)) return false;
    result = FrameResult();
    return true;
}

// Waits for game time, not real time. frames and real are ceilings, not other ways to say how
// long: reaching one before the seconds have passed is a failure. A wait of 1.5 seconds may take
// up to 90 * 4 + 60 = 420 frames and 36 real seconds by default.
bool Driver::Wait(const Args& a, Json& result, std::string& error) {
    double seconds = -1;
    if (!a.Number("seconds", seconds, 0, 1e6, error)) return false;
    if (seconds < 0) {
        error = "needs seconds (game seconds to wait)";
        return false;
    }
    Limits limits;
    if (!ReadLimits(a, seconds, limits, error)) return false;
    const double start = Time::timeAsDouble();
    std::string why;
    if (!RunUntil([&] { return Time::timeAsDouble() - start >= seconds - 1e-6; }, limits, why)) {
        error = fmt::format("waited for {:g} game seconds but {}", seconds, why);
        return false;
    }
    result = FrameResult();
    return true;
}

bool Driver::WaitUntil(const Args& a, Json& result, std::string& error) {
    Condition condition;
    double timeout = 10;
    Limits limits;
    // timeout is read before ReadLimits because the default frame and real limits are worked out
    // from it.
    if (!condition.Parse(a.request(), error) || !a.Number("timeout", timeout, 0.001, 1e6, error) ||
        !ReadLimits(a, timeout, limits, error))
        return false;
    limits.game = timeout;
    std::string found, why;
    // Each check overwrites found, so on a timeout the message shows what was there at the last
    // one.
    if (!RunUntil([&] { return condition.Holds(found); }, limits, why)) {
        error = "expected " + condition.expected() + "; found " + found + ", " + why;
        return false;
    }
    result = FrameResult();
    return true;
}

// Checks the condition once, against the game as it stands, and runs no frame. An event pushed
// with frames 0 has therefore not been played yet.
bool Driver::Expect(const Args& a, Json& result, std::string& error) {
    Condition condition;
    if (!condition.Parse(a.request(), error)) return false;
    std::string found;
    if (!condition.Holds(found)) {
        error = "expected " + condition.expected() + "; found " + found;
        return false;
    }
    result = true;
    return true;
}

bool Driver::Log(const Args& a, Json& result, std::string& error) {
    int64_t from = 0;
    std::string level;
    // The product is worked out in 64 bits because of the int64_t factor; as a plain int it would
    // overflow.
    if (!a.Whole("from", from, 0, std::numeric_limits<int32_t>::max() * int64_t{1024}, error) ||
        !a.Text("level", level, error, false))
        return false;
    // Left empty when no level is given. A level of "" was given, and is refused like any other
    // unknown name.
    std::optional<LogLevel> least;
    if (level == "info")
        least = LogLevel::Info;
    else if (level == "warning")
        least = LogLevel::Warning;
    else if (level == "error")
        least = LogLevel::Error;
    else if (a.Has("level")) {
        error = "level: expected info, warning or error, got " + SceneProbe::Quoted(level);
        return false;
    }
    result = _log->Since(from, least);
    return true;
}

// Three requests in one: no key lists the whole store, a key alone reads one value, and a key with
// a value writes it. Only the write goes through Effect, so reads never reach a recording.
bool Driver::Prefs(const Args& a, Json& result, std::string& error) {
    std::string key;
    if (!a.Text("key", key, error, false)) return false;
    if (!PlayerPrefs::IsOpen()) {
        error = "no store is open";
        return false;
    }
    if (!a.Has("key")) {
        if (a.Has("value")) {
            error = "value needs a key";
            return false;
        }
        result = Json::object();
        for (const auto& [k, v] : PlayerPrefs::All())
            result[k] = Stored(v);
        return true;
    }
    if (key.empty()) {
        error = "the key must not be empty";
        return false;
    }
    if (!a.Has("value")) {
        const std::optional<StoredValue> v = PlayerPrefs::Find(key);
        if (!v) {
            error = "no key " + SceneProbe::Quoted(key);
            return false;
        }
        result = Stored(*v);
        return true;
    }
    const Json& value = a.request()["value"];
    int64_t ignored = 0;
    // ApplyEffect makes this check again, because Apply hands it effects that did not pass through
    // here.
    if (!StoredInteger(value, ignored)) {
        error = "value: expected a 32-bit integer, got " + SceneProbe::Show(value) + "; nothing was changed";
        return false;
    }
    return Effect(Json{{"cmd", "prefs"}, {"key", key}, {"value", value}}, result, error);
}

// Passes the request on whole except for its id, which belongs to the asker and not to the change.
// Check lets any argument name through for this command, so judging them is up to the options' ads
// function.
bool Driver::Ads(const Args& a, Json& result, std::string& error) {
    Json effect = a.request();
    effect.erase("id");
    return Effect(effect, result, error);
}

bool Driver::Screenshot(const Args& a, Json& result, std::string& error) {
    std::string file;
    if (!a.Text("file", file, error)) return false;
    // A plain name in the run's one folder for the driver's files: whoever
    // sends requests reaches neither the store, nor the log, nor anything
    // outside that folder.
    std::string why;
    if (!detail::SafeFile::PlainName(file, why)) {
        error = "file " + SceneProbe::Show(Json(file)) + ": " + why + "; it goes into the driver's folder";
        return false;
    }
    std::vector<uint8_t> png;
    int width = 0, height = 0;
    if (!_loop.Picture(png, width, height, error)) return false;
    if (_options.files.empty()) {
        error = "this run gives the driver no folder to write files in";
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!detail::SafeFile::WriteInFolder(_options.files, file, bytes, 0644, error)) return false;
    result = Json{{"file", file},
                  {"path", (std::filesystem::path(_options.files) / file).string()},
                  {"width", width},
                  {"height", height}};
    return true;
}

// Only sets the flag, so quit itself still gets a successful reply; from then on RunFrames refuses
// to run a frame.
bool Driver::Quit(const Args&, Json& result, std::string&) {
    _quit = true;
    result = FrameResult();
    return true;
}

// The order matters: the effect is recorded only after it was applied, so a change that was
// refused does not end up in the recording.
bool Driver::Effect(const Json& effect, Json& result, std::string& error) {
    if (!ApplyEffect(effect, result, error)) return false;
    if (_recorder) _recorder->Effect(effect);
    return true;
}

// Applies an effect without recording it and drops its result; success or the reason is all the
// caller gets.
bool Driver::Apply(const Json& effect, std::string& error) {
    Json ignored;
    return ApplyEffect(effect, ignored, error);
}

// Carries out one effect, whether it comes from a request or through Apply. It has a branch for
// each name in kEffects, and the two must stay in step: a name found only there would pass
// CheckEffect and fail here.
bool Driver::ApplyEffect(const Json& effect, Json& result, std::string& error) {
    // A missing or non-string cmd becomes an empty string, matches no branch and ends in the
    // refusal at the bottom.
    const std::string cmd =
        effect.contains("cmd") && effect["cmd"].is_string() ? effect["cmd"].get<std::string>() : "";
    const SceneProbe::Subject subject = SubjectOf(effect);
    if (cmd == "set") {
        if (!effect.contains("value")) {
            error = "needs value";
            return false;
        }
        return SceneProbe::Write(subject, effect["value"], result, error);
    }
    if (cmd == "call") {
        const std::string method = effect.contains("method") && effect["method"].is_string()
                                       ? effect["method"].get<std::string>()
                                       : "";
        const Json args = effect.contains("args") ? effect["args"] : Json::array();
        bool ok = false;
        // Without a path there is no object to search, so component names the class whose static
        // method is called.
        if (subject.path.empty()) {
            ok = Reflection::CallStatic(subject.component, method, args, result, error);
        } else {
            GameObject* obj = SceneProbe::Find(subject.path, error);
            // When the object or the component is not found, c is null, the call is skipped and
            // the lookup's own error is what the caller sees.
            Component* c = obj ? SceneProbe::ComponentOf(*obj, subject.component, error) : nullptr;
            ok = c && Reflection::Call(*c, method, args, result, error);
        }
        if (ok) SceneProbe::Tidy(result);
        return ok;
    }
    if (cmd == "prefs") {
        int64_t value = 0;
        if (!effect.contains("key") || !effect["key"].is_string() || !effect.contains("value")) {
            error = "needs a key and an integer value";
            return false;
        }
        if (!StoredInteger(effect["value"], value)) {
            error = "value: expected a 32-bit integer, got " + SceneProbe::Show(effect["value"]);
            return false;
        }
        // The cast loses nothing, since StoredInteger has already held the value to the 32-bit
        // range.
        if (!PlayerPrefs::TrySetInt(effect["key"].get<std::string>(), static_cast<int32_t>(value), error))
            return false;
        result = value;
        return true;
    }
    if (cmd == "ads") {
        if (!_options.ads) {
            error = "this game has no simulated ad networks to set";
            return false;
        }
        return _options.ads(effect, result, error);
    }
    if (cmd == "load") {
        if (!effect.contains("name") || !effect["name"].is_string()) {
            error = "needs name";
            return false;
        }
        // This only asks for the load and runs no frame: Load runs one itself after its effect,
        // and a caller of Apply has to run its own.
        _engine.RequestSceneLoad(effect["name"].get<std::string>());
        return true;
    }
    error = "not an effect: " + SceneProbe::Show(effect);
    return false;
}

} // namespace zg::driver
