#pragma once
// VoiceLimiter decides whether one more short sound may start. A squad of
// hundreds firing together would otherwise start hundreds of voices a frame:
// the sum would clip and the mixer's cost would grow with the crowd. So a clip
// sounds at most voicesPerClip times at once and starts at most once every
// minGap seconds, and a voice starts only while the peaks of everything that
// sounds (music included) still add up to less than full scale, which keeps
// the mix from clipping whatever plays together.

#include <map>

namespace zg {

class VoiceLimiter {
public:
    struct Limits {
        int voicesPerClip = 4;
        double minGap = 0.045;
        float headroom = 0.95f;
    };

    VoiceLimiter() = default;
    explicit VoiceLimiter(Limits limits) : _limits(limits) {}

    // clip identifies the sound; peak is its loudest sample times its volume
    // (0..1); playingOfClip how many voices of it sound now; playingPeaks the
    // summed peaks of every voice that sounds now. Admitting records the start.
    bool Admit(const void* clip, float peak, int playingOfClip, float playingPeaks, double now);
    // Whether the clip's gap has passed: the cheap test a device makes before
    // counting its voices, since in a crowd most starts fail it.
    bool Due(const void* clip, double now) const;

    const Limits& limits() const { return _limits; }

private:
    Limits _limits;
    std::map<const void*, double> _lastStart;
};

} // namespace zg
