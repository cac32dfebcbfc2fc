#pragma once
// Language is the game's Chinese/English text table, the choice of language
// and the component that keeps a text in that language.
//
// The language lives in the store under "language": 6 Chinese, 10 English (the
// device's own codes; it also reports 40 and 41 for the two Chinese scripts).
// It is chosen from the device on the first start and changed only by
// StaticChangeLanguage and ChangeLanguage. Matching against the table is
// case-insensitive and locale-independent, in UTF-8 with byte offsets, and
// only the first match in a text is replaced.
//
// The component translates the Text on its own object when it wakes and each
// time it is enabled, and while enabled it is in CallbackList, which every
// language change walks in order. A disabled text keeps its old language until
// it is enabled again. A refresh must not enable or disable a text component.
// After the texts, a change rewrites the HUD's level label (GameUI).

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zg {

class Text;

class Language : public MonoBehaviour {
public:
    struct Entry {
        std::string english;
        std::vector<std::string> translations; // one per code of LanguageList
    };
    struct Callback {
        Ref<Language> owner;
        std::function<void()> refresh;
    };

    static const std::vector<Entry> LanguageDictionary;
    static const std::vector<int32_t> LanguageList;
    static std::vector<Callback>& CallbackList;

    bool AllMatch = false;

    static bool IsChinese();
    // The first-start choice: from the device language while nothing is stored.
    static void InitLanguage();
    // Stores the code, refreshes every enabled text, then the roster's names.
    static void StaticChangeLanguage(int32_t language);
    static std::string GetStr(std::string_view key, bool allMatch);
    static bool FindLanguage(std::string_view key, bool allMatch, std::vector<std::string>& languageList,
                             std::string& english, int32_t& begin, int32_t& end);
    static bool Compare(std::string_view key, std::string_view str, int32_t& begin, int32_t& end);

    // As StaticChangeLanguage, logged, without the roster; for scene controls.
    void ChangeLanguage(int32_t language);
    void OnTextUpdate();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void RefreshTexts();

    Ref<Text> _text;
};

} // namespace zg
