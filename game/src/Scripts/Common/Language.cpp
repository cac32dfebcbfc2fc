/*
 * Translates on-screen texts by looking up what they currently show in a small table, with English
 * in one field and other languages as columns. Each enabled component adds a refresh callback to a
 * list held by RunState. Changing the language stores the new number and then runs those
 * callbacks, which send each text through GetStr again. Lookups read the stored number, so it has
 * to be written before the refresh.
 */
#include "game/Scripts/Common/Language.h"

#include "game/Scripts/Common/RunState.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Common/StringExtensions.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"

#include <algorithm>

namespace zg {
namespace {

constexpr int32_t kChinese = 6;
constexpr int32_t kEnglish = 10;
constexpr StringComparison kMatch = StringComparison::OrdinalIgnoreCase;

// Replaces the bytes from begin up to, but not including, end. "Level 12" with the range 0 to 6
// and the text "第" becomes "第12".
std::string Spliced(std::string_view key, int32_t begin, int32_t end, const std::string& with) {
    std::string out(key.substr(0, static_cast<size_t>(begin)));
    out += with;
    out += key.substr(static_cast<size_t>(end));
    return out;
}

} // namespace

// Keys are examined in this order, so the longer texts come first and the
// lone blank last.
const std::vector<Language::Entry> Language::LanguageDictionary = {
    {"End of the world, stop zombie invasion, collect energy diamonds, protect the last home",
     {"世界末日到来，阻挡僵尸入侵，收集能量钻石，保护最后的家园！"}},
    {"Touch to start the game", {"按住开始游戏"}},
    {"Fail!", {"任务失败！"}},
    {"Success!", {"任务完成！"}},
    {"Mission", {"通关模式"}},
    {"Restart", {"重新开始"}},
    {"Next", {"下一关"}},
    {"Home", {"挂机模式"}},
    {"Setup", {"设置"}},
    {"Language", {"语言"}},
    {"About", {"关于我们"}},
    {"Level ", {"第"}},
    {" ", {"关"}},
};

// A language's position here is its index into the translations of each entry, so a new language
// needs a new column in the same order in both. English has its own field and needs no place in
// the list.
const std::vector<int32_t> Language::LanguageList = {kChinese};

// RunState::Reset assigns a fresh state into Current and does not move it, so this reference stays
// valid and the list is emptied with the rest.
std::vector<Language::Callback>& Language::CallbackList = RunState::Current.languageCallbacks;

bool Language::IsChinese() {
    return PlayerPrefs::GetInt(StoreKeys::Language, kChinese) == kChinese;
}

// Picks a language from the device only while none is stored, so a player's own choice is kept on
// later starts.
void Language::InitLanguage() {
    if (PlayerPrefs::HasKey(StoreKeys::Language)) return;
    const SystemLanguage device = Application::systemLanguage();
    const bool chinese = device == SystemLanguage::Chinese || device == SystemLanguage::ChineseSimplified ||
                         device == SystemLanguage::ChineseTraditional;
    StaticChangeLanguage(chinese ? kChinese : kEnglish);
}

void Language::StaticChangeLanguage(int32_t language) {
    PlayerPrefs::SetInt(StoreKeys::Language, language);
    RefreshTexts();
    if (SoldiersUI* roster = SoldiersUI::Inst.Get()) roster->UpdateName();
}

void Language::ChangeLanguage(int32_t language) {
    Debug::Log("change language {0}", language);
    PlayerPrefs::SetInt(StoreKeys::Language, language);
    RefreshTexts();
}

void Language::RefreshTexts() {
    // By index: a refresh may not change the list, but a broken one must not
    // walk freed memory either.
    for (size_t i = 0; i < CallbackList.size(); ++i)
        if (CallbackList[i].refresh) CallbackList[i].refresh();
    // The level label is made of a number, not a text of the table.
    if (GameUI* hud = GameUI::Inst.Get()) hud->UpdateLevel();
}

// On a match, begin and end are byte offsets with end exclusive. Ignoring case changes no lengths,
// so the size of str is also the size of the matched part.
bool Language::Compare(std::string_view key, std::string_view str, int32_t& begin, int32_t& end) {
    if (!StringExtensions::Contains(key, str, kMatch)) {
        begin = end = -1;
        return false;
    }
    begin = StringExtensions::IndexOf(key, str, kMatch);
    end = begin + static_cast<int32_t>(str.size());
    return true;
}

// The outputs are filled before each test, so on a match they already hold the right entry, and on
// failure they are emptied. With allMatch only the English text is compared, and begin and end
// stay -1, which GetStr reads as replacing the whole key.
bool Language::FindLanguage(std::string_view key, bool allMatch, std::vector<std::string>& languageList,
                            std::string& english, int32_t& begin, int32_t& end) {
    for (const Entry& entry : LanguageDictionary) {
        english = entry.english;
        languageList = entry.translations;
        if (allMatch) {
            begin = end = -1;
            if (StringExtensions::Equals(key, entry.english, kMatch)) return true;
            continue;
        }
        if (Compare(key, entry.english, begin, end)) return true;
        // Translations are searched too, so a text already shown in Chinese can go back: "第12"
        // finds "第" and becomes "Level 12" in English.
        for (const std::string& translation : entry.translations)
            if (Compare(key, translation, begin, end)) return true;
    }
    languageList.clear();
    english.clear();
    begin = end = -1;
    return false;
}

std::string Language::GetStr(std::string_view key, bool allMatch) {
    std::vector<std::string> translations;
    std::string english;
    int32_t begin = -1, end = -1;
    if (!FindLanguage(key, allMatch, translations, english, begin, end)) return std::string(key);
    int32_t target = PlayerPrefs::GetInt(StoreKeys::Language, 0);
    // 0 stands for no stored choice; the device's language number is then used directly.
    if (target == 0) target = static_cast<int32_t>(Application::systemLanguage());
    if (target == kEnglish) return begin == -1 ? english : Spliced(key, begin, end, english);
    const std::vector<int32_t>::const_iterator column =
        std::find(LanguageList.begin(), LanguageList.end(), target);
    // A language without a column, or an entry with too few translations, leaves the text as it
    // was.
    if (column == LanguageList.end()) return std::string(key);
    const size_t index = static_cast<size_t>(column - LanguageList.begin());
    if (index >= translations.size()) return std::string(key);
    return begin == -1 ? translations[index] : Spliced(key, begin, end, translations[index]);
}

void Language::Awake() {
    _text = GetComponent<Text>();
    if (!_text) Debug::LogError("{0} has no Text to translate", SceneLookup::PathOf(transform()));
    OnTextUpdate();
}

// The callback holds a Ref and not a bare pointer, so it does nothing once the component is gone.
// The update at the end catches a language change made while this component was disabled.
void Language::OnEnable() {
    Ref<Language> self(this);
    RunState::Watch();
    CallbackList.push_back({self, [self] {
                                if (Language* l = self.Get()) l->OnTextUpdate();
                            }});
    OnTextUpdate();
}

void Language::OnDisable() {
    const Ref<Language> self(this);
    RunState::Watch();
    std::erase_if(CallbackList, [&self](const Callback& c) { return c.owner == self; });
}

// The input is the text's own last output, so a repeated refresh must not alter it: in Chinese,
// "第12" has "第" replaced by itself and stays the same.
void Language::OnTextUpdate() {
    Text* text = _text.Get();
    if (!text) return;
    std::string translated = GetStr(text->text, AllMatch);
    if (translated != text->text) text->text = std::move(translated);
}

} // namespace zg
