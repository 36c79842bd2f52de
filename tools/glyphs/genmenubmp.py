#!/usr/bin/env python3
"""Writes the pictures of the circuit editor's popup-menu items (16 x 16, 24-bit
BMP, white = transparent) into data/home/Bmp/: each symbol item, each
function-block menu and each function-block item shows its own glyph at size 16,
as the glyph description (glyphs.py) draws it.

Provenance: example data (pictures authored for this program); a picture has
no place for the example marker.

  genmenubmp.py [<data-dir>]           write the pictures
  genmenubmp.py [<data-dir>] --check   exit 1 when a written picture would differ
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "instrset"))
sys.path.insert(0, os.path.join(HERE, ".."))
from bmpcanvas import Canvas  # noqa: E402
from datasources import write_sources  # noqa: E402
import genglyphs  # noqa: E402
import geninstrset  # noqa: E402
import instructions as D  # noqa: E402

SIZE = 16
INK = (0x10, 0x10, 0x10)
# The glyph that stands for each function-block menu: a general block at the end
# of the line, and one inside it.
MENU_GLYPHS = {10: "SBF", 11: "SUBF"}


def items():
    """[(picture name, glyph name)] of every named item of the popup's function files."""
    out = []
    for _bar, _group, _caption, elements in D.PALETTES:
        out += [(e[0], e[0]) for e in elements if e is not None]
    out += [(name, MENU_GLYPHS[code]) for code, name, _ in D.FUNC_MENUS]
    out += [(name, glyph) for _text, name, glyph, _caption in geninstrset.func_menu_items()]
    return out


def picture(glyph):
    sides = dict((s[0], s[2]) for s in genglyphs.symbols())[glyph]
    c = Canvas(SIZE, SIZE)
    for x, y in genglyphs.render(glyph, sides, SIZE):
        c.dot(x, y, INK)
    return c.bmp()


def main(argv):
    names = [n for n, _ in items()]
    assert len(set(names)) == len(names), "picture names must be unique"
    outputs = {"home/Bmp/%s.bmp" % name: picture(glyph) for name, glyph in items()}
    return write_sources(argv, HERE, outputs, "glyph description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
