// The game's own interface per frame when nothing changes: the home and the
// level HUDs from their scene files, each on its canvas (the home one with its
// soldier roster and reward buttons), laid out, hit by a press or a release on
// the coin counter every frame and put on the draw list, headless. The HUDs'
// behaviours run as in the game, past the first start's notice.

#include "UiFrameLoop.h"
#include "engine/PlayerPrefs.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The interface of a scene file, renamed, with its references to itself following.
Json CanvasOf(const fs::path& scene, const std::string& name) {
    const Json file = Json::parse(std::ifstream(scene));
    for (const Json& o : file["objects"]) {
        if (o["name"] != "Canvas") continue;
        const std::string text = o.dump();
        std::string out;
        size_t from = 0;
        for (size_t at = text.find("\"Canvas/"); at != std::string::npos; at = text.find("\"Canvas/", from)) {
            out.append(text, from, at + 1 - from);
            out += name;
            from = at + 7; // past the quote and "Canvas"
        }
        out.append(text, from);
        Json renamed = Json::parse(out);
        renamed["name"] = name;
        return renamed;
    }
    return Json::object();
}

// A folder of its own: the project, the sprites and the screen; a store past the notice.
class BenchData {
public:
    BenchData() {
        std::string dir = (fs::temp_directory_path() / "zguard-screensbench-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        _dir = dir;
        const fs::path from = ZG_ASSETS_DIR;
        fs::create_directories(_dir / "assets" / "scenes");
        fs::copy(from / "sprites", _dir / "assets" / "sprites");
        // The HUD both canvases place.
        fs::create_directories(_dir / "assets" / "prefabs");
        fs::copy_file(from / "prefabs" / "GameUI.json", _dir / "assets" / "prefabs" / "GameUI.json");
        fs::copy_file(from / "project.json", _dir / "assets" / "project.json");
        Json scene = {{"objects",
                       {// The home roster's soldiers stand on the field; a bare node stands in for them.
                        {{"name", "Soldiers"}},
                        CanvasOf(from / "scenes" / "GameMission.json", "MissionCanvas"),
                        CanvasOf(from / "scenes" / "GameGuard.json", "Canvas"),
                        {{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}}}}};
        std::ofstream(_dir / "assets" / "scenes" / "Screens.json") << scene.dump();
        if (!zg::PlayerPrefs::Open((_dir / "data").string())) std::abort();
        zg::PlayerPrefs::SetInt("PrivacyPolicy", 1);
        zg::PlayerPrefs::SetInt("0Coin", 12850);
    }
    ~BenchData() {
        zg::PlayerPrefs::Close();
        fs::remove_all(_dir);
    }
    std::string assets() const { return (_dir / "assets").string(); }

private:
    fs::path _dir;
};

void BM_UiFrameBothHuds(benchmark::State& state) {
    BenchData data;
    // The home HUD's coin counter: under the pointer, but no control, so nothing changes.
    zg::bench::PressAndReleaseEveryFrame(state, data.assets(), "Screens", 10, zg::Vector2{100, 935});
}
BENCHMARK(BM_UiFrameBothHuds)->Unit(benchmark::kMicrosecond);

} // namespace
