#!/usr/bin/env python3
"""Cuts the game's font down to the letters its texts can show, for the web build.

The desktop reads Debian's whole CJK face (several megabytes); a page would
make every player download it. The texts are all in the repo: the scenes and
prefabs, and the game's and the simulated networks' sources (the second
language's strings live there). Every letter found in them is kept, with all
of printable ASCII and Latin-1 (numbers, names typed into the driver's text
command), so that nothing the game writes falls back to a missing glyph.

  make_web_font.py FONT OUT ROOT...   FONT: a .ttf or .ttc (face 0), ROOT: folders to read
"""
import os
import subprocess
import sys

KEEP_SUFFIXES = (".json", ".cpp", ".h")


def letters(roots):
    found = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100))
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith(KEEP_SUFFIXES):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    found.update(ch for ch in f.read() if ord(ch) >= 0x80)
    # Private-use and control characters draw nothing.
    return sorted(ch for ch in found if not (0xE000 <= ord(ch) <= 0xF8FF) and ch.isprintable())


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    font, out, roots = sys.argv[1], sys.argv[2], sys.argv[3:]
    codes = ",".join("U+%04X" % ord(ch) for ch in letters(roots))
    tmp = out + ".tmp"
    subprocess.run(["pyftsubset", font, "--font-number=0", "--unicodes=" + codes, "--output-file=" + tmp,
                    "--layout-features=*", "--no-hinting", "--desubroutinize"], check=True)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
