#!/usr/bin/env python3
"""Makes the web page's icons in web/icons/: the game's shield, orange as the
Mission button, with a white tick, on the dark blue of the game's panels.

  icon-192.png, icon-512.png   a rounded square, for browsers and home screens
  maskable-512.png             the square filled edge to edge with the shield
                               inside the middle 80 %, which a phone may crop
                               to a circle or a squircle
  favicon-32.png               the shield alone, for a browser tab
  shield-192.png               the shield alone, for the loading screen
  alert-192.png                the shield with an exclamation mark, for the
                               page's messages

The outputs are committed, as the sprites are: a pure-Python drawing of a
512-pixel image takes seconds, which every web build would pay for four files
that change only with this script. It needs nothing beyond Python's standard
library, and draws with the sprite generator's shapes.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import polygon, rounded, segment, write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")

NAVY = (11, 16, 32)       # the HUD's pills, #0b1020
NAVY_TOP = (30, 42, 74)   # the settings button's #4a5d86, darkened
ORANGE = (255, 154, 31)   # the Mission button, #ff9a1f
GOLD = (255, 227, 138)    # the coin counter's text, #ffe38a
RIM = (178, 92, 10)       # the button's lip, a shade under its face
WHITE = (255, 255, 255)

# On a 96-unit grid, as make_sprites.py's UiShield.
SHIELD = polygon([(48, 8), (84, 20), (82, 52), (48, 90), (14, 52), (12, 20)])
TICK = [segment(30, 48, 44, 62), segment(44, 62, 68, 36)]
# For the page's messages, which tell of something wrong: a tick would say
# the opposite.
BANG = [segment(48, 28, 48, 52), lambda u, v: math.hypot(u - 48, v - 68)]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def over(top, alpha, below):
    return mix(below, top, alpha)


def shield_colour(u, v, mark):
    """The shield's colour at grid point (u, v), or None outside it."""
    d = SHIELD(u, v)
    if d > 0:
        return None
    if d > -4.5:
        return RIM
    if min(t(u, v) for t in mark) <= 6.5:
        return WHITE
    # The face lightens towards its top left, as the game's buttons do.
    return mix(GOLD, ORANGE, min(1.0, max(0.0, (u + v) / 96.0 * 0.9 + 0.25)))


def draw(size, shield_box, background, samples=3, mark=TICK):
    """background(px, py) -> (rgb, alpha) or None; shield_box = (left, top, side)."""
    left, top, side = shield_box

    def pixel(x, y):
        r = g = b = a = 0.0
        for sy in range(samples):
            for sx in range(samples):
                px, py = x + (sx + 0.5) / samples, y + (sy + 0.5) / samples
                colour, alpha = None, 0.0
                back = background(px, py)
                if back is not None:
                    colour, alpha = back, 1.0
                s = shield_colour((px - left) / side * 96, (py - top) / side * 96, mark)
                if s is not None:
                    colour, alpha = s, 1.0
                if colour is not None:
                    r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + alpha
        n = samples * samples
        if a == 0:
            return (0, 0, 0, 0)
        return (round(r / a), round(g / a), round(b / a), round(a / n * 255))
    return pixel


def square_background(size, radius):
    inside = rounded(0, 0, size, size, radius) if radius else (lambda px, py: True)

    def back(px, py):
        if not inside(px, py):
            return None
        return mix(NAVY_TOP, NAVY, py / size)
    return back


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (192, 512):
        side = size * 0.78
        box = ((size - side) / 2, (size - side) / 2 + size * 0.01, side)
        write_png(os.path.join(OUT, "icon-%d.png" % size), size, size,
                  draw(size, box, square_background(size, size * 0.22)))
    # Maskable: the safe zone is the circle of 80 % of the side; the shield
    # (its corners at about 0.45 of its side from the middle) stays inside it.
    size = 512
    side = size * 0.6
    write_png(os.path.join(OUT, "maskable-512.png"), size, size,
              draw(size, ((size - side) / 2, (size - side) / 2, side), square_background(size, 0)))
    write_png(os.path.join(OUT, "shield-192.png"), 192, 192, draw(192, (0, 0, 192), lambda px, py: None))
    write_png(os.path.join(OUT, "alert-192.png"), 192, 192,
              draw(192, (0, 0, 192), lambda px, py: None, mark=BANG))
    write_png(os.path.join(OUT, "favicon-32.png"), 32, 32, draw(32, (0, 0, 32), lambda px, py: None, samples=4))


if __name__ == "__main__":
    main()
