#pragma once
// UMeng starts the analytics service once per process, at its first start, with
// the application key (a build setting) and the channel "Google", then switches
// the service's own logging off. Later instances, the scene loaded again or a
// second object, find IsInit set and do nothing. The game sends no events.

#include "engine/MonoBehaviour.h"

#include <string>

namespace zg {

class UMeng : public MonoBehaviour {
public:
    static inline bool IsInit = false;
    // A build setting.
    static const std::string AppKey;

    void Start() override;
};

} // namespace zg
