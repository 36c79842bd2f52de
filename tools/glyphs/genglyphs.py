#!/usr/bin/env python3
"""Writes the twelve glyph tables Symtbl<n>.dat under data/shared-ini/ from the
glyph description (glyphs.py) and the symbol list of the instruction-set
description (tools/instrset/instructions.py).

Provenance: example data, authored for this program: the record layout and the
cell codes are those the drive documentation gives; the glyph pictures are this
program's own. A table is a run of fixed records and has no place for the
example marker; nothing is written to a drive from it.

  genglyphs.py [<data-dir>]           write the tables
  genglyphs.py [<data-dir>] --check   exit 1 when a written table would differ
  genglyphs.py --show <name> <size>   print one glyph as rows of '#' and '.'

A table is a run of 74-byte records, one per symbol code: word 0 holds the cell
code with its first byte (the lead byte) in the low half, words 1..36 the 24 x 24
bit map column by column (pixel index 24 * column + row; bit 0 of word 1 is the
top left pixel). A table of size n sets no bit outside its top left n x n square.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "instrset"))
sys.path.insert(0, os.path.join(HERE, ".."))
from datasources import write_sources  # noqa: E402
import glyphs as G  # noqa: E402
import instructions as D  # noqa: E402

SIZES = [1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24]
MAX_RECORDS = 100
RIGHT, UP, DOWN, LEFT = 0x01, 0x02, 0x04, 0x08


def symbols():
    """[(name, code, sides)] of every symbol but BLANK, in the description's order."""
    sides = {c[1]: c[3] & 0x0F for c in D.CHECKS}
    return [(name, code, sides[name]) for name, code in D.SYMBOLS if name != "BLANK"]


def wire_point(n):
    """(column, row) where the wires of a size-n glyph meet. From size 8 on it is
    the point of the grid's element guide (half the size, one pixel up but at 24,
    one pixel left at 20), so glyph wires meet the power rail's stub."""
    h = n // 2
    if n < 8:
        return h, h
    return h - (1 if n == 20 else 0), h - (0 if n == 24 else 1)


def scale(p, n, centre):
    """A 24-grid coordinate at size n: 0 -> 0, 12 -> centre, 23 -> n - 1."""
    if p <= 12:
        return int(p * centre / 12 + 0.5)
    return centre + int((p - 12) * (n - 1 - centre) / 11 + 0.5)


def stroke(pixels, a, b):
    (x0, y0), (x1, y1) = a, b
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        pixels.add((x0, y0))
        if (x0, y0) == (x1, y1):
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def draw_text(pixels, area, variants):
    x0, y0, x1, y1 = area
    for v in variants:
        width = 4 * len(v) - 1
        if width <= x1 - x0 + 1 and 5 <= y1 - y0 + 1:
            left = x0 + (x1 - x0 + 1 - width) // 2
            top = y0 + (y1 - y0 + 1 - 5 + 1) // 2
            for k, ch in enumerate(v):
                rows = G.FONT[ch]
                for r, row in enumerate(rows):
                    for c, bit in enumerate(row):
                        if bit == "#":
                            pixels.add((left + 4 * k + c, top + r))
            return


def body(name, n):
    cx, cy = wire_point(n)
    sx = lambda p: scale(p, n, cx)  # noqa: E731
    sy = lambda p: scale(p, n, cy)  # noqa: E731
    pixels = set()
    for kind, arg in G.GLYPHS[name][1]:
        if kind == "line":
            pts = [(sx(x), sy(y)) for x, y in arg]
            for a, b in zip(pts, pts[1:]):
                stroke(pixels, a, b)
        elif kind in ("box", "cbox", "fill"):
            x0, y0, x1, y1 = sx(arg[0]), sy(arg[1]), sx(arg[2]), sy(arg[3])
            for x in range(x0, x1 + 1):
                for y in range(y0, y1 + 1):
                    edge = x in (x0, x1) or y in (y0, y1)
                    corner = x in (x0, x1) and y in (y0, y1)
                    if kind == "fill" or (edge and not (kind == "cbox" and corner)):
                        pixels.add((x, y))
        elif kind == "text":
            area, variants = arg
            # The area keeps clear of the strokes just outside it at every size.
            draw_text(pixels, (sx(area[0] - 1) + 1, sy(area[1] - 1) + 1, sx(area[2] + 1) - 1,
                               sy(area[3] + 1) - 1), variants)
    return pixels


def wires(pixels, sides, n):
    """Wires from the cell edges on the given sides to the body (or the wire point)."""
    cx, cy = wire_point(n)
    runs = []
    if sides & LEFT:
        runs.append([(x, cy) for x in range(0, cx + 1)])
    if sides & RIGHT:
        runs.append([(x, cy) for x in range(n - 1, cx - 1, -1)])
    if sides & UP:
        runs.append([(cx, y) for y in range(0, cy + 1)])
    if sides & DOWN:
        runs.append([(cx, y) for y in range(n - 1, cy - 1, -1)])
    out = set()
    for run in runs:
        for p in run:
            if p in pixels:
                break
            out.add(p)
    return pixels | out


def render(name, sides, n):
    """The set of (column, row) pixels of a glyph at size n."""
    picture = G.PICTURES.get((name, n))
    if picture:
        return {(c, r) for r, row in enumerate(picture) for c, bit in enumerate(row) if bit == "#"}
    kind = G.GLYPHS[name][0]
    if n == 1:
        return {(0, 0)}
    if n == 3:
        # The wires through the middle pixel, which only a wire keeps, and the
        # mark of the glyph's kind.
        stubs = wires(set(), sides, 3)
        if kind != "wire":
            stubs.discard((1, 1))
        return stubs | set(G.KINDS[kind])
    return wires(body(name, n), sides, n)


def record(code, pixels):
    words = [0] * 36
    for c, r in pixels:
        i = 24 * c + r
        words[i // 16] |= 1 << (i % 16)
    # Word 0: the cell's two bytes as they stand in the image, first byte low.
    return struct.pack("<37H", ((code >> 8) & 0xFF) | ((code & 0xFF) << 8), *words)


# ---------------------------------------------------------------------------- checks
def validate(images):
    syms = symbols()
    missing = [name for name, _, _ in syms if name not in G.GLYPHS]
    assert not missing, "no glyph described for: " + ", ".join(missing)
    extra = [name for name in G.GLYPHS if name not in {s[0] for s in syms}]
    assert not extra, "glyphs of no symbol: " + ", ".join(extra)
    assert len(syms) <= MAX_RECORDS, "a table holds at most %d records" % MAX_RECORDS
    for (name, n), rows in G.PICTURES.items():
        assert n in (1, 3, 5, 8), "%s: hand-drawn pictures are for the sizes 1, 3, 5 and 8" % name
        assert len(rows) == n and all(len(r) == n for r in rows), "%s at %d: %d rows of %d" % (name, n, n, n)
    for n in SIZES:
        cx, cy = wire_point(n)
        seen = {}
        for name, code, sides in syms:
            px = images[(name, n)]
            assert px, "%s at %d: empty glyph" % (name, n)
            assert all(0 <= c < n and 0 <= r < n for c, r in px), "%s at %d: pixel outside the square" % (name, n)
            # Wires join cell to cell: the edge pixel of every joined side is set.
            for side, p in ((LEFT, (0, cy)), (RIGHT, (n - 1, cy)), (UP, (cx, 0)), (DOWN, (cx, n - 1))):
                if sides & side and n > 1:
                    assert p in px, "%s at %d: wire does not reach the edge at %s" % (name, n, p)
            if n >= 8 and G.GLYPHS[name][0] != "wire":
                key = frozenset(px)
                assert key not in seen, "%s and %s look alike at size %d" % (seen.get(key), name, n)
                seen[key] = name
            elif n >= 8:
                seen[frozenset(px)] = name


def build():
    images = {}
    for name, code, sides in symbols():
        for n in SIZES:
            images[(name, n)] = render(name, sides, n)
    validate(images)
    tables = {}
    for n in SIZES:
        tables["shared-ini/Symtbl%d.dat" % n] = b"".join(
            record(code, images[(name, n)]) for name, code, _ in symbols())
    return images, tables


def show(name, n):
    sides = dict((s[0], s[2]) for s in symbols())[name]
    px = render(name, sides, n)
    for r in range(n):
        print("".join("#" if (c, r) in px else "." for c in range(n)))


def main(argv):
    if "--show" in argv:
        i = argv.index("--show")
        show(argv[i + 1], int(argv[i + 2]))
        return 0
    _, tables = build()
    return write_sources(argv, HERE, tables, "glyph description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
