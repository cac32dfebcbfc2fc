#include "VoiceLimiter.h"

namespace zg {

bool VoiceLimiter::Due(const void* clip, double now) const {
    auto it = _lastStart.find(clip);
    // A clock that went back (a test's, a device's restart) does not hold the clip forever.
    return it == _lastStart.end() || now - it->second >= _limits.minGap || now < it->second;
}

bool VoiceLimiter::Admit(const void* clip, float peak, int playingOfClip, float playingPeaks, double now) {
    if (!Due(clip, now)) return false;
    if (playingOfClip >= _limits.voicesPerClip) return false;
    if (playingPeaks + peak > _limits.headroom) return false;
    _lastStart[clip] = now;
    return true;
}

} // namespace zg
