#pragma once
// AdsConfig is how the simulated ad networks behave: how often a load fills, by
// network and kind; how long a load takes; whether the placement network can run
// on this device; what the viewer does with an advert that is shown; and the
// network-side settings a real network keeps in its dashboard (reward, the
// default and the rewarded placements). Settings such as
// "fill=1,latency=0.3,viewer=watch" or "none" change it item by item, left to
// right; a bad item changes nothing and says why in one line.
// Adverts stay shorter than the game's 120-second wait for a close.

#include "sdk/AdKind.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zg::sdk {

enum class ViewerAction {
    Watch,  // to the end: a rewarded advert earns its reward
    Leave,  // closes it after leaveAfter seconds
    Fail,   // the advert cannot be shown
    Never,  // opens it and never closes it
    Player, // the player decides, in the on-screen overlay (watched to the end without one)
};

struct AdsConfig {
    // fill[network][kind]: the chance, 0 to 1, that a load finds an advert.
    double fill[2][2] = {{1, 1}, {1, 1}};
    double latency = 0.5;
    bool placementSupported = true;
    ViewerAction viewer = ViewerAction::Watch;
    double length = 5;
    double leaveAfter = 2;
    // When an on-screen viewer offers its close button.
    double closableAfter = 3;
    // The seed of the networks' fill draws; the app gives the run's seed.
    uint32_t seed = 0;

    double rewardAmount = 1;
    std::string rewardType = "coins";
    std::string defaultPlacement = "Interstitial_Android";
    std::vector<std::string> rewardedPlacements = {"Rewarded_Android"};

    static constexpr double MaxLength = 90;

    // Headless: fill=1,latency=0.5,viewer=watch with 5-second adverts.
    static AdsConfig Headless();
    // The window: every advert fills after about a second and the player decides.
    static AdsConfig Window();

    double Fill(AdNetwork network, AdKind kind) const {
        return fill[static_cast<int>(network)][static_cast<int>(kind)];
    }
    // Applies settings over this config; false with the reason in error, and this unchanged.
    bool Apply(const std::string& settings, std::string& error);
    // Whether settings would apply; false with the reason.
    static bool Check(const std::string& settings, std::string& error);
    // The items settings are made of, for --help.
    static const char* ItemsHelp();
};

} // namespace zg::sdk
