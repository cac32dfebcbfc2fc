// The text table, the language choice and the translated texts.

#include "ScreenFixture.h"

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/StringExtensions.h"

#include <optional>

namespace zg::test {
namespace {

// Exercises the text lookup in three layers: string search, then the table lookup with its choice
// of language, then live texts in the HUD scene. The lookups share two inputs, the "language"
// entry in PlayerPrefs and the device language held by Application, so the table cases set up both
// before calling. A stored 6 asks for Chinese and 10 for English. The scene test adds a third
// piece of shared state, Language::CallbackList, through which a change of language reaches the
// texts that are enabled at that moment.
constexpr int32_t kNothingStored = 0;

TEST(StringExtensionsTest, ContainsIgnoresCaseOfLatinLettersOnlyAndRefusesWhatItCannotCompare) {
    struct Case {
        std::string_view str;
        std::optional<std::string_view> sub;
        StringComparison comp;
        bool contains;
        int32_t index; // of the first occurrence, in bytes
    };
    const StringComparison ignore = StringComparison::OrdinalIgnoreCase;
    const Case cases[] = {
        {"Restart now", "RESTART", ignore, true, 0},
        {"Restart now", "RESTART", StringComparison::Ordinal, false, -1},
        {"第5关", "关", ignore, true, 4}, // a byte offset: 第 and 5 take four bytes
        {"Level 5", "level ", ignore, true, 0},
        {"abc", "", ignore, true, 0},
        {"abc", std::nullopt, ignore, false, -1},
        {"abc", "a", static_cast<StringComparison>(7), false, -1},
        {"Straße", "STRASSE", ignore, false, -1}, // no folding beyond A-Z, whatever the locale
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::Contains(c.str, c.sub, c.comp), c.contains) << c.str;
        // The row without a substring goes to Contains alone: IndexOf is given the dereferenced
        // value, and dereferencing an empty optional is undefined.
        if (c.sub) {
            EXPECT_EQ(StringExtensions::IndexOf(c.str, *c.sub, c.comp), c.index) << c.str;
        }
    }
}

// GetStr swaps one table text for its counterpart and stops, so table order decides the result.
// "Level 5" becomes "第5" because the entry "Level " is met before the lone blank; with the blank
// first it would give "Level关5". The rows that store 6 name an English device, so they pass only
// if the stored code outranks the device.
TEST(LanguageTest, GetStrReplacesTheFirstTableTextItFindsWholeOrInPart) {
    struct Case {
        const char* text;
        bool allMatch;
        int32_t stored;
        SystemLanguage device;
        const char* want;
    };
    const SystemLanguage en = SystemLanguage::English, zh = SystemLanguage::Chinese;
    const Case cases[] = {
        {"Restart", false, 6, en, "重新开始"},
        {"restart now", false, 6, en, "重新开始 now"},
        {"第5关", false, 10, zh, "Level 5关"}, // "Level " matches first, by its translation
        {"Level 5", false, 6, en, "第5"},
        {"Game over", false, 6, en, "Game关over"}, // the lone blank is the last entry
        {"RESTART", true, 6, en, "重新开始"},
        {"Restart now", true, 6, en, "Restart now"},
        {"重新开始", true, 10, en, "重新开始"}, // whole texts are compared with the English ones only
        {"重新开始", false, 10, zh, "Restart"},
        {"Touch to start the game", false, 6, en, "按住开始游戏"},
        {"Nothing", false, 6, en, "Nothing"},
        // Nothing stored: the device's language decides, and only its own two codes translate.
        {"Home", false, kNothingStored, zh, "挂机模式"},
        {"挂机模式", false, kNothingStored, en, "Home"},
        {"Home", false, kNothingStored, SystemLanguage::ChineseSimplified, "Home"},
        {"Home", false, 14, en, "Home"}, // a stored code of no column
    };
    for (const Case& c : cases) {
        // A new store for each row; otherwise the rows with nothing stored would read a code left
        // by an earlier row.
        ScopedStore fresh;
        // The key stays absent here, so GetStr meets a store without a choice, not a stored 0.
        if (c.stored != kNothingStored) PlayerPrefs::SetInt("language", c.stored);
        Application::SetSystemLanguage(c.device);
        EXPECT_EQ(Language::GetStr(c.text, c.allMatch), c.want)
            << c.text << (c.allMatch ? " whole" : " in part") << ", stored " << c.stored;
    }
    ScopedStore fresh;
    Application::SetSystemLanguage(en);
    // GetStr and IsChinese differ on an empty store: with an English device GetStr turned 挂机模式
    // into "Home", yet IsChinese answers true.
    EXPECT_TRUE(Language::IsChinese()) << "nothing stored counts as Chinese, whatever the device says";
}

TEST(LanguageTest, TheFirstStartTakesChineseForEveryChineseDeviceAndEnglishForAnyOther) {
    struct Case {
        int device;
        int32_t stored;
    };
    const Case cases[] = {{6, 6}, {40, 6}, {41, 6}, {10, 10}, {14, 10}, {42, 10}};
    for (const Case& c : cases) {
        ScopedStore fresh;
        Application::SetSystemLanguage(static_cast<SystemLanguage>(c.device));
        Language::InitLanguage();
        // The default of -1 matches no expected code, so a key that was not written fails the
        // check.
        EXPECT_EQ(PlayerPrefs::GetInt("language", -1), c.stored) << "device " << c.device;
        // Once chosen, the device no longer matters.
        Application::SetSystemLanguage(static_cast<SystemLanguage>(c.device == 6 ? 10 : 6));
        // If this second call chose afresh, the row for device 10 would now see device 6 and
        // overwrite its stored 10.
        Language::InitLanguage();
        EXPECT_EQ(PlayerPrefs::GetInt("language", -1), c.stored) << "device " << c.device;
    }
}

TEST(LanguageTest, FindLanguageAndCompareReportTheSpanTheyMatched) {
    // The outputs start out stale to show that a call replaces them and does not append.
    std::vector<std::string> list{"stale"};
    std::string english = "stale";
    int32_t begin = 0, end = 0;
    ASSERT_TRUE(Language::FindLanguage("go 第2关", false, list, english, begin, end));
    EXPECT_EQ(english, "Level ");
    EXPECT_EQ(list, std::vector<std::string>{"第"});
    // Offsets are in bytes and the end is exclusive: "go " takes three bytes and 第 three more,
    // giving 3 to 6.
    EXPECT_EQ(begin, 3);
    EXPECT_EQ(end, 6);
    ASSERT_TRUE(Language::FindLanguage("Next", true, list, english, begin, end));
    EXPECT_EQ(english, "Next");
    // A whole match reports no span, so a begin of -1 does not by itself mean failure; the return
    // value tells.
    EXPECT_EQ(begin, -1);
    EXPECT_FALSE(Language::FindLanguage("xyz", false, list, english, begin, end));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(english, "");
    EXPECT_EQ(begin, -1);
    EXPECT_EQ(end, -1);
    EXPECT_FALSE(Language::Compare("abc", "d", begin, end));
    EXPECT_EQ(begin, -1);
}

class TranslatedTextTest : public ScreenTest {};

TEST_F(TranslatedTextTest, ALanguageChangeRewritesEnabledTextsAtOnceAndADisabledOneWhenItComesBack) {
    // Stored before the HUD starts, because the texts read the language as they wake.
    PlayerPrefs::SetInt("language", 6);
    StartHud();
    EXPECT_EQ(TextAt("Canvas/GameUI/Tip"), "按住开始游戏") << "translated when it wakes";
    GameObject* win = Find("Canvas/GameUI/GameWin");
    win->SetActive(true);
    EXPECT_EQ(TextAt("Canvas/GameUI/GameWin/Title"), "任务完成！");
    win->SetActive(false);

    LogCapture log;
    Language::StaticChangeLanguage(10);
    EXPECT_EQ(PlayerPrefs::GetInt("language", -1), 10);
    EXPECT_EQ(TextAt("Canvas/GameUI/Tip"), "Touch to start the game");
    EXPECT_EQ(TextAt("Canvas/GameUI/GameWin/Title"), "任务完成！") << "a hidden text keeps its language";
    win->SetActive(true);
    EXPECT_EQ(TextAt("Canvas/GameUI/GameWin/Title"), "Success!") << "until it is shown";

    // Called on one text's component, yet the change also reaches the title of GameWin, as the
    // last check shows.
    Find("Canvas/GameUI/Tip")->GetComponent<Language>()->ChangeLanguage(6);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "change language 6"));
    EXPECT_EQ(TextAt("Canvas/GameUI/Tip"), "按住开始游戏");
    EXPECT_EQ(TextAt("Canvas/GameUI/GameWin/Title"), "任务完成！");

    // Destroyed texts leave the list: a change after the scene is gone touches nothing.
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("GameMission", error)) << error;
    // The list is static and outlives the scene, so an entry left behind would lead the next
    // change to a destroyed text.
    EXPECT_TRUE(Language::CallbackList.empty());
    Language::StaticChangeLanguage(10);
}

} // namespace
} // namespace zg::test
