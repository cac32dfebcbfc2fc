/*
 * Records each analytics start as one JSON line appended to analytics.jsonl in the simulation's
 * data dir. With no data dir set, Start returns before it writes or logs anything.
 */
#include "sdk/Analytics.h"

#include "engine/Log.h"
#include "sdk/Simulation.h"
#include "sdk/WallClock.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace zg::sdk {
namespace {

bool g_log = false;

} // namespace

void Analytics::Start(const std::string& appKey, const std::string& channel) {
    const std::string& dir = Simulation::DataDir();
    if (dir.empty()) return;
    // The ordered type keeps the keys as inserted: time, key, channel.
    nlohmann::ordered_json line;
    line["time"] = WallClock::Text(WallClock::Now());
    line["key"] = appKey;
    line["channel"] = channel;
    const std::filesystem::path path = std::filesystem::path(dir) / "analytics.jsonl";
    std::ofstream out(path, std::ios::app);
    // Text that is not UTF-8 is replaced rather than thrown about.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    // A stream that failed to open stays failed through the write, so this one test also catches a
    // missing directory.
    if (!out) {
        Debug::LogWarning("analytics: cannot write {0}", path.string());
        return;
    }
    if (g_log) Debug::Log("analytics: started on channel {0}", channel);
}

void Analytics::SetLogEnabled(bool on) {
    g_log = on;
}

} // namespace zg::sdk
