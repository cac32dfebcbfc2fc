// The game's own interface per frame when nothing changes: the home and the
// level HUDs from their scene files, each on its canvas, over a roster's worth
// of items (six rows of five labels), laid out, hit by a press or a release on
// the coin counter every frame and put on the draw list, headless. The HUDs'
// behaviours run as in the game, past the first start's notice.

#include "Scripts/GameComponents.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/internal/EngineCore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

Json Rect(float ax, float ay, float x, float y, float w, float h) {
    return {{"type", "RectTransform"},
            {"anchorMin", {ax, ay}},
            {"anchorMax", {ax, ay}},
            {"anchoredPosition", {x, y}},
            {"sizeDelta", {w, h}}};
}

// Six rows of five pills with a label each, in a scroll view, as the roster will be.
Json Roster() {
    const Json stretch = {
        {"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
    const char* labels[5] = {"温粗顿", "等级 12", "1.2K", "5K", "!"};
    Json rows = Json::array();
    for (int r = 0; r < 6; ++r) {
        Json items = Json::array();
        for (int k = 0; k < 5; ++k)
            items.push_back(
                {{"name", fmt::format("P{}", k)},
                 {"components",
                  {Rect(0, 0.5f, 100.f + 190.f * float(k), 0, 170, 120),
                   {{"type", "Image"}, {"sprite", k == 3 ? "UiButton" : "UiPill"}, {"imageType", "Sliced"}}}},
                 {"children",
                  {{{"name", "Text"},
                    {"components", {stretch, {{"type", "Text"}, {"text", labels[k]}, {"fontSize", 40}}}}}}}});
        rows.push_back(
            {{"name", fmt::format("Item{}", r)},
             {"components", {Rect(0.5f, 1, 0, -100.f - 170.f * float(r), 960, 160), {{"type", "Button"}}}},
             {"children", items}});
    }
    Json content = {{"name", "Content"},
                    {"components",
                     {{{"type", "RectTransform"},
                       {"anchorMin", {0, 1}},
                       {"anchorMax", {1, 1}},
                       {"pivot", {0.5, 1}},
                       {"sizeDelta", {0, 1100}}}}},
                    {"children", rows}};
    Json roster = {
        {"name", "Roster"},
        {"components",
         {Rect(0.5f, 0, 0, 900, 1000, 800),
          {{"type", "Image"}, {"sprite", "UiPanel"}, {"imageType", "Sliced"}},
          {{"type", "ScrollRect"}}}},
        {"children", {{{"name", "Viewport"}, {"components", {stretch}}, {"children", {content}}}}}};
    return {{"name", "RosterCanvas"},
            {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"sortingOrder", -1}}}},
            {"children", {roster}}};
}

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
        fs::copy_file(from / "project.json", _dir / "assets" / "project.json");
        Json scene = {{"objects",
                       {Roster(),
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
    zg::RegisterAllComponents();
    BenchData data;
    zg::Engine engine(zg::EngineConfig{data.assets(), 3});
    zg::HeadlessBackend backend(engine);
    std::string error;
    if (!engine.LoadSceneNow("Screens", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t items = 0;
    zg::detail::BackendHooks hooks;
    hooks.draw = [&items](const zg::detail::DrawList& list) { items = list.screen.size(); };
    engine.core().AttachBackend(std::move(hooks));
    backend.Step(10);
    // The home HUD's coin counter: under the pointer, but no control, so nothing changes.
    const zg::Vector2 coin{100, 935};
    bool down = false;
    for (auto _ : state) {
        if (down)
            backend.PointerUp();
        else
            backend.PointerDown(coin);
        down = !down;
        backend.Step();
    }
    state.counters["screenItems"] = static_cast<double>(items);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiFrameBothHuds)->Unit(benchmark::kMicrosecond);

} // namespace
