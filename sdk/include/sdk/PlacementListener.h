#pragma once
// PlacementListener hears the placement network. Every call comes on the
// network's thread (see PlacementNetwork), never in the game's own code: a
// listener only hands it on to the main thread.

#include <string>

namespace zg::sdk {

enum class ShowResult { Failed, Skipped, Finished };

class PlacementListener {
public:
    virtual ~PlacementListener() = default;
    virtual void OnReady(const std::string& placementId) = 0;
    virtual void OnError(const std::string& message) = 0;
    virtual void OnStart(const std::string& placementId) = 0;
    virtual void OnFinish(const std::string& placementId, ShowResult result) = 0;
};

} // namespace zg::sdk
