// The real home scene's screens, pressed as a player's finger would on a
// 540 x 960 screen: the first start's notice, the settings panel, the
// language switch and the way into a level.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zg::test {
namespace {

// Walks one home scene from a first start to a level, with an empty squad of helpers that read the
// scene by slash-separated object paths. Each tap goes through the headless backend, and the
// checks then read the scene, the stored preferences and the game clock. The steps build on each
// other: the notice must be agreed to before Play works, and the language switched in the settings
// is the one the level's labels are checked in.
GameObject* FindInActiveScene(Engine& engine, const std::string& path) {
    const size_t slash = path.find('/');
    for (GameObject* root : engine.activeScene().GetRootGameObjects())
        if (root->name == path.substr(0, slash)) {
            if (slash == std::string::npos) return root;
            // A root with the right name but no such child doesn't end the search; a later root of
            // the same name is still tried.
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
    return nullptr;
}

// A missing object fails the test as well as returning false, so a mistyped path can't pass for a
// hidden panel.
bool ShownInActiveScene(Engine& engine, const std::string& path) {
    GameObject* o = FindInActiveScene(engine, path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
}

// Appends depth first, parent before children, so two calls on an unchanged hierarchy list the
// labels in the same order.
void Translated(const Transform& t, std::vector<std::string>& out) {
    const Language* l = t.gameObject().GetComponent<Language>();
    const Text* text = t.gameObject().GetComponent<Text>();
    if (l && text && t.gameObject().activeInHierarchy()) out.push_back(text->text);
    for (Transform* child : t.children())
        Translated(*child, out);
}

// The texts of every shown translated label of the scene.
std::vector<std::string> TranslatedTexts(Engine& engine) {
    std::vector<std::string> out;
    for (GameObject* root : engine.activeScene().GetRootGameObjects())
        Translated(root->transform(), out);
    return out;
}

bool Ascii(const std::string& s) {
    // Where char is signed, the byte 0xE4 would be -28 and pass as below 0x80; the cast keeps it
    // at 228. An empty string counts as ASCII.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(ScreensTest, AFirstStartAnswersTheNoticeChangesTheSettingsAndStartsALevel) {
    ScopedStore store;
    RegisterAllComponents();
    Application::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    // Made before the engine, so that the error check at the end also covers the loading of the
    // scene.
    LogCapture log;
    Engine engine(EngineConfig{AssetsDir(), 5});
    HeadlessBackend backend(engine);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("GameGuard", error)) << error;
    const auto tap = [&backend](const std::string& path) {
        std::string why;
        EXPECT_TRUE(backend.Tap(path, &why)) << why;
    };
    backend.Step(3);

    // The notice: shown, stored at once, the game still behind it; Play beneath it does nothing.
    EXPECT_TRUE(ShownInActiveScene(engine, "Canvas/GameUI/Privacy"));
    EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", 0), 1);
    // Nothing has been tapped yet, so the start itself stored this; the default of 0 makes a
    // missing key fail.
    EXPECT_EQ(PlayerPrefs::GetInt("language", 0), 6);
    EXPECT_EQ(Time::timeScale, 0.f);
    const double paused = Time::timeAsDouble();
    tap("Canvas/GameUI/btnPlay");
    backend.Step(30);
    EXPECT_EQ(engine.activeScene().name(), "GameGuard");
    // Exact equality holds because a time scale of 0 adds nothing to the clock, however many
    // frames run.
    EXPECT_EQ(Time::timeAsDouble(), paused);
    tap("Canvas/GameUI/Privacy/Agree");
    EXPECT_FALSE(ShownInActiveScene(engine, "Canvas/GameUI/Privacy"));
    EXPECT_EQ(Time::timeScale, 1.f);
    backend.Step(30);
    // At 60 frames a second 30 steps add 0.5 s, which leaves some slack above 0.4.
    EXPECT_GT(Time::timeAsDouble(), paused + 0.4);

    // Settings: paused while open, every translated text switched the moment the language is.
    tap("Canvas/GameUI/btnSetup");
    EXPECT_TRUE(ShownInActiveScene(engine, "Canvas/GameUI/Setup"));
    EXPECT_EQ(Time::timeScale, 0.f);
    // Taken with the panel open, so that its own labels are in both lists.
    const std::vector<std::string> chinese = TranslatedTexts(engine);
    ASSERT_GE(chinese.size(), 3u) << "the slogan, the level button and the panel's title at least";
    for (const std::string& text : chinese)
        EXPECT_FALSE(Ascii(text)) << text;
    tap("Canvas/GameUI/Setup/btnLanguage");
    const std::vector<std::string> english = TranslatedTexts(engine);
    // The switch may change only what the labels say, not how many are shown.
    ASSERT_EQ(english.size(), chinese.size());
    for (const std::string& text : english)
        EXPECT_TRUE(Ascii(text)) << text;
    EXPECT_NE(std::find(english.begin(), english.end(), "Mission"), english.end());
    EXPECT_TRUE(ShownInActiveScene(engine, "Canvas/GameUI/Setup/btnLanguage/txtChinese"));
    tap("Canvas/GameUI/Setup/btnSound");
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 0), 1);
    tap("Canvas/GameUI/Setup/btnClose");
    EXPECT_FALSE(ShownInActiveScene(engine, "Canvas/GameUI/Setup"));
    EXPECT_EQ(Time::timeScale, 1.f);

    // The level button: the level scene, with a HUD of its own in the language chosen.
    tap("Canvas/GameUI/btnPlay");
    backend.Step(3);
    EXPECT_EQ(engine.activeScene().name(), "GameMission");
    // Asserted because the next line dereferences it.
    ASSERT_TRUE(GameUI::Inst);
    // A HUD left over from the home scene would belong to another scene and fail here.
    EXPECT_EQ(GameUI::Inst->gameObject().scene(), &engine.activeScene());
    GameObject* level = FindInActiveScene(engine, "Canvas/GameUI/Level/LV");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetComponent<Text>()->text, "Level 1");
    for (const std::string& text : TranslatedTexts(engine))
        EXPECT_TRUE(Ascii(text)) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GameMission"));
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

} // namespace
} // namespace zg::test
