#!/usr/bin/env python3
"""Makes the sprites in assets/sprites/ as plain RGBA PNGs: the health bar's,
the user interface's panels, buttons, coin and icons, and the gates' digits and signs.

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


def segment(ax, ay, bx, by):
    """Distance from (px, py) to the segment a-b."""
    def dist(px, py):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy)
    return dist


def polygon(points):
    """Signed distance to a simple polygon: negative inside."""
    edges = [segment(*points[i], *points[(i + 1) % len(points)]) for i in range(len(points))]

    def dist(px, py):
        inside = False
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
            if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                inside = not inside
        d = min(e(px, py) for e in edges)
        return -d if inside else d
    return dist


def write_icon(name, size, inside):
    """A white icon on transparent: its colour comes from the Image's tint."""
    write_png(os.path.join(OUT, name + ".png"), size, size, lambda x, y: grey(1, coverage(x, y, inside)))


def make_icons():
    # Settings: a gear of eight teeth around a hole.
    def gear(px, py):
        cx, cy = px - 48, py - 48
        r = math.hypot(cx, cy)
        if r < 14:
            return False
        tooth = (math.atan2(cy, cx) / (2 * math.pi) * 8) % 1.0
        edge = 42 if 0.22 < tooth < 0.78 else 33
        return r <= edge
    write_icon("UiGear", 96, gear)

    # Sound: a speaker, with waves while on and a cross while off.
    speaker = polygon([(14, 36), (30, 36), (50, 18), (50, 78), (30, 60), (14, 60)])

    def waves(px, py):
        cx, cy = px - 50, py - 48
        r, a = math.hypot(cx, cy), abs(math.atan2(cy, cx))
        return a < 0.85 and (abs(r - 16) < 4 or abs(r - 30) < 4)
    write_icon("UiSoundOn", 96, lambda px, py: speaker(px - 4, py) <= 2 or waves(px - 4, py))
    cross = [segment(60, 36, 84, 60), segment(60, 60, 84, 36)]
    write_icon("UiSoundOff", 96,
               lambda px, py: speaker(px - 4, py) <= 2 or min(c(px, py) for c in cross) <= 5)

    # Language: a globe with a meridian and two parallels.
    def globe(px, py):
        cx, cy = px - 48, py - 48
        r = math.hypot(cx, cy)
        if r > 42:
            return False
        if r > 35:
            return True
        meridian = abs(math.hypot(cx / 0.45, cy) - 38) < 4 / 0.6
        return meridian or abs(cx) < 3 or abs(cy) < 3 or abs(abs(cy) - 20) < 3
    write_icon("UiGlobe", 96, globe)

    # Privacy: a shield holding a tick.
    shield = polygon([(48, 8), (84, 20), (82, 52), (48, 90), (14, 52), (12, 20)])
    tick = [segment(30, 48, 44, 62), segment(44, 62, 68, 36)]

    def guarded(px, py):
        return shield(px, py) <= 2 and min(t(px, py) for t in tick) > 6
    write_icon("UiShield", 96, guarded)

    # Close: a cross of round-ended strokes.
    strokes = [segment(18, 18, 46, 46), segment(18, 46, 46, 18)]
    write_icon("UiClose", 64, lambda px, py: min(s(px, py) for s in strokes) <= 6)

    # Play: a triangle with rounded corners.
    triangle = polygon([(36, 26), (36, 70), (72, 48)])
    write_icon("UiPlay", 96, lambda px, py: triangle(px, py) <= 8)

    # Star: five points, a little rounded, for a won level.
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 44 if k % 2 == 0 else 19
        points.append((48 + r * math.cos(a), 51 + r * math.sin(a)))
    star = polygon(points)
    write_icon("UiStar", 96, lambda px, py: star(px, py) <= 2)

    # Home: a roof over a house with a door.
    roof = polygon([(48, 12), (88, 46), (78, 46), (78, 84), (18, 84), (18, 46), (8, 46)])
    door = polygon([(40, 58), (56, 58), (56, 84), (40, 84)])
    write_icon("UiHome", 96, lambda px, py: roof(px, py) <= 1.5 and door(px, py) > 0)

    # Again: an open ring whose end is an arrow head.
    def again(px, py):
        cx, cy = px - 48, py - 50
        r = math.hypot(cx, cy)
        a = math.atan2(cy, cx)
        ring = abs(r - 28) < 7 and not (-1.62 < a < -0.45)
        head = polygon([(45, 3), (45, 41), (73, 21)])(px, py) <= 1.5
        return ring or head
    write_icon("UiAgain", 96, again)

    # A soft round glow behind the coin effect.
    def glow(x, y):
        r = math.hypot(x + 0.5 - 64, y + 0.5 - 64) / 64
        t = max(0.0, 1 - r)
        return grey(1, t * t)
    write_png(os.path.join(OUT, "UiGlow.png"), 128, 128, glow)

    # Rays for the coin effect and the win panel: twelve soft wedges.
    def rays(x, y):
        cx, cy = x + 0.5 - 64, y + 0.5 - 64
        r = math.hypot(cx, cy) / 64
        wedge = abs(((math.atan2(cy, cx) / (2 * math.pi) * 12) % 1.0) - 0.5) * 2
        t = max(0.0, 1 - r) * max(0.0, (wedge - 0.45) / 0.55)
        return grey(1, min(1.0, t * 1.4))
    write_png(os.path.join(OUT, "UiRays.png"), 128, 128, rays)

    # A shade for the top and bottom of the screen: opaque at the top row, clear at the bottom.
    write_png(os.path.join(OUT, "UiFade.png"), 4, 64, lambda x, y: grey(1, (1 - y / 63) ** 1.6))

    make_shop_icons()


def ellipse(cx, cy, rx, ry):
    return lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1


def make_shop_icons():
    # Locked: a padlock whose keyhole shows through.
    body = rounded(16, 44, 80, 88, 10)
    keyhole = lambda px, py: math.hypot(px - 48, py - 60) <= 7 or (44 <= px <= 52 and 60 <= py <= 76)

    def padlock(px, py):
        r = math.hypot(px - 48, py - 40)
        shackle = py <= 46 and 16 <= r <= 26
        return (body(px, py) and not keyhole(px, py)) or shackle
    write_icon("UiLock", 96, padlock)

    # The first level's hint: a hand pointing up with its index finger, the
    # other fingers folded on the palm and the thumb to the left.
    finger = rounded(30, 4, 47, 56, 8.5)
    palm = rounded(28, 46, 80, 92, 14)
    knuckles = [ellipse(55, 50, 7, 8), ellipse(65, 52, 7, 8), ellipse(74, 56, 6, 8)]
    thumb = lambda px, py: (((px - 20 + (py - 66) * 0.6) / 7.5) ** 2 + ((py - 66) / 14) ** 2) <= 1

    def hand(px, py):
        return finger(px, py) or palm(px, py) or thumb(px, py) or any(k(px, py) for k in knuckles)
    write_icon("UiHand", 96, hand)

    # Upgrade: a chunky arrow pointing up.
    arrow = polygon([(32, 6), (58, 32), (42, 32), (42, 58), (22, 58), (22, 32), (6, 32)])
    write_icon("UiArrowUp", 64, lambda px, py: arrow(px, py) <= 2)

    # A rewarded video: a camera with its lens to the right.
    camera = rounded(8, 28, 64, 70, 10)
    lens = polygon([(62, 49), (88, 30), (88, 68)])
    write_icon("UiVideo", 96, lambda px, py: camera(px, py) or lens(px, py) <= 3)

    # Fast fire: a lightning bolt.
    bolt = polygon([(58, 4), (18, 54), (44, 54), (34, 92), (78, 38), (52, 38)])
    write_icon("UiBolt", 96, lambda px, py: bolt(px, py) <= 2)

    # A soldier's bust for the roster, in two layers tinted apart: the helmet and
    # shoulders take the soldier's colour, shaded from the light at the top left;
    # the face and neck, drawn beneath, keep their own colours.
    helmet = lambda px, py: (ellipse(64, 54, 34, 32)(px, py) and py <= 54) or rounded(26, 48, 102, 60, 6)(px, py)
    shoulders = polygon([(10, 128), (14, 104), (36, 88), (92, 88), (114, 104), (118, 128)])

    def bust(x, y):
        a = coverage(x, y, lambda px, py: helmet(px, py) or shoulders(px, py) <= 4)
        if a == 0:
            return (0, 0, 0, 0)
        shade = 1.0 - 0.25 * ((x + y) / 256.0)
        if 57 <= y + 0.5 <= 61:
            shade *= 0.8  # the brim's edge
        return grey(shade, a)
    write_png(os.path.join(OUT, "UiBust.png"), 128, 128, bust)

    face = ellipse(64, 64, 24, 28)
    neck = rounded(52, 70, 76, 96, 6)

    def head(x, y):
        a = coverage(x, y, lambda px, py: face(px, py) or neck(px, py))
        if a == 0:
            return (0, 0, 0, 0)
        px, py = x + 0.5, y + 0.5
        if py > 88:
            rgb = (196, 150, 112)  # in the collar's shadow
        elif math.hypot(px - 55, py - 68) <= 3.6 or math.hypot(px - 73, py - 68) <= 3.6:
            rgb = (40, 30, 30)
        else:
            rgb = (238, 196, 156)
        return rgb + (round(255 * a),)
    write_png(os.path.join(OUT, "UiFace.png"), 128, 128, head)

    # The fly-ad's gift: a red box and lid tied with a gold ribbon, in its own colours.
    box, lid = rounded(14, 44, 82, 88, 6), rounded(8, 30, 88, 46, 5)
    bow = lambda px, py: ellipse(36, 22, 13, 9)(px, py) or ellipse(60, 22, 13, 9)(px, py)

    def gift(x, y):
        px, py = x + 0.5, y + 0.5
        a = coverage(x, y, lambda qx, qy: box(qx, qy) or lid(qx, qy) or bow(qx, qy))
        if a == 0:
            return (0, 0, 0, 0)
        ribbon = abs(px - 48) <= 7 or bow(px, py)
        if ribbon:
            rgb = (255, 214, 74) if py > 30 or abs(px - 48) > 5 else (236, 180, 40)
        elif lid(px, py):
            rgb = (240, 78, 70)
        else:
            rgb = (214, 52, 52) if px > 48 else (228, 64, 60)
        return rgb + (round(255 * a),)
    write_png(os.path.join(OUT, "UiGift.png"), 96, 96, gift)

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
    make_icons()
    make_glyphs()


if __name__ == "__main__":
    main()
