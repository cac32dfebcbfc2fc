#pragma once
// TextTextures makes and keeps the pictures of texts, white on transparent
// for a tint to colour: a 3D label's lines broken at newlines, and an
// interface text's lines broken to its rectangle's width (LineBreaker, with
// Chinese breaking between characters) and aligned in it. A picture is kept
// while its text and look stay, so an unchanged label costs a lookup a frame;
// one that no frame drew for 300 frames is forgotten, since counters change
// their text often. Fonts come from one CJK face (ZGUARD_FONT, else Debian's
// fonts-wqy-microhei); without one texts are not drawn, said once.

#include "Texture.h"

#include "engine/internal/DrawList.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace zg::gl {

class TextTextures {
public:
    TextTextures();
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // Around every drawn frame: pictures are marked with the frame that drew them.
    void BeginFrame() { ++_frame; }
    void EndFrame();

    // Null when there is nothing to draw or no font.
    const Texture* Label(std::string_view text, int fontSize);
    const Texture* Screen(const detail::DrawList::ScreenItem& item);

private:
    TTF_Font* Font(int size, bool bold = false);

    int64_t _frame = 0;
    // Label pictures by size and text; looked up without a copy.
    struct LabelKeyView {
        int size;
        std::string_view text;
    };
    struct LabelKey {
        int size;
        std::string text;
    };
    struct LabelKeyLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            // As views: clang cannot compare a tuple holding a string with one holding a view.
            return std::make_tuple(a.size, std::string_view(a.text)) <
                   std::make_tuple(b.size, std::string_view(b.text));
        }
    };
    std::map<LabelKey, Texture, LabelKeyLess> _labels;
    // Screen texts by their item's key, with what their picture was made of.
    struct ScreenText {
        std::string text;
        int size = 0, wrap = 0, column = 0;
        bool bold = false;
        Texture texture;
    };
    std::unordered_map<uint64_t, ScreenText> _screenTexts;
    std::map<int, TTF_Font*> _fonts; // by size, twice over: bold at odd keys
    std::string _fontPath;
    bool _fontWarned = false;
};

} // namespace zg::gl
