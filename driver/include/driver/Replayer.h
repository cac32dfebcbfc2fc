#pragma once
// Replayer plays a recording (see Recorder) back, headless: the program that
// runs it takes the seed, the ad networks' setting, the scene, the language and
// the screen size from start(), restores the store into an empty one, calls
// Begin before the scene loads, then Play. Each frame gets its recorded real
// length, its input events and the driver's effects just before it, so the
// game runs the same frames on the same input and ends where the recorded run
// ended; Play then compares the end state with the recorded one and says what
// differs.
//
// A recording is read whole, and checked whole, before anything plays: any
// bytes are refused with the file, the line and the reason, never a crash.
// Each line is read as a driver request is (at most RequestParser::MaxLine
// bytes, MaxDepth levels, no key twice in an object); numbers are exact
// (a 32-bit stored value, a frame count of at most MaxFrames); every input
// event and recorded change must be one the game can take; and a recording
// without its end line is refused, since a run that did not finish has
// nothing to compare with.

#include "driver/Recorder.h"
#include "driver/RequestParser.h"
#include "driver/StateDigest.h"

#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zg {
class Engine;
}

namespace zg::driver {

class Driver;

class Replayer {
public:
    // Whether a recorded ads setting is one that --ads takes; false with the
    // reason. The driver knows nothing of the ad networks, so the program says.
    using SettingsCheck = std::function<bool(const std::string& settings, std::string& why)>;
    // Frames a recording may hold: a 32-bit count, more than a year at 60 a second.
    static constexpr int64_t MaxFrames = INT32_MAX;

    explicit Replayer(SettingsCheck checkAds = {});
    ~Replayer();

    bool Load(const std::string& file, std::string& error);
    // The same from a stream; name stands for the file in messages.
    bool Read(std::istream& in, const std::string& name, std::string& error);
    const RecordingStart& start() const { return _start; }
    Vector2 screen() const { return _screen; }
    // Writes the recorded store into the open store, which must hold no keys.
    bool RestoreStore(std::string& error) const;
    // Before the first scene loads: the log counts from here, as it did when recording.
    void Begin();
    // Plays every frame. False with the reason when an effect fails or the run
    // ends elsewhere than the recorded one; report sums up what happened.
    bool Play(Engine& engine, Driver& driver, std::string& report);

private:
    struct Frame;
    bool ReadHead(const Json& line, std::string& why);
    bool ReadFrame(Json& line, int number, int64_t& next, std::string& why);

    SettingsCheck _checkAds;
    std::string _file;
    RecordingStart _start;
    std::vector<std::pair<std::string, int32_t>> _store;
    Vector2 _screen{540, 960};
    std::vector<Frame> _frames;
    Json _end;
    std::unique_ptr<StateDigest> _digest;
};

} // namespace zg::driver
