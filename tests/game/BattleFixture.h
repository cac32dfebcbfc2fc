#pragma once
// A small battle world for the game's tests: a fresh store, the test's own
// assets folder (project settings and the health bar sprites copied from the
// real one), an engine with every component registered, a headless backend, and
// a journal of spawns: a ShotLog on a template notes each activation of a copy.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Prefab.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/Scripts/Game/Common/BattlePool.h"
#include "game/Scripts/GameComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zg::test {

struct Spawned {
    std::string label;
    double time;
    Ref<GameObject> object;
};

inline std::vector<Spawned>& SpawnJournal() {
    static std::vector<Spawned> journal;
    return journal;
}

class ShotLog : public MonoBehaviour {
public:
    std::string label = "?";
    void OnEnable() override { SpawnJournal().push_back({label, Time::timeAsDouble(), &gameObject()}); }
};

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        ComponentRegistry::Instance().Add<ShotLog>("ShotLog").Field("label", &ShotLog::label);
        SpawnJournal().clear();
        for (const char* sprite : {"sprites/HpBarFill.png", "sprites/HpBarBack.png"}) {
            std::filesystem::path to = std::filesystem::path(assets.Dir()) / sprite;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(std::filesystem::path(AssetsDir()) / sprite, to);
        }
    }
    void TearDown() override {
        backend.reset();
        engine.reset();
    }
    // An engine on the test's assets with an empty scene, or the named one.
    void StartEngine(const std::string& scene = "", uint32_t seed = 7) {
        engine = std::make_unique<Engine>(EngineConfig{assets.Dir(), seed});
        backend = std::make_unique<HeadlessBackend>(*engine);
        if (scene.empty()) {
            engine->NewScene("Test");
            return;
        }
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(scene, error)) << error;
    }
    const Prefab* PrefabNamed(const std::string& name) {
        std::string error;
        const Prefab* p = engine->assets().LoadPrefab(name, error);
        EXPECT_NE(p, nullptr) << error;
        return p;
    }
    GameObject* Find(const std::string& path) {
        size_t slash = path.find('/');
        std::string head = path.substr(0, slash);
        for (GameObject* root : engine->activeScene().GetRootGameObjects()) {
            if (root->name != head) continue;
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    std::vector<Spawned> Spawns(const std::string& label) const {
        std::vector<Spawned> out;
        for (const Spawned& s : SpawnJournal())
            if (s.label == label) out.push_back(s);
        return out;
    }
    // Frames until the game clock reaches t (at 60 frames per second).
    void RunUntil(double t) {
        while (Time::timeAsDouble() < t - 1e-9)
            backend->Step();
    }

    ScopedStore store;
    TestAssets assets;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessBackend> backend;
};

} // namespace zg::test
