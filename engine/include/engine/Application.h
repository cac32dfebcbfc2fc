#pragma once
// Application answers what the device is: its language, in the platform's own
// numbering (Chinese 6, English 10, Chinese simplified 40, traditional 41, the
// others their own codes), and opens web pages. Only http and https addresses
// are opened, with the browser started directly, never through a shell.

#include <string>

namespace zg {

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42
};

class Application {
public:
    static SystemLanguage systemLanguage() { return _language; }
    static void SetSystemLanguage(SystemLanguage l) { _language = l; }
    // A locale ("zh_CN.UTF-8", "en", "pt-BR") or a number in the table above;
    // Unknown when it names no language we know.
    static SystemLanguage ParseLanguage(const std::string& code);
    // From LC_ALL, LC_MESSAGES or LANG, as the C library would pick it.
    static SystemLanguage LanguageFromEnvironment();

    // Opens an http(s) address in the browser (the attached backend's opener,
    // else the desktop's); false when refused.
    static bool OpenURL(const std::string& url);
    static bool IsWebAddress(const std::string& url);

private:
    static inline SystemLanguage _language = SystemLanguage::English;
};

} // namespace zg
