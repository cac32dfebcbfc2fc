// The user interface's cost per frame when nothing changes: two HUDs and a
// soldier roster of six rows of five labels, about 60 texts and 60 images,
// laid out, hit by a press or a release every frame and put on the draw list,
// headless. The window's text pictures are the backend's and are not here.

#include "UiFrameLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Rect(float ax, float ay, float x, float y, float w, float h) {
    std::ostringstream s;
    s << R"({"type": "RectTransform", "anchorMin": [)" << ax << ", " << ay << R"(], "anchorMax": [)" << ax
      << ", " << ay << R"(], "anchoredPosition": [)" << x << ", " << y << R"(], "sizeDelta": [)" << w << ", "
      << h << "]}";
    return s.str();
}

const char* Stretch =
    R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";

// An image holding a label, as most of a HUD is.
void Widget(std::ostringstream& s, char name, int index, const std::string& rect, const char* sprite,
            const char* text, bool button) {
    s << R"({"name": ")" << name << index << R"(", "components": [)" << rect
      << R"(, {"type": "Image", "sprite": ")" << sprite << R"(", "imageType": "Sliced"})"
      << (button ? R"(, {"type": "Button"})" : "") << R"(], "children": [{"name": "Text", "components": [)"
      << Stretch << R"(, {"type": "Text", "text": ")" << text
      << R"(", "fontSize": 40, "shadowColor": [0, 0, 0, 0.5]}]}]})";
}

void Hud(std::ostringstream& s, const char* name, float y) {
    s << R"({"name": ")" << name << R"(", "components": [)" << Stretch << R"(], "children": [)";
    for (int i = 0; i < 15; ++i) {
        if (i) s << ", ";
        Widget(s, 'W', i, Rect(0.5f, 1, -420.f + 120.f * float(i % 8), y - 140.f * float(i / 8), 110, 120),
               i % 3 ? "UiPanel" : "UiButton", i % 2 ? "第3关" : "12.8K", i % 3 == 0);
    }
    s << "]}";
}

void Roster(std::ostringstream& s) {
    s << R"({"name": "Roster", "components": [)" << Rect(0.5f, 0, 0, 900, 1000, 800)
      << R"(, {"type": "Image", "sprite": "UiPanel", "imageType": "Sliced"}, {"type": "ScrollRect"}],
           "children": [{"name": "Viewport", "components": [)"
      << Stretch << R"(], "children": [{"name": "Content", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
           "sizeDelta": [0, 1100]}], "children": [)";
    const char* labels[5] = {"温粗顿", "等级 12", "1.2K", "5K", "!"};
    for (int r = 0; r < 6; ++r) {
        s << (r ? ", " : "") << R"({"name": "Item)" << r << R"(", "components": [)"
          << Rect(0.5f, 1, 0, -100.f - 170.f * float(r), 960, 160)
          << R"(, {"type": "Button"}], "children": [)";
        for (int k = 0; k < 5; ++k) {
            if (k) s << ", ";
            Widget(s, 'P', k, Rect(0, 0.5f, 100.f + 190.f * float(k), 0, 170, 120),
                   k == 3 ? "UiButton" : "UiPill", labels[k], k == 3);
        }
        s << "]}";
    }
    s << "]}]}]}";
}

// A scene folder of its own: the project, the interface's sprites and the screen.
class BenchAssets {
public:
    BenchAssets() {
        std::string dir = (fs::temp_directory_path() / "zguard-uibench-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        _dir = dir;
        const fs::path from = ZG_ASSETS_DIR;
        fs::create_directories(_dir / "sprites");
        fs::create_directories(_dir / "scenes");
        fs::copy_file(from / "project.json", _dir / "project.json");
        for (const char* s : {"UiPanel", "UiButton", "UiPill"})
            for (const char* ext : {".png", ".json"})
                fs::copy_file(from / "sprites" / (std::string(s) + ext),
                              _dir / "sprites" / (std::string(s) + ext));
        std::ostringstream s;
        s << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)";
        Hud(s, "Top", -100);
        s << ", ";
        Hud(s, "Bottom", -1500);
        s << ", ";
        Roster(s);
        s << R"(]}, {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})";
        std::ofstream(_dir / "scenes" / "Screen.json") << s.str();
    }
    ~BenchAssets() { fs::remove_all(_dir); }
    std::string dir() const { return _dir.string(); }

private:
    fs::path _dir;
};

void BM_UiFrame(benchmark::State& state) {
    BenchAssets assets;
    // A press on a panel of the top HUD, then its release: a hit test a frame, nothing that changes.
    zg::bench::PressAndReleaseEveryFrame(state, assets.dir(), "Screen", 2, zg::Vector2{120, 910});
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

} // namespace
