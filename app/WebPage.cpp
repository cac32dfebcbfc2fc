/*
 * Passes a script's outcome to the page through EM_JS functions, and drops it where there is no
 * document.
 */
#include "WebPage.h"

#include <emscripten.h>

namespace zg {
namespace {

// clang-format off
EM_JS(bool, zg_page_present, (), {
    return typeof document !== "undefined";
});

// text is an address in the module's memory, so it is decoded into a JavaScript string first.
EM_JS(void, zg_page_script_outcome, (const char* text), {
    const outcome = UTF8ToString(text);
    document.title = "zguard: " + outcome;
    const canvas = Module.canvas || document.querySelector("canvas");
    if (canvas) canvas.setAttribute("data-script", outcome);
    if (Module.onScriptOutcome) Module.onScriptOutcome(outcome);
});
// clang-format on

} // namespace

bool WebPage::Present() {
    return zg_page_present();
}

void WebPage::ScriptOutcome(const std::string& outcome) {
    if (Present()) zg_page_script_outcome(outcome.c_str());
}

} // namespace zg
