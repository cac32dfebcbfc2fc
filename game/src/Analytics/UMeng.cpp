/*
 * Starts the analytics SDK once, with its logging off; IsInit makes later Start calls return at
 * once.
 */
#include "game/Analytics/UMeng.h"

#include "engine/Log.h"
#include "sdk/Analytics.h"

namespace zg {

const std::string UMeng::AppKey = ZG_ANALYTICS_KEY;

void UMeng::Start() {
    if (IsInit) return;
    IsInit = true;
    Debug::Log("UMeng");
    sdk::Analytics::Start(AppKey, "Google");
    sdk::Analytics::SetLogEnabled(false);
}

} // namespace zg
