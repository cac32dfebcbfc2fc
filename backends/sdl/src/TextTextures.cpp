/*
 * Renders texts to white textures with SDL_ttf and keeps them in two caches, one for labels by
 * size and text, one for screen texts by key. Label and Screen look in their cache first; on a
 * miss they take a font from Font, render a surface, upload it and free the surface. Both stamp
 * the entry with the current frame, and EndFrame drops those left unused. A text that gave no
 * picture keeps its entry with id 0, so it is not rendered again while the entry lasts.
 */
#include "TextTextures.h"

#include "backends/common/LineBreaker.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace zg::gl {
namespace {

// Neither the environment's path nor the web build's is checked here; one that does not open is
// reported by Font.
std::string FindFont() {
    if (const char* env = std::getenv("ZGUARD_FONT"); env && *env) return env;
#ifdef __EMSCRIPTEN__
    // The web build's own, cut to the letters of the game's texts.
    return "/fonts/zguard.ttf";
#endif
    // Debian's fonts-wqy-microhei: Latin and Chinese in one face.
    for (const char* p :
         {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

// Zero or less means 13; other sizes are held to 6..256, so 4 becomes 6. This also bounds how many
// fonts Font can keep open.
int FontSize(int fontSize) {
    return std::clamp(fontSize > 0 ? fontSize : 13, 6, 256);
}

// Lines of white text on transparent, one under the other, each placed in the
// block's width by column (0 left, 1 centre, 2 right).
SDL_Surface* RenderLines(TTF_Font* font, const std::vector<std::string>& lines, int column) {
    // The larger of the two, since some fonts advance by less than their glyphs' height: the
    // unblended copy below would then wipe out part of the line above.
    const int lineHeight = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const std::string& line : lines) {
        // An empty or failed line keeps a null in its place, so the lines after it still land at
        // their own height.
        SDL_Surface* s = line.empty()
                             ? nullptr
                             : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) width = std::max(width, s->w);
        rendered.push_back(s);
    }
    SDL_Surface* block =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, lineHeight * static_cast<int>(lines.size()), 32,
                                                   SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        if (block) {
            // Copied, not blended: the block is transparent and lines do not overlap.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect at{column == 0   ? 0
                        : column == 1 ? (width - s->w) / 2
                                      : width - s->w,
                        lineHeight * static_cast<int>(i), s->w, s->h};
            SDL_BlitSurface(s, nullptr, block, &at);
        }
        SDL_FreeSurface(s);
    }
    return block;
}

} // namespace

TextTextures::TextTextures() : _fontPath(FindFont()) {}

TextTextures::~TextTextures() {
    for (auto& [key, t] : _labels)
        t.Release();
    for (auto& [key, t] : _screenTexts)
        t.texture.Release();
    // Fonts must be closed before TTF_Quit shuts down the library they belong to. Sizes that
    // failed to open are held as null.
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
}

// Sweeps on every 300th frame only, so an unused picture goes 301 to 600 frames after its last
// use: one last drawn at frame 299 goes at 600, one from frame 300 at 900. Pointers that Label or
// Screen returned for a swept picture are dead afterwards.
void TextTextures::EndFrame() {
    if (_frame % 300 != 0) return;
    for (auto it = _labels.begin(); it != _labels.end();) {
        if (_frame - it->second.lastUsed > 300) {
            it->second.Release();
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _screenTexts.begin(); it != _screenTexts.end();) {
        if (_frame - it->second.texture.lastUsed > 300) {
            it->second.texture.Release();
            it = _screenTexts.erase(it);
        } else {
            ++it;
        }
    }
}

TTF_Font* TextTextures::Font(int size, bool bold) {
    // Size 20 is kept at 40 for regular and 41 for bold.
    const int key = size * 2 + (bold ? 1 : 0);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!_fontWarned) Debug::LogWarning("text is not drawn: {0}", TTF_GetError());
    } else if (_fontPath.empty()) {
        if (!_fontWarned)
            Debug::LogWarning("text is not drawn: no CJK font found (install fonts-wqy-microhei)");
    } else {
        font = TTF_OpenFont(_fontPath.c_str(), size);
        if (!font && !_fontWarned)
            Debug::LogWarning("text is not drawn: {0}: {1}", _fontPath, TTF_GetError());
        // The face has no bold of its own: FreeType thickens the outlines.
        if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    // One flag serves all sizes and causes, so only the first failure is logged. The null is
    // cached as well, and this size is not tried again.
    if (!font) _fontWarned = true;
    _fonts[key] = font;
    return font;
}

const Texture* TextTextures::Label(std::string_view text, int fontSize) {
    const int size = FontSize(fontSize);
    const LabelKeyView view{size, text};
    auto it = _labels.find(view);
    if (it != _labels.end()) {
        it->second.lastUsed = _frame;
        return it->second.id ? &it->second : nullptr;
    }
    // The key needs its own copy of the text, as the caller's view may not outlive the call.
    Texture& t = _labels[LabelKey{size, std::string(text)}];
    t.lastUsed = _frame;
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    // SDL_ttf reads up to a terminating zero, which a view does not promise.
    const std::string copy(text);
    // Wrapped at newlines only.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return nullptr;
    t.Upload(s);
    SDL_FreeSurface(s);
    return t.id ? &t : nullptr;
}

const Texture* TextTextures::Screen(const detail::DrawList::ScreenItem& item) {
    const int size = FontSize(item.fontSize);
    // A width of 120.7 wraps at 120. A wrapping text gets at least 1, because 0 stands for no
    // wrapping.
    const int wrap = item.wrap ? static_cast<int>(std::floor(std::max(item.rect.width, 1.f))) : 0;
    // Only the remainder counts: 4 gives 1, the centre, and 8 gives 2, the right.
    const int column = static_cast<int>(item.alignment) % 3;
    // A text without a key of its own is known by what it says.
    const uint64_t key = item.textKey ? item.textKey : std::hash<std::string_view>{}(item.text) | 1ull << 63;
    // The top bit keeps hashed keys apart from item keys that do not use it. Two texts with the
    // same hash share an entry, but the comparison of texts below keeps one from being shown as
    // the other.
    ScreenText& entry = _screenTexts[key];
    // Frames count from 1 once BeginFrame has run, so a lastUsed of 0 marks an entry that was only
    // just made.
    if (entry.texture.lastUsed && entry.size == size && entry.wrap == wrap && entry.column == column &&
        entry.bold == item.bold && entry.text == item.text) {
        entry.texture.lastUsed = _frame;
        return entry.texture.id ? &entry.texture : nullptr;
    }
    // Texture does not delete its GL object on assignment, so the old picture must go first or its
    // id would be lost. A new entry has id 0, which glDeleteTextures ignores.
    entry.texture.Release();
    entry = ScreenText{std::string(item.text), size, wrap, column, item.bold, Texture{}};
    entry.texture.lastUsed = _frame;
    TTF_Font* font = Font(size, item.bold);
    if (!font) return nullptr;
    const LineBreaker::Measure measure = [font](std::string_view run) {
        const std::string copy(run);
        int w = 0, h = 0;
        // A run that cannot be measured counts as 0 wide.
        return TTF_SizeUTF8(font, copy.c_str(), &w, &h) == 0 ? w : 0;
    };
    SDL_Surface* s = RenderLines(font, LineBreaker::Break(item.text, wrap, measure), column);
    if (!s) return nullptr;
    entry.texture.Upload(s);
    SDL_FreeSurface(s);
    // The interface draws its texts texel for pixel on whole pixels, where a
    // linear filter reads one texel at full weight: the nearest one is the
    // same picture for a quarter of the reads.
    if (entry.texture.id) {
        glBindTexture(GL_TEXTURE_2D, entry.texture.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return entry.texture.id ? &entry.texture : nullptr;
}

} // namespace zg::gl
