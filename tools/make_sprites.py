#!/usr/bin/env python3
"""Makes the health bar sprites in assets/sprites/ as plain RGBA PNGs.

The outputs are committed; run this again only to change a sprite. It needs
nothing beyond Python's standard library.
"""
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


if __name__ == "__main__":
    main()
