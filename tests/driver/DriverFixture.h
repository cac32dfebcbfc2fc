/*
 * Gives each test a fresh engine, headless frame loop and driver, already running a small scene.
 * SetUp registers the probe's type and writes the scene files before it loads the scene that needs
 * them; the driver comes last, built on the engine and the loop, and TearDown takes them down in
 * reverse. A test sends a request line through Ask or Result, then checks the reply or the probe's
 * own fields. The time scale and the probe's static total outlive a test, so SetUp puts both back.
 */
#pragma once
// A small world for the driver's tests: a scene with a button over a label, a
// cover that can hide them, a 3D sign straight ahead of the camera, and a probe
// behaviour with fields, methods and statics of every kind the driver shows;
// an engine run headless, and a driver over it.

#include "driver/Driver.h"
#include "driver/GameLoop.h"

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace zg::test {

class DriveProbe : public MonoBehaviour {
public:
    float speed = 1.5f;
    // JSON has no number for NaN, so this field holds a float that the driver cannot show as an
    // ordinary number.
    float pause = std::numeric_limits<float>::quiet_NaN();
    int32_t clicks = 0;
    // Not registered in SetUp, so tests read it through Probe(). It counts updates, not presses: a
    // button held over three updates adds 3.
    int32_t heldFrames = 0;
    std::string label = "probe";
    Vector3 aim{1, 2, 3};
    Ref<GameObject> late;
    static inline int32_t Total = 7;

    void Start() override {
        // ShowLate uses late unchecked, so nothing is scheduled when the scene names no object. At
        // 1/60 s a frame, the delay is about 30 frames.
        if (late) Invoke(&DriveProbe::ShowLate, 0.5f);
    }
    void Update() override {
        if (Input::GetMouseButton(0)) ++heldFrames;
    }
    void Click() { ++clicks; }
    // Returns the new total, not the amount added: with clicks at 2, Add(3) returns 5.
    int32_t Add(int32_t n) { return clicks += n; }
    void Shout(std::string text) { Debug::LogWarning("shout {0}", text); }
    static int32_t Twice(int32_t n) { return 2 * n; }

private:
    void ShowLate() { late->SetActive(true); }
};

// The frames of the driver's commands: 1/60 s each, headless.
class TestLoop final : public driver::GameLoop {
public:
    explicit TestLoop(Engine& engine) : backend(engine) {}
    bool Frame() override {
        if (closing) return false;
        backend.Step();
        ++frames;
        return true;
    }
    bool Picture(std::vector<uint8_t>&, int&, int&, std::string& error) override {
        error = "a headless run draws nothing";
        return false;
    }
    HeadlessBackend backend;
    int64_t frames = 0;
    bool closing = false;
};

// Label's centre is 400 above Button's and their half heights are 50 and 100, so they never
// overlap. Cover has the full anchors and no extra size, so once active it fills the canvas, and
// as the last child it lies over both. Behind has a negative z, on the other side of the camera
// from Sign.
inline const char* const kDriveScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Sign", "position": [0, 0, 10], "components": [{"type": "TextMesh", "text": "3D"}]},
  {"name": "Behind", "position": [0, 0, -5]},
  {"name": "Late", "active": false},
  {"name": "Probe", "position": [1, 2, 3], "components": [{"type": "DriveProbe", "late": "Late"}],
   "children": [{"name": "A"}, {"name": "B"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400],
       "sizeDelta": [600, 100]}, {"type": "Text", "text": "Hello"}]},
    {"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Probe", "method": "DriveProbe.Click"}]}]},
    {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
       "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
]})";

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry& r = ComponentRegistry::Instance();
        RegisterEngineComponents(r);
        r.Add<DriveProbe>("DriveProbe")
            .Field("speed", &DriveProbe::speed)
            .Field("pause", &DriveProbe::pause)
            .Field("clicks", &DriveProbe::clicks)
            .Field("label", &DriveProbe::label)
            .Field("aim", &DriveProbe::aim)
            .Field("late", &DriveProbe::late)
            .Method("Click", &DriveProbe::Click)
            .Method("Add", &DriveProbe::Add)
            .Method("Shout", &DriveProbe::Shout)
            .StaticField("Total", &DriveProbe::Total)
            .StaticMethod("Twice", &DriveProbe::Twice);
        assets.Write("scenes/Drive.json", kDriveScene);
        assets.Write("scenes/Other.json", R"({"objects": [{"name": "Only"}]})");
        assets.Write("scenes/Broken.json",
                     R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        Time::timeScale = 1.f;
        DriveProbe::Total = 7;
        engine = std::make_unique<Engine>(EngineConfig{assets.Dir(), 1});
        loop = std::make_unique<TestLoop>(*engine);
        std::string error;
        // A failed load leaves SetUp here, before a driver exists; the test body is then skipped,
        // and TearDown's resets do nothing on the empty pointer.
        ASSERT_TRUE(engine->LoadSceneNow("Drive", error)) << error;
        driver = std::make_unique<driver::Driver>(*engine, *loop);
    }
    void TearDown() override {
        driver.reset();
        loop.reset();
        engine.reset();
        Time::timeScale = 1.f;
    }
    driver::Json Ask(const std::string& line) { return driver->Handle(line); }
    // The result of a request that must succeed.
    driver::Json Result(const std::string& line) {
        const driver::Json reply = Ask(line);
        EXPECT_TRUE(reply["ok"].get<bool>()) << line << " -> " << reply.dump();
        return reply.contains("result") ? reply["result"] : driver::Json();
    }
    // Searches the root objects only, and throws once a scene without a Probe, such as Other, has
    // replaced this one. The reference lasts no longer than the scene's probe.
    DriveProbe& Probe() {
        for (GameObject* o : engine->activeScene().GetRootGameObjects())
            if (o->name == "Probe") return *o->GetComponent<DriveProbe>();
        throw std::runtime_error("no probe");
    }

    ScopedStore store;
    TestAssets assets;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<TestLoop> loop;
    std::unique_ptr<driver::Driver> driver;
};

} // namespace zg::test
