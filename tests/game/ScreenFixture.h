/*
 * Builds a scene as JSON text, writes it to the test's assets and boots the engine from it. UiJson
 * walks a tree of UiNode values depth first and drops omitted branches, while Box, Full, Tappable
 * and Label supply the fragments that the tree's strings are made of. ScreenTest::StartHud writes
 * the HUD scene and an empty level scene and starts the engine last. A test therefore calls
 * StartHud before Tap, TextAt or Shown, which look objects up in the running scene by their path
 * from "Canvas".
 */
#pragma once
// A small HUD for the screens' tests: the parts GameUI, SetupUI and the
// privacy notice find by path, laid out so that every control can be tapped
// headless, in a scene of the test's own. A test can leave parts out by their
// path below "Canvas/GameUI" to see what the screens do without them.

#include "BattleFixture.h"

#include "engine/Text.h"

#include <set>
#include <string>
#include <vector>

namespace zg::test {

// The strings are pasted into the scene as they are, without escaping. Nodes are written as
// positional initialisers, so the member order matters: to reach active a node must first give its
// children, as {"Close", Full, "", {}, false} does.
struct UiNode {
    std::string name;
    std::string rect = "";       // RectTransform fields, without braces
    std::string components = ""; // more components, JSON
    std::vector<UiNode> children = {};
    bool active = true;
};

// The path is that of n itself, and only children are tested against omit, so the root of the call
// is never left out. Omitting a path drops everything below it too, because the recursion does not
// enter it.
inline std::string UiJson(const UiNode& n, const std::string& path, const std::set<std::string>& omit) {
    std::string s = R"({"name": ")" + n.name + "\"";
    if (!n.active) s += R"(, "active": false)";
    s += R"(, "components": [{"type": "RectTransform")" + (n.rect.empty() ? "" : ", " + n.rect) + "}";
    if (!n.components.empty()) s += ", " + n.components;
    s += "]";
    // Collected apart so that "children" is written only when at least one child survives. The
    // comma depends on what has been kept, not on the position, so leaving out the first child
    // leaves no stray comma.
    std::string kids;
    for (const UiNode& c : n.children) {
        const std::string p = path.empty() ? c.name : path + "/" + c.name;
        if (omit.count(p)) continue;
        kids += (kids.empty() ? "" : ", ") + UiJson(c, p, omit);
    }
    if (!kids.empty()) s += R"(, "children": [)" + kids + "]";
    return s + "}";
}

// A rectangle w x h at (x, y) from the centre of its parent, in reference pixels.
inline std::string Box(int x, int y, int w, int h) {
    // Box(-300, 850, 300, 100) gives "anchoredPosition": [-300, 850], "sizeDelta": [300, 100],
    // ready to follow the component's type in UiJson.
    return R"("anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) + "]";
}
// The anchors sit on opposite corners of the parent and the size adds nothing to them, so the
// rectangle covers its parent whatever size that has.
inline const std::string Full = R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])";
inline const std::string Tappable = R"({"type": "Image"}, {"type": "Button"})";
// The text must hold no quote or backslash, since it goes into the JSON unescaped. With translated
// set the result is two components joined by a comma, so it fits only where a list of components
// is expected.
inline std::string Label(const std::string& text, bool translated = false) {
    return R"({"type": "Text", "text": ")" + text + "\"}" + (translated ? R"(, {"type": "Language"})" : "");
}

// The panels that cover the whole HUD start inactive, through the trailing false, and so does
// FXDiamond; otherwise they would lie over the buttons from the start.
inline UiNode Hud() {
    // Components name their controls by full path from the scene root, so this tree has to hang
    // directly below a node called "Canvas". The title, for one, becomes
    // Canvas/GameUI/Privacy/Window/Title.
    const std::string notice = "Canvas/GameUI/Privacy/";
    return {
        "GameUI",
        Full,
        R"({"type": "GameUI", "Tip": "Canvas/GameUI/Tip"})",
        {
            {"Coin",
             Box(-300, 850, 300, 100),
             "",
             {{"Icon", Box(-100, 0, 100, 100), R"({"type": "Image"}, {"type": "UiPop"})"},
              {"Text", Full, Label("0")}}},
            {"Level", Box(0, 850, 300, 100), "", {{"LV", Full, Label("")}}},
            {"Tip", Box(0, -500, 800, 100), Label("Touch to start the game", true)},
            {"btnPlay", Box(0, -800, 500, 160),
             R"({"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/GameUI", "method": "GameUI.Play"}]})"},
            {"btnSetup", Box(450, 850, 120, 120), Tappable},
            {"GameWin",
             Full,
             R"({"type": "Image"})",
             {{"Title", Box(0, 400, 600, 150), Label("Success!", true)}},
             false},
            {"GameFail",
             Full,
             R"({"type": "Image"})",
             {{"Title", Box(0, 400, 600, 150), Label("Fail!", true)}},
             false},
            {"FXDiamond",
             Box(0, 300, 400, 400),
             R"({"type": "Image", "raycastTarget": false}, {"type": "CoinFlyUI"})",
             {{"Coin0", Box(-50, 0, 80, 80), R"({"type": "Image"})"},
              {"Coin1", Box(50, 20, 80, 80), R"({"type": "Image"})"}},
             false},
            {"Setup",
             Full,
             R"({"type": "Image"}, {"type": "SetupUI"})",
             {
                 {"Title", Box(0, 300, 400, 100), Label("Setup", true)},
                 {"btnSound",
                  Box(-200, 0, 250, 250),
                  Tappable,
                  {{"Open", Full, ""}, {"Close", Full, "", {}, false}}},
                 {"btnLanguage",
                  Box(200, 0, 250, 250),
                  Tappable,
                  {{"txtEnglish", Full, Label("English")}, {"txtChinese", Full, Label("中文"), {}, false}}},
                 {"btnClose", Box(380, 300, 100, 100), Tappable},
             },
             false},
            {"Privacy",
             Full,
             R"({"type": "Image"})",
             {
                 {"Window",
                  Box(0, 0, 900, 1000),
                  R"({"type": "Image"})",
                  {{"Title", Box(0, 400, 800, 100), Label("")},
                   {"Content", Box(0, 100, 800, 400), Label("")},
                   {"Link", Box(0, -200, 600, 80),
                    R"({"type": "Text", "text": "", "raycastTarget": true}, {"type": "PrivacyPolicy", "Title": ")" +
                        notice + R"(Window/Title", "Content": ")" + notice +
                        R"(Window/Content", "PrivacyText": ")" + notice + R"(Window/Link", "ButtonText": ")" +
                        notice + R"(Agree/Text", "Agree": ")" + notice + R"(Agree"})"}}},
                 {"Agree", Box(0, -400, 500, 150), Tappable, {{"Text", Full, Label("")}}},
             },
             false},
        }};
}

class ScreenTest : public BattleTest {
protected:
    // The HUD scene without the parts at these paths (below "Canvas/GameUI"), loaded.
    void StartHud(const std::set<std::string>& omit = {}) {
        // The canvas's name and the path handed to UiJson must agree, since the omitted paths are
        // compared with ones built up from that start.
        const UiNode canvas{"Canvas", "", R"({"type": "Canvas"})", {Hud()}};
        assets.Write("scenes/Hud.json",
                     R"({"objects": [)" + UiJson(canvas, "Canvas", PrefixedOmit(omit)) +
                         R"(, {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
        // The level scene that Play loads: empty is enough.
        assets.Write("scenes/GameMission.json", R"({"objects": []})");
        StartEngine("Hud");
    }
    // "Setup/btnSound" becomes "Canvas/GameUI/Setup/btnSound", the form UiJson compares. A path
    // that matches no node is not reported: the HUD simply stays whole.
    static std::set<std::string> PrefixedOmit(const std::set<std::string>& omit) {
        std::set<std::string> out;
        for (const std::string& p : omit)
            out.insert("Canvas/GameUI/" + p);
        return out;
    }
    // A miss is recorded as a failure with the backend's reason, but the test goes on. The result
    // lets a caller stop where the next step would make no sense.
    bool Tap(const std::string& path) {
        std::string error;
        const bool hit = backend->Tap(path, &error);
        EXPECT_TRUE(hit) << error;
        return hit;
    }
    // A missing object or Text component fails the test and yields "", so nothing is dereferenced.
    // An empty result without a failure means that the text really is empty.
    std::string TextAt(const std::string& path) {
        GameObject* o = Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        EXPECT_NE(t, nullptr) << "no text at " << path;
        return t ? t->text : "";
    }
    // Asks for the whole chain of parents: Setup/Title is active itself, yet not shown while Setup
    // is inactive. A missing object counts as a failure, not just as hidden.
    bool Shown(const std::string& path) {
        GameObject* o = Find(path);
        EXPECT_NE(o, nullptr) << "no object at " << path;
        return o && o->activeInHierarchy();
    }
};

} // namespace zg::test
