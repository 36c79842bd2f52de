#!/usr/bin/env python3
"""Writes the function-block icons (32 x 32, 32-bit ICO) into data/home/Bmp/.

Each icon is a block frame in the colour of its family with the block's short
name in a small pixel font, so the pictures stay readable at toolbar size.
Run it again after changing a name or a colour; the files are committed.

Provenance: example data (pictures authored for this program); a picture has
no place for the example marker.
"""
import os
import struct
import sys

FONT = {  # 3 x 5 glyphs, rows top to bottom, bit 2 = left column
    "A": [2, 5, 7, 5, 5], "B": [6, 5, 6, 5, 6], "C": [3, 4, 4, 4, 3], "D": [6, 5, 5, 5, 6],
    "E": [7, 4, 6, 4, 7], "F": [7, 4, 6, 4, 4], "G": [3, 4, 5, 5, 3], "H": [5, 5, 7, 5, 5],
    "I": [7, 2, 2, 2, 7], "L": [4, 4, 4, 4, 7], "M": [5, 7, 7, 5, 5], "N": [6, 5, 5, 5, 5],
    "P": [6, 5, 6, 4, 4], "R": [6, 5, 6, 5, 5], "S": [3, 4, 2, 1, 6], "T": [7, 2, 2, 2, 2],
    "U": [5, 5, 5, 5, 7], "V": [5, 5, 5, 5, 2], "X": [5, 5, 2, 5, 5], "Y": [5, 5, 2, 2, 2],
}

FIXED = (0x20, 0x50, 0xB0)    # fixed blocks
CALL = (0x10, 0x80, 0x30)     # program calls
GENERAL = (0xC0, 0x60, 0x00)  # blocks described by an argument file

ICONS = [
    ("S_DIF", "DIF", FIXED), ("S_LDF", "LDF", FIXED), ("S_PIF", "PIF", FIXED),
    ("S_ARC", "ARC", FIXED), ("S_SAF", "SAF", FIXED), ("S_FAVRG", "AVRG", FIXED),
    ("S_FFILT", "FILT", FIXED), ("S_FPIDF", "PIDF", FIXED), ("S_FLAGF", "LAGF", FIXED),
    ("S_FDLEY", "DLEY", FIXED), ("S_FPULS", "PULS", FIXED), ("S_FXPTN", "XPTN", FIXED),
    ("S_FLIMT", "LIMT", FIXED), ("S_FHYST", "HYST", FIXED), ("S_SUBF", "SUBF", CALL),
    ("S_SUBL", "SUBL", CALL), ("S_SBF", "SBF", GENERAL),
]

SIZE = 32


def picture(text, colour):
    px = [[None] * SIZE for _ in range(SIZE)]
    white = (0xFF, 0xFF, 0xFF)
    for y in range(4, 28):
        for x in range(3, 29):
            edge = y in (4, 5, 26, 27) or x in (3, 4, 27, 28)
            px[y][x] = colour if edge else white
    # connection stubs left and right
    for y in (15, 16):
        for x in (0, 1, 2, 29, 30, 31):
            px[y][x] = colour
    scale = 2 if len(text) <= 3 else 1
    advance = 3 * scale + 1
    width = len(text) * advance - 1
    x0 = (SIZE - width) // 2
    y0 = (SIZE - 5 * scale) // 2
    for i, ch in enumerate(text):
        rows = FONT[ch]
        for r in range(5):
            for c in range(3):
                if rows[r] & (4 >> c):
                    for dy in range(scale):
                        for dx in range(scale):
                            px[y0 + r * scale + dy][x0 + i * advance + c * scale + dx] = (0, 0, 0)
    return px


def ico(px):
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            p = px[y][x]
            if p is None:
                xor += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)
            else:
                xor += bytes((p[2], p[1], p[0], 0xFF))
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "home", "Bmp")
    os.makedirs(out, exist_ok=True)
    for name, text, colour in ICONS:
        with open(os.path.join(out, name + ".ICO"), "wb") as f:
            f.write(ico(picture(text, colour)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
