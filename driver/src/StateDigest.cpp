/*
 * Sums up the game's state as JSON and tells how two such summaries differ. Take first folds the
 * captured log into a running count and hash, then adds scene figures, the clock and the stored
 * integers. Compare needs no engine and works on any two summaries.
 */
#include "driver/StateDigest.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <fmt/format.h>

namespace zg::driver {

// Each line adds its level, a space, its text and a newline, so a changed level or a moved line
// break changes the hash too. Clearing the capture at the end keeps a line from being counted
// twice.
void StateDigest::Fold() {
    for (const LogCapture::Line& line : _capture.Lines()) {
        const std::string text = std::to_string(static_cast<int>(line.level)) + " " + line.text + "\n";
        for (const char c : text) {
            // Without the unsigned cast, a byte above 127 could be sign-extended and flip the
            // upper bits of the hash.
            _hash ^= static_cast<unsigned char>(c);
            _hash *= 1099511628211ull;
        }
        ++_lines;
    }
    _capture.Clear();
}

Json StateDigest::Store() {
    Json store = Json::object();
    for (const auto& [key, value] : PlayerPrefs::All())
        if (std::optional<int32_t> i = value.AsInt()) store[key] = *i;
    return store;
}

Json StateDigest::Take(Engine& engine, int64_t frames) {
    Fold();
    Json state = Json::object();
    state["frames"] = frames;
    state["scene"] = engine.activeScene().name();
    state["time"] = Time::timeAsDouble();
    state["objects"] = engine.activeScene().objectCount();
    state["kept"] = engine.persistentScene().objectCount();
    state["store"] = Store();
    state["log"] = Json{{"lines", _lines}, {"hash", fmt::format("{:016x}", _hash)}};
    return state;
}

// An empty result means no difference. Otherwise the current value comes first, as in "frames:
// 120, recorded 100", with entries joined by "; ".
std::string StateDigest::Compare(const Json& recorded, const Json& now) {
    std::string out;
    const auto differ = [&out](const std::string& what, const Json& was, const Json& is) {
        const auto show = [](const Json& v) {
            return v.is_null() ? std::string("none") : v.dump(-1, ' ', false, Json::error_handler_t::replace);
        };
        out += (out.empty() ? "" : "; ") + what + ": " + show(is) + ", recorded " + show(was);
    };
    for (const char* part : {"frames", "scene", "time", "objects", "kept"}) {
        // A missing part counts as null, so one missing on both sides is no difference. Values,
        // time included, are compared exactly, without tolerance.
        const Json was = recorded.contains(part) ? recorded[part] : Json();
        const Json is = now.contains(part) ? now[part] : Json();
        if (was != is) differ(part, was, is);
    }
    const Json none = Json::object();
    const Json& storeWas = recorded.contains("store") ? recorded["store"] : none;
    const Json& storeIs = now.contains("store") ? now["store"] : none;
    // This pass finds changed and removed keys, the next only added ones, so no key is reported
    // twice.
    for (auto it = storeWas.begin(); it != storeWas.end(); ++it)
        if (!storeIs.contains(it.key()) || storeIs[it.key()] != it.value())
            differ("store." + it.key(), it.value(), storeIs.contains(it.key()) ? storeIs[it.key()] : Json());
    for (auto it = storeIs.begin(); it != storeIs.end(); ++it)
        if (!storeWas.contains(it.key())) differ("store." + it.key(), Json(), it.value());
    const Json logWas = recorded.contains("log") ? recorded["log"] : Json();
    const Json logIs = now.contains("log") ? now["log"] : Json();
    if (logWas != logIs) differ("log", logWas, logIs);
    return out;
}

} // namespace zg::driver
