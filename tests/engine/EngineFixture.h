/*
 * Collects engine callbacks in one process-wide list so that tests can compare whole call
 * sequences as text. SetUp registers the component types and empties the list but leaves the
 * engine to StartEngine, so that a test can write scene files into its assets first. After
 * StartEngine, Load and the backend's steps make the callbacks happen, and Take hands over what
 * they wrote and leaves the list empty.
 */
#pragma once
// A small world for engine tests: test-owned assets, a fresh engine and a
// headless backend, plus a behaviour that writes each callback it receives into
// one shared journal.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Reflect.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zg::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public MonoBehaviour {
public:
    // Still "?" during Awake and OnEnable when AddComponent runs on an active object, because the
    // caller can set it only afterwards. A label from a scene file is already there in Awake.
    std::string label = "?";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineComponents(ComponentRegistry::Instance());
        ComponentRegistry::Instance().Add<Recorder>("Recorder").Field("label", &Recorder::label);
        Journal().clear();
    }
    void StartEngine() {
        engine = std::make_unique<Engine>(EngineConfig{assets.Dir(), 1});
        backend = std::make_unique<HeadlessBackend>(*engine);
    }
    void TearDown() override {
        // The backend was built on a reference to the engine, so it has to go first.
        backend.reset();
        engine.reset();
    }
    // Journal entries since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> j;
        j.swap(Journal());
        return j;
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(scene, error)) << error;
    }

    TestAssets assets;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessBackend> backend;
};

} // namespace zg::test
