// Screen effects and animation sounds, without a renderer: the image effect's
// material, keywords and properties are checked through a recording blit, and
// sounds through the AudioSource's play count.

#include "game/Effects/BrightnessSaturationAndContrast.h"
#include "game/Effects/sound.h"
#include "game/Effects/soundResources.h"
#include "game/Scripts/GameComponents.h"

#include "backends/headless/HeadlessBackend.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/internal/EngineCore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zg {
namespace {

// Gives each test a fresh engine with an empty scene and a headless backend. Tests that need their
// own sounds or scenes call Start again with another assets directory, which discards the first
// engine and everything created in it.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        Start(test::AssetsDir());
    }
    void Start(const std::string& assetsDir) {
        // The backend holds a reference to the engine, so it goes first. The old engine is also
        // gone before the new one is built, so two never exist at once.
        backend.reset();
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{assetsDir, 7});
        engine->NewScene("Test");
        backend = std::make_unique<HeadlessBackend>(*engine);
    }
    void TearDown() override {
        backend.reset();
        engine.reset();
    }
    // The tag, not the object's name, is what the animation sound looks for. No AudioSource is
    // added here, because the player creates one on its first successful play.
    soundResources* MakePlayer() {
        GameObject* manager = GameObject::Create("GameManage");
        manager->tag = "gameManage";
        return manager->AddComponent<soundResources>();
    }

    // Declared before the backend so that it is destroyed after it, the same order that TearDown
    // keeps.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessBackend> backend;
};

TEST_F(EffectsTest, SoundPlaysWithItsChanceInPercent) {
    struct Case {
        // Chance in percent. Values of 0 or less never play and values of 100 or more always do,
        // so those cases have exact bounds.
        float gl;
        int atLeast, atMost;
    };
    // 1000 entries: 50 % lands well inside 430..570 for any fair generator.
    for (const Case& c : {Case{0, 0, 0}, Case{-5, 0, 0}, Case{50, 430, 570}, Case{100, 1000, 1000},
                          Case{100.5f, 1000, 1000}}) {
        GameObject* manager = GameObject::Create("GameManage");
        manager->tag = "gameManage";
        manager->AddComponent<soundResources>();
        // Added up front so that there is a source to count on even in the cases that never play.
        AudioSource* source = manager->AddComponent<AudioSource>();
        Animator* animator = GameObject::Create("Soldier")->AddComponent<Animator>();
        // Used as a plain object and entered by hand, so each of the 1000 calls is one independent
        // draw with no animator stepping involved.
        sound s;
        s.str = "shot";
        s.gl = c.gl;
        for (int i = 0; i < 1000; ++i)
            s.OnStateEnter(*animator, 0);
        EXPECT_GE(source->playCount(), c.atLeast) << "gl " << c.gl;
        EXPECT_LE(source->playCount(), c.atMost) << "gl " << c.gl;
        // Only the first object tagged "gameManage" plays; retire this one for the next case.
        manager->tag = "Untagged";
    }
}

TEST_F(EffectsTest, SoundOnAnAnimatorStatePlaysThroughTheSceneSoundPlayer) {
    test::TestAssets assets;
    // Four letters are enough of a file here, since the headless run counts plays and needs no
    // audible data.
    assets.Write("sounds/shot.wav", "RIFF");
    assets.Write("scenes/Main.json", R"({"objects": [
      {"name": "GameManage", "tag": "gameManage", "components": [{"type": "soundResources"}]},
      {"name": "Soldier", "components": [{"type": "Animator", "parameters": [{"name": "run", "value": false}],
        "states": [{"name": "Idle", "when": "!run", "motion": "Idle"},
                   {"name": "Run", "when": "run", "motion": "Run",
                    "behaviours": [{"type": "sound", "str": "shot", "gl": 100}]}]}]}]})");
    // Replaces the engine made in SetUp, which reads the shared assets directory and would not
    // find these files.
    Start(assets.Dir());
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Main", error)) << error;
    GameObject* manager = GameObject::FindWithTag("gameManage");
    // Root objects keep the order of the scene file, so index 1 is the Soldier.
    Animator* animator = engine->activeScene().GetRootGameObjects()[1]->GetComponent<Animator>();
    // The first step settles the animator in Idle, so that setting run afterwards causes a real
    // state change.
    backend->Step();
    EXPECT_EQ(manager->GetComponent<AudioSource>(), nullptr) << "the idle state has no sound";
    animator->SetBool("run", true);
    backend->Step();
    AudioSource* source = manager->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr) << "the player adds its source on first use";
    // The chance of 100 makes this certain, and entering the state once plays the sound once.
    EXPECT_EQ(source->playCount(), 1);
    EXPECT_EQ(source->lastPlayed()->name(), "shot");
    // Nothing without a sound player on the tagged object.
    Destroy(manager->GetComponent<soundResources>());
    // The sound plays on entering a state, so Run must be left and entered again to give it
    // another chance. The step in Idle also lets the destroyed player disappear before that second
    // entry.
    animator->SetBool("run", false);
    backend->Step();
    animator->SetBool("run", true);
    backend->Step();
    EXPECT_EQ(source->playCount(), 1);
}

TEST_F(EffectsTest, AMissingOrEscapingSoundNameWarnsAndPlaysNothing) {
    test::TestAssets assets;
    // Exists just outside sounds/, so only the name check keeps "../outside" from playing it.
    assets.Write("outside.wav", "RIFF");
    Start(assets.Dir());
    soundResources* player = MakePlayer();
    // Besides a plain missing file, the list has an absolute path and two relative ones that climb
    // out of sounds/, one of them by way of a subfolder. Each must end the same way as a missing
    // file.
    for (const std::string name : {"nothing_here", "../outside", "/etc/passwd", "sub/../../outside", ""}) {
        LogCapture log;
        player->play(name);
        // The clip must stay null after each name, so a refused name leaves nothing behind for
        // PlayAudioClip to play.
        EXPECT_EQ(player->clip, nullptr) << name;
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        // The message says that the music file was not found and repeats the requested name as it
        // was given, without resolving the dots.
        EXPECT_EQ(log.Lines()[0].text, "没有找到音乐文件sounds/" + name);
    }
    // Failed lookups must not create a source either.
    EXPECT_EQ(player->GetComponent<AudioSource>(), nullptr);
}

TEST_F(EffectsTest, ANewSoundReplacesTheOneStillPlayingOnTheSameSource) {
    soundResources* player = MakePlayer();
    player->play("shot");
    player->play("zombie_death");
    std::vector<AudioSource*> sources;
    player->gameObject().GetComponents(sources);
    // The second play reuses the source added by the first. A source per sound would let the two
    // overlap.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0]->playCount(), 2);
    EXPECT_EQ(sources[0]->lastPlayed()->name(), "zombie_death");
    EXPECT_EQ(player->clip, sources[0]->clip);

    LogCapture log;
    // Playing without a clip logs an error and leaves the play count at 2, so the earlier sound is
    // not started again.
    player->clip = nullptr;
    player->PlayAudioClip();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "222221"));
    EXPECT_EQ(sources[0]->playCount(), 2);
}

TEST_F(EffectsTest, ACueLaysOneShotsOverTheMusicThroughTheEnabledPlayerAndNeedsNone) {
    soundResources::Cue("shot"); // no player yet: nothing, and no fault
    soundResources* player = MakePlayer();
    // Sets up the source with a clip of its own, over which the cues are then laid.
    player->play("zombie_death");
    AudioSource* source = player->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 3; ++i)
        soundResources::Cue("shot");
    // One-shots have their own counter. Three cues raise it to 3, while the play count stays at
    // the 1 from the call to play.
    EXPECT_EQ(source->oneShotCount(), 3);
    EXPECT_EQ(source->playCount(), 1) << "one-shots leave the source's own clip alone";
    EXPECT_EQ(source->lastPlayed()->name(), "zombie_death");
    {
        LogCapture log;
        soundResources::Cue("no_such_sound");
        soundResources::Cue("no_such_sound");
        EXPECT_EQ(log.Lines().size(), 1u) << "a missing sound is reported once";
    }
    // Cue is static and finds its player by itself. Disabling the component is enough to silence
    // it, even though its AudioSource is still there.
    player->SetEnabled(false);
    soundResources::Cue("shot");
    EXPECT_EQ(source->oneShotCount(), 3) << "a disabled player plays nothing";
}

// A stand-in for a drawing backend: every shader runs, blits are recorded.
struct Blit {
    // Kept for identity checks; null means a plain copy.
    const Material* material;
    // Copied at the time of the blit, because the effect reuses one material and a later frame may
    // change its values.
    std::map<std::string, float> floats;
};
std::vector<Blit>& Blits() {
    // Shared by all tests in the process, so SetUp empties it before each one.
    static std::vector<Blit> b;
    return b;
}

// Runs the image effect as if on a device that supports it. The hooks answer the effect's support
// checks and record what it would draw, so a test can compare materials and property values
// without pixels.
class ImageEffectTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        detail::BackendHooks hooks;
        hooks.supportsImageEffects = true;
        // Reads the flag on every query, so a test can withdraw shader support after the material
        // already exists.
        hooks.shaderSupported = [this](const Shader&) { return shadersRun; };
        hooks.blit = [](const RenderTexture&, RenderTexture&, const Material* m) {
            Blits().push_back({m, m ? m->floats() : std::map<std::string, float>{}});
        };
        // Must follow the base SetUp, which creates the engine and its headless backend.
        engine->core().AttachBackend(std::move(hooks));
        Blits().clear();
    }
    bool shadersRun = true;
    // Fields are set before Awake, as a scene load does.
    BrightnessSaturationAndContrast* MakeEffect(bool b, bool s, bool c, bool withShader = true) {
        GameObject* camera = GameObject::Create("Main Camera");
        // Adding the component to an active object would run Awake at once, before the shader and
        // switches below are filled in.
        camera->SetActive(false);
        auto* e = camera->AddComponent<BrightnessSaturationAndContrast>();
        std::string error;
        e->briSatConShader = withShader ? static_cast<const Shader*>(engine->assets().Load(
                                              AssetKind::Shader, "BrightnessSaturationAndContrast", error))
                                        : nullptr;
        // The three values differ from one another, so a property written under the wrong name
        // shows up in the recorded floats.
        e->useBrightness = b, e->brightness = 1.5f;
        e->useSaturation = s, e->saturation = 0.25f;
        e->useContrast = c, e->contrast = 2.f;
        camera->SetActive(true);
        return e;
    }
    void Frame(BrightnessSaturationAndContrast* e) {
        RenderTexture source{8, 8, 1}, destination{8, 8, 0};
        // Calls the handler directly, without an engine step, so one Frame adds one recorded blit.
        e->OnRenderImage(source, destination);
    }
};

TEST_F(ImageEffectTest, KeywordsFollowTheSwitchesAtCreationAndOnlySwitchedPropertiesAreWritten) {
    BrightnessSaturationAndContrast* e = MakeEffect(false, true, false);
    // The keywords are chosen when the material is made, from the switches as they stand then.
    // Here that is saturation alone.
    Material* m = e->material();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->dontSave);
    EXPECT_EQ(m->keywords(), (std::set<std::string>{"_SATURATION_ON"}));
    Frame(e);
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_EQ(Blits()[0].material, m);
    // The whole map is compared, so a value written for a switched-off property would fail as
    // well.
    EXPECT_EQ(Blits()[0].floats, (std::map<std::string, float>{{"_Saturation", 0.25f}}));

    // A switch turned on later writes its property but leaves the keywords as they were.
    e->useBrightness = true;
    Frame(e);
    EXPECT_EQ(Blits()[1].floats,
              (std::map<std::string, float>{{"_Brightness", 1.5f}, {"_Saturation", 0.25f}}));
    EXPECT_EQ(m->keywords(), (std::set<std::string>{"_SATURATION_ON"}));
    EXPECT_EQ(e->material(), m) << "the material is reused while it matches the shader";
}

TEST_F(ImageEffectTest, WithEverySwitchOffOrNoShaderThePictureIsCopiedUnchanged) {
    // With a working shader but no switches, the effect skips its material. The second effect has
    // every switch on but no shader, and both end in a blit with a null material.
    Frame(MakeEffect(false, false, false));
    BrightnessSaturationAndContrast* noShader = MakeEffect(true, true, true, false);
    EXPECT_EQ(noShader->material(), nullptr);
    Frame(noShader);
    ASSERT_EQ(Blits().size(), 2u);
    EXPECT_EQ(Blits()[0].material, nullptr);
    EXPECT_EQ(Blits()[1].material, nullptr);
}

TEST_F(ImageEffectTest, AShaderTheDeviceCannotRunGivesNoMaterial) {
    BrightnessSaturationAndContrast* e = MakeEffect(true, false, false);
    ASSERT_NE(e->material(), nullptr);
    // The material already exists at this point, so the test proves that support is checked again
    // on each request and not just at creation.
    shadersRun = false;
    EXPECT_EQ(e->material(), nullptr);
    Frame(e);
    EXPECT_EQ(Blits().back().material, nullptr);
}

TEST_F(EffectsTest, WithoutImageEffectsTheEffectWarnsAndSwitchesItselfOff) {
    // The headless backend runs no image effects, like a device without them.
    GameObject* camera = GameObject::Create("Main Camera");
    // Built on the plain fixture, whose hooks are not replaced. The log is captured after the
    // component is added, so the warning counted below comes from the step.
    auto* e = camera->AddComponent<BrightnessSaturationAndContrast>();
    LogCapture log;
    backend->Step();
    EXPECT_FALSE(e->enabled());
    EXPECT_EQ(log.Count(LogLevel::Warning, "This platform does not support image effects."), 1);
}

} // namespace
} // namespace zg
