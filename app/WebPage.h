#pragma once
// WebPage is what the app tells the page it runs in (the browser build only):
// whether there is a page at all (under Node there is none), and how a driver
// script given with ?script= ended, for the page and its tests to read: the
// page's title and the canvas's data-script attribute, "running", "passed"
// or "failed: FILE:LINE: ...".

#include <string>

namespace zg {

class WebPage {
public:
    static bool Present();
    static void ScriptOutcome(const std::string& outcome);
};

} // namespace zg
