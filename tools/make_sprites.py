#!/usr/bin/env python3
"""Makes the sprites in assets/sprites/ as plain RGBA PNGs: the health bar's,
and the user interface's panels, buttons and coin.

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


if __name__ == "__main__":
    main()
