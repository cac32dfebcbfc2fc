#pragma once
// AdShow is one advert on screen as a provider follows it: the caller's close
// callback, which runs at most once, and the real time by which the advert must
// have closed. Past that time the provider gives up on it, says so in the log
// and closes it for the caller without a reward, so that a game paused for an
// advert always resumes, whatever the network sends or fails to send.
// An interstitial's callback takes no argument; it is held here as one that
// ignores its bool.

#include <functional>

namespace zg {

class AdShow {
public:
    // Longer than the longest advert a network shows.
    static constexpr double Timeout = 120;

    bool pending() const { return _pending; }
    void Begin(std::function<void(bool)> close, double now);
    bool Expired(double now) const { return _pending && now >= _deadline; }
    // Ends the show and hands back its callback (empty after the first time).
    std::function<void(bool)> Take();

private:
    std::function<void(bool)> _close;
    bool _pending = false;
    double _deadline = 0;
};

} // namespace zg
