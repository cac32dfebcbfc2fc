/*
 * Turns language codes and the locale variables of the environment into SystemLanguage values, and
 * hands web addresses to whatever can open them. LanguageFromEnvironment picks the variable and
 * leaves its value to ParseLanguage, which normalises it and looks its language part up in a fixed
 * table. OpenURL goes on only with what IsWebAddress accepts, and prefers the engine's hook to
 * starting a process.
 */
#include "engine/Application.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/internal/EngineCore.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h> // environ

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace zg {
namespace {

const std::map<std::string, SystemLanguage>& LanguageTable() {
    // Keys are bare lower-case language parts, so a code has to be lowered and cut before it is
    // looked up.
    static const std::map<std::string, SystemLanguage> table = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
        {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
        {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
        {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
        {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
        {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
        {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
        {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    };
    return table;
}

std::string Lower(std::string s) {
    // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
    // have above 0x7f.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

SystemLanguage Application::ParseLanguage(const std::string& code) {
    if (code.empty()) return SystemLanguage::Unknown;
    // An all-digit code is the enum's number: "10" gives value 10, "43" gives Unknown. On overflow
    // strtol answers LONG_MAX, which the range check turns into Unknown too.
    if (std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); })) {
        long n = std::strtol(code.c_str(), nullptr, 10);
        return n >= 0 && n <= 42 ? static_cast<SystemLanguage>(n) : SystemLanguage::Unknown;
    }
    // Cuts off encoding and modifier, then makes both separators one: "pt-BR.UTF-8" becomes
    // "pt_br", so lang is "pt" and region "br".
    std::string c = Lower(code.substr(0, code.find_first_of(".@")));
    std::replace(c.begin(), c.end(), '-', '_');
    std::string lang = c.substr(0, c.find('_'));
    std::string region = c.find('_') == std::string::npos ? "" : c.substr(c.find('_') + 1);
    // Chinese alone looks at the region, because the script depends on it; elsewhere the region is
    // dropped.
    if (lang == "zh") {
        if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    auto it = LanguageTable().find(lang);
    return it == LanguageTable().end() ? SystemLanguage::Unknown : it->second;
}

SystemLanguage Application::LanguageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides, even if ParseLanguage then answers
        // Unknown; later ones are not tried.
        if (v && *v) {
            std::string s(v);
            // Caught before parsing, since "c" and "posix" are not in the table and would come out
            // as Unknown.
            if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return SystemLanguage::English;
            return ParseLanguage(s);
        }
    }
    return SystemLanguage::English;
}

bool Application::IsWebAddress(const std::string& url) {
    std::string l = Lower(url.substr(0, 8));
    bool scheme = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
    // Refusing control characters also rules out NUL, at which the c_str() in OpenURL would cut
    // the address short.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return scheme && clean && url.size() > 8;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Debug::LogWarning("not opening {0}: only http and https addresses are opened", url);
        return false;
    }
    // The hook comes after the address check, so it gets only accepted addresses, and its answer
    // is returned unchanged.
    if (Engine* engine = Engine::Current(); engine && engine->core().hooks().openURL)
        return engine->core().hooks().openURL(url);
#ifdef __EMSCRIPTEN__
    // A page's backend opens addresses itself; under Node there is nothing to open them with.
    Debug::LogWarning("not opening {0}: nothing here opens web addresses", url);
    return false;
#else
    // xdg-open gets the address as one argument; no shell ever sees it.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Debug::LogWarning("cannot start xdg-open for {0}", url);
        return false;
    }
    // True means that the process was started, not that a page opened: its exit status is not
    // looked at.
    return true;
#endif
}

} // namespace zg
