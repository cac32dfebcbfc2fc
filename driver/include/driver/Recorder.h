#pragma once
// Recorder writes a recording of a run that a replay can play back headless to
// the same end: one JSON object a line. The first line holds what the run
// started from: the seed, the ad networks' setting, the scene, the device
// language, the screen size and every integer in the store. Then a line for
// each frame that had something in it: its number (the first frame after the
// recording began is 1), its real length, the screen size when it changed, the
// input events the frame took in (pointers and keys, in order), and the
// effects the driver made just before it (set, call, prefs set, ads, load); a
// run of frames with nothing but the same length is one line with "repeat".
// The last line is the end state (see StateDigest). A recording made in a
// window replays headless: the frames keep their real lengths.
//
// The adverts' events will be recorded with the frame at which each was
// released, once the dispatcher says when; until then a replay relies on the
// networks being driven by the same seed and the same real time.

#include "driver/RequestParser.h"
#include "driver/StateDigest.h"

#include "engine/Math.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace zg {
class Engine;
}

namespace zg::driver {

struct RecordingStart {
    uint32_t seed = 0;
    std::string ads;   // the --ads setting, empty for the defaults
    std::string scene; // the scene the run starts in
    int language = 10; // the device language, in the platform's numbering
};

class Recorder {
public:
    static constexpr int Version = 1;

    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Before the first scene loads: writes the first line, with the store as it
    // is now, and starts watching the log for the end state.
    bool Open(const std::string& file, const RecordingStart& start, std::string& error);
    bool isOpen() const { return _out.is_open(); }
    // After every frame, with the real seconds it was given.
    void AfterFrame(Engine& engine, float realDelta);
    // A change made between frames; it goes with the next frame.
    void Effect(const Json& effect);
    // Writes the end state and closes the file; false when it could not be written.
    bool Close(Engine& engine, std::string& error);

private:
    void Flush();

    std::ofstream _out;
    std::string _file;
    std::unique_ptr<StateDigest> _digest;
    int64_t _frame = 0;
    Json _effects = Json::array();
    Vector2 _screen{0, 0};
    // A run of quiet frames of one length, not yet written.
    int64_t _quietFirst = 0, _quietCount = 0;
    float _quietDelta = 0;
};

} // namespace zg::driver
