#pragma once
// LineBreaker splits a text into the lines a label draws: at newlines always,
// and, when the lines have a width, where a line would grow too wide, at the
// last place a line may break: after a space, or before or after a Chinese
// (or other CJK) character, which have no spaces between them; never before
// closing punctuation (，。！ and the like) nor after an opening bracket. A
// word wider than a whole line breaks between its characters. The spaces at
// a break belong to neither line. It measures with the caller's font, so the
// lines fit exactly what is drawn.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zg {

class LineBreaker {
public:
    // Width in pixels of a run of UTF-8 text.
    using Measure = std::function<int(std::string_view)>;

    // maxWidth 0: no limit, lines end at newlines only.
    static std::vector<std::string> Break(std::string_view text, int maxWidth, const Measure& measure);
};

} // namespace zg
