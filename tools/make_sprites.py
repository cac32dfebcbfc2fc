#!/usr/bin/env python3
"""Makes the sprites in assets/sprites/ as plain RGBA PNGs: the health bar's,
the user interface's panels, buttons and coin, and the gates' digits and signs.

The outputs are committed; run this again only to change a sprite. It needs
nothing beyond Python's standard library. The interface's sprites are white
where a tint should colour them, and each has a border file beside it
(<name>.json) for sliced drawing: the bands that keep their size.
"""
import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); y = 0 is the top row."""
    rows = b"".join(
        b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))


def coverage(x, y, inside, samples=4):
    """The part of pixel (x, y) for which inside(px, py) holds, 4 x 4 samples."""
    n = 0
    for sy in range(samples):
        for sx in range(samples):
            n += inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
    return n / (samples * samples)


def rounded(left, top, right, bottom, radius):
    """inside(px, py) of a rectangle with rounded corners."""
    def inside(px, py):
        qx = max(left + radius - px, px - (right - radius), 0.0)
        qy = max(top + radius - py, py - (bottom - radius), 0.0)
        return left <= px <= right and top <= py <= bottom and qx * qx + qy * qy <= radius * radius
    return inside


def write_border(name, border):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"border": border}, f)
        f.write("\n")


def grey(v, a):
    c = max(0, min(255, round(v * 255)))
    return (c, c, c, max(0, min(255, round(a * 255))))


def make_interface():
    # A panel: white, corners of 22 pixels; tinted, it is any flat panel.
    panel = rounded(0, 0, 64, 64, 22)
    write_png(os.path.join(OUT, "UiPanel.png"), 64, 64, lambda x, y: grey(1, coverage(x, y, panel)))
    write_border("UiPanel", [24, 24, 24, 24])

    # A button: a face that lightens towards its top over a darker lip, so it
    # stands off the screen; tinted, the lip stays a shade darker than the face.
    face, lip = rounded(0, 0, 64, 62, 22), rounded(0, 8, 64, 70, 22)

    def button(x, y):
        f, l = coverage(x, y, face), coverage(x, y, lip)
        shade = 1.0 - 0.14 * (y / 62.0)
        if y < 5:
            shade = min(1.0, shade + 0.04 * (5 - y) / 5)
        v = shade * f + 0.62 * l * (1 - f)
        a = f + l * (1 - f)
        return grey(v / a if a > 0 else 0, a)
    write_png(os.path.join(OUT, "UiButton.png"), 64, 70, button)
    write_border("UiButton", [24, 30, 24, 24])

    # A pill: a circle whose middle stretches, for counters and badges.
    pill = lambda px, py: (px - 32) ** 2 + (py - 32) ** 2 <= 32 * 32
    write_png(os.path.join(OUT, "UiPill.png"), 64, 64, lambda x, y: grey(1, coverage(x, y, pill)))
    write_border("UiPill", [31, 31, 31, 31])

    # A soft shadow to put under a panel, larger than it by 16 pixels a side.
    def shadow(x, y):
        qx = max(32 - x - 0.5, x + 0.5 - 32, 0) - 6
        qy = max(32 - y - 0.5, y + 0.5 - 32, 0) - 6
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0)
        t = max(0.0, min(1.0, 1 - d / 26))
        return (0, 0, 0, round(150 * t * t))
    write_png(os.path.join(OUT, "UiShadow.png"), 64, 64, shadow)
    write_border("UiShadow", [30, 30, 30, 30])

    # A gold coin: a rim, a raised face and a shine, in its own colours.
    def coin(x, y):
        cx, cy = x + 0.5 - 32, y + 0.5 - 32
        r = math.hypot(cx, cy)
        a = coverage(x, y, lambda px, py: (px - 32) ** 2 + (py - 32) ** 2 <= 30 * 30)
        if a == 0:
            return (0, 0, 0, 0)
        light = 0.5 - 0.5 * (cx + cy) / 42
        if r > 24:
            rgb = (214 - 40 * (1 - light), 138 - 30 * (1 - light), 20)
        elif r > 21:
            rgb = (255, 216, 92)
        else:
            rgb = (246 + 9 * light, 184 + 30 * light, 38 + 40 * light)
        if 8 < math.hypot(cx + 9, cy + 9) < 12 and cx < -4 and cy < -4:
            rgb = (255, 245, 200)
        return tuple(max(0, min(255, round(c))) for c in rgb) + (round(255 * a),)
    write_png(os.path.join(OUT, "UiCoin.png"), 64, 64, coin)


# The gates' glyphs: strokes in a unit box (u right, v down), drawn as thick
# round-capped lines, white with a dark rim so that they read on any panel.
GLYPH_W, GLYPH_H = 64, 88
GLYPH_BOX = (12, 12, 40, 64)  # left, top, width, height of the unit box in pixels
STROKE, RIM = 6.5, 3.0        # half-width of the white stroke, width of the rim


def arc(cu, cv, ru, rv, start, end, steps=40):
    """Points of an elliptic arc; angles in degrees, counter-clockwise, 0 to the right."""
    pts = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        pts.append((cu + ru * math.cos(a), cv - rv * math.sin(a)))
    return pts


def bezier(p0, p1, p2, steps=30):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (i / steps for i in range(steps + 1))]


def six():
    return [bezier((0.88, 0.04), (0.1, 0.0), (0.02, 0.66)) + arc(0.5, 0.68, 0.48, 0.3, 180, -180, 60)]


def glyph_strokes():
    sign_v = lambda pts: [(u, 0.1875 + 0.625 * v) for u, v in pts]  # a square in the middle
    return {
        "Digit0": [arc(0.5, 0.5, 0.5, 0.5, 0, 360, 80)],
        "Digit1": [[(0.22, 0.22), (0.56, 0.0), (0.56, 1.0)], [(0.22, 1.0), (0.9, 1.0)]],
        "Digit2": [arc(0.5, 0.27, 0.48, 0.27, 165, -35) + [(0.02, 1.0), (1.0, 1.0)]],
        "Digit3": [arc(0.5, 0.25, 0.44, 0.25, 155, -90), arc(0.5, 0.73, 0.5, 0.27, 90, -155)],
        "Digit4": [[(0.72, 1.0), (0.72, 0.0), (0.0, 0.7), (1.0, 0.7)]],
        "Digit5": [[(0.92, 0.0), (0.14, 0.0), (0.1, 0.46)] + arc(0.5, 0.68, 0.5, 0.32, 135, -155)],
        "Digit6": six(),
        "Digit7": [[(0.0, 0.0), (1.0, 0.0), (0.34, 1.0)]],
        "Digit8": [arc(0.5, 0.24, 0.4, 0.24, 0, 360, 60), arc(0.5, 0.72, 0.5, 0.28, 0, 360, 60)],
        "Digit9": [[(1 - u, 1 - v) for u, v in six()[0]]],
        "OpAdd": [sign_v([(0.5, 0.0), (0.5, 1.0)]), sign_v([(0.0, 0.5), (1.0, 0.5)])],
        "OpSubtract": [sign_v([(0.0, 0.5), (1.0, 0.5)])],
        "OpMultiply": [sign_v([(0.1, 0.1), (0.9, 0.9)]), sign_v([(0.9, 0.1), (0.1, 0.9)])],
        "OpDivide": [sign_v([(0.0, 0.5), (1.0, 0.5)]), sign_v([(0.5, 0.08)]), sign_v([(0.5, 0.92)])],
    }


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def make_glyphs():
    left, top, width, height = GLYPH_BOX
    for name, strokes in glyph_strokes().items():
        segments = []
        for stroke in strokes:
            pts = [(left + u * width, top + v * height) for u, v in stroke]
            if len(pts) == 1:
                pts = pts * 2  # a dot
            segments += [(a[0], a[1], b[0], b[1]) for a, b in zip(pts, pts[1:])]

        def pixel(x, y):
            px, py = x + 0.5, y + 0.5
            d = min(segment_distance(px, py, *s) for s in segments)
            fill = max(0.0, min(1.0, STROKE - d + 0.5))
            alpha = max(0.0, min(1.0, STROKE + RIM - d + 0.5))
            if alpha == 0:
                return (0, 0, 0, 0)
            rim = (28, 24, 36)
            k = fill / alpha
            return tuple(round(255 * k + c * (1 - k)) for c in rim) + (round(255 * alpha),)
        write_png(os.path.join(OUT, name + ".png"), GLYPH_W, GLYPH_H, pixel)


def main():
    os.makedirs(OUT, exist_ok=True)
    # The fill is white so that its renderer's colour tints it; a lighter top
    # row gives it a little shine. 100 x 12 pixels is 1 x 0.12 units.
    write_png(os.path.join(OUT, "HpBarFill.png"), 100, 12,
              lambda x, y: (255, 255, 255, 255) if y < 3 else (215, 215, 215, 255))
    # The frame behind the fill: dark, with a black edge, a little larger.
    def back(x, y):
        edge = x < 2 or y < 2 or x >= 102 or y >= 14
        return (0, 0, 0, 255) if edge else (50, 45, 45, 230)
    write_png(os.path.join(OUT, "HpBarBack.png"), 104, 16, back)
    make_interface()
    make_glyphs()


if __name__ == "__main__":
    main()
