#pragma once
// Replayer plays a recording (see Recorder) back, headless: the program that
// runs it takes the seed, the scene, the language and the screen size from
// start(), restores the store into an empty one, calls Begin before the scene
// loads, then Play. Each frame gets its recorded real length, its input events
// and the driver's effects just before it, so the game runs the same frames on
// the same input and ends where the recorded run ended; Play then compares the
// end state with the recorded one and says what differs.
//
// A recording is read whole before anything plays; a line that is not JSON,
// a frame out of order or an input event that cannot be read is an error that
// names the file and the line.

#include "driver/Recorder.h"
#include "driver/RequestParser.h"
#include "driver/StateDigest.h"

#include "engine/Math.h"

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
    Replayer();
    ~Replayer();

    bool Load(const std::string& file, std::string& error);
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
    std::string _file;
    RecordingStart _start;
    Json _store;
    Vector2 _screen{540, 960};
    std::vector<std::pair<int, Json>> _frames; // with their line numbers
    Json _end;
    std::unique_ptr<StateDigest> _digest;
};

} // namespace zg::driver
