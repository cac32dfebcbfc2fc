/*
 * Draws a string as text items: the shadow first, then four diagonal outline copies, then the text
 * itself on top.
 */
#include "engine/Text.h"

#include "engine/internal/ScreenBuilder.h"

namespace zg {

Text::Text() {
    // A label takes no hits by default, so a press on it reaches the control behind.
    raycastTarget = false;
}

void Text::Draw(detail::ScreenBuilder& out, Rect pixels, float scale) {
    const Color c = drawnColor();
    if (text.empty() || c.a <= 0.f) return;
    detail::DrawList::ScreenItem item;
    item.kind = detail::DrawList::ScreenItem::Kind::Text;
    item.rect = pixels;
    item.text = text;
    item.fontSize = detail::ScreenBuilder::FontPixels(static_cast<float>(fontSize) * scale);
    item.alignment = alignment;
    item.wrap = wrap;
    item.bold = bold;
    // Slot in the high half, generation in the low: slot 3, generation 7 gives 3 * 2^32 + 7. The
    // shadow and outline copies share the key.
    item.textKey = static_cast<uint64_t>(HandleSlot()) << 32 | HandleGeneration();
    const auto under = [&](Color col, Vector2 offset) {
        detail::DrawList::ScreenItem copy = item;
        copy.rect.x += offset.x * scale;
        copy.rect.y += offset.y * scale;
        // The copies fade with the text: a shadow alpha of 0.5 under a text alpha of 0.5 gives
        // 0.25.
        copy.color = Color{col.r, col.g, col.b, col.a * c.a};
        out.Text(copy);
    };
    if (shadowColor.a > 0.f) under(shadowColor, shadowOffset);
    if (outlineColor.a > 0.f)
        for (const Vector2 d : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}, Vector2{1, 1}})
            under(outlineColor, d * outlineWidth);
    item.color = c;
    out.Text(item);
}

} // namespace zg
