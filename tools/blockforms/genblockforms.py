#!/usr/bin/env python3
"""Writes the parameter window settings of the function blocks
(data/home/cbEditor/SPB.ini), their pictures (data/home/Bmp/<block>_Form.bmp)
and the main INI's list of blocks offered after a block is placed
(data/home/Ini*/NOLTQV.INI.d/64-blocklist.ini)
from their description (blockforms.py) and the instruction set.

Each picture shows the block as a frame with its name, and for every argument
a mark where the window puts the argument's box: a frame around the box's
place, joined to the block by a wire. The argument's number and name are left
to the window, which writes them at the mark in the user's language, above it
where there is room (the settings say so with "ArgumentNames=1"); the picture
keeps room for them. A block only takes a row whose marks keep apart.

Provenance: example data, authored for this program (the window layouts, the
pictures and the block list). SPB.ini carries the marker KDTQ-EXAMPLE-DATA in a
comment line; the pictures have no place for one, and the block list is a
fragment of the main INI, which the installed-data table lists as a whole.

  genblockforms.py [<data-dir>]           write the files
  genblockforms.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "instrset"))
sys.path.insert(0, os.path.join(HERE, "..", "glyphs"))
from bmpcanvas import Canvas  # noqa: E402
from datasources import example_comment, write_sources  # noqa: E402
import blockforms as D  # noqa: E402
import glyphs  # noqa: E402
import instructions as I  # noqa: E402

# The glyph tables' 3 x 5 font, with the digits it does not need itself.
FONT = dict(glyphs.FONT)
FONT.update({
    "2": ("##.", "..#", ".#.", "#..", "###"), "3": ("##.", "..#", ".#.", "..#", "##."),
    "4": ("#.#", "#.#", "###", "..#", "..#"), "5": ("###", "#..", "##.", "..#", "##."),
    "6": (".##", "#..", "##.", "#.#", ".#."), "7": ("###", "..#", ".#.", ".#.", ".#."),
    "8": (".#.", "#.#", ".#.", "#.#", ".#."), "9": (".#.", "#.#", ".##", "..#", "##."),
    " ": ("...",) * 5,
})

INK = (0x20, 0x30, 0x50)
BODY = (0xE8, 0xEE, 0xF8)
PAPER = (0xF4, 0xF4, 0xF0)
# Mark colours by argument type: the frame lies 3 pixels around the box.
MARK = {"R": (0x20, 0x50, 0xB0), "I": (0x10, 0x80, 0x30), "B": (0xB0, 0x30, 0x20)}
MARK_GAP = 3


def fixed_blocks():
    return {name: (kind, types, labels) for kind, name, types, labels in I.FIXED_BLOCKS}


def general_blocks():
    """The general blocks (element code 128): types from their argument codes."""
    return {b[0]: (128, "".join(I.ARGUMENT_TYPE_OF_CODE[c] for c in b[7]), I.BLOCK_DETAILS[b[0]][2])
            for b in I.BLOCKS}


def blocks():
    out = fixed_blocks()
    out.update(general_blocks())
    return out


def titles():
    """(English, Japanese) of every block that has a window."""
    out = dict(D.TITLES)
    out.update({name: I.BLOCK_DETAILS[name][0] for name in general_blocks()})
    return out


def overlap(a, b):
    """Two rectangles (x0, y0, x1, y1), ends exclusive, share a pixel."""
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def validate():
    assert len(D.LAYOUT_ROWS) == len(D.ROW_BLOCKS) == D.FIXED_ROWS + len(I.BLOCKS)
    every = blocks()
    used = [b for b in D.ROW_BLOCKS if b]
    assert sorted(used) == sorted(every), "every block has one row"
    assert set(D.ROW_BLOCKS[:D.FIXED_ROWS]) - {None} == set(fixed_blocks()), "the fixed blocks keep their rows"
    assert D.ROW_BLOCKS[-1] is not None, "no placeholder after the last block"
    for row, name in enumerate(D.ROW_BLOCKS):
        if name:
            assert len(every[name][1]) <= len(D.LAYOUT_ROWS[row]), "%s needs more places than row %d" % (name, row)
            marks = [(left - MARK_GAP, top - MARK_GAP, left + D.BOX_W + MARK_GAP, top + D.BOX_H + MARK_GAP)
                     for top, left in D.LAYOUT_ROWS[row][:len(every[name][1])]]
            for a in range(len(marks)):
                for b in range(a + 1, len(marks)):
                    assert not overlap(marks[a], marks[b]), "%s: the marks of arguments %d and %d of row %d overlap" % (
                        name, a + 1, b + 1, row)
    assert all(len(D.PLACEHOLDER_KEY % r) > 6 for r in range(len(D.ROW_BLOCKS)))
    assert sorted(D.TITLES) == sorted(fixed_blocks()), "every fixed block has a title"
    assert all(len(name) <= 4 for name in every), "a block's name fits the list's four characters"


def japanese_labels(name):
    return I.FIXED_BLOCK_LABELS_JA.get(name) or I.BLOCK_LABELS_JA[name]


def name_room(j, label, japanese):
    """Pixels the window's "<number> <name>" takes in either language (about 6
    a Latin letter and 11 a Japanese one in its small font)."""
    number = 6 * len(str(j + 1)) + 4
    return number + max(6 * len(label), 11 * len(japanese))


def picture_size(places, labels, japanese):
    """The picture holds every box's mark and the room for its name."""
    w = max(left - MARK_GAP + max(D.BOX_W + MARK_GAP, name_room(j, label, ja))
            for j, ((_, left), label, ja) in enumerate(zip(places, labels, japanese))) + D.MARGIN
    h = max(top for top, _ in places) + D.BOX_H + D.MARGIN
    return max(w, 260), h


def crowded_above(places, k):
    """Whether mark k has no room for its name above it (the window then writes
    the name at the mark's right)."""
    top, left = places[k]
    return top < 18 or any(t < top and top - t < D.BOX_H + 18 and abs(l - left) < D.BOX_W
                           for t, l in places)


def body_rect(places, w, h, rooms):
    """The block's frame: the place clear of every mark (and its name) nearest to
    the middle of the marks. rooms: the room each mark's name takes."""
    cx = sum(left + D.BOX_W // 2 for _, left in places) // len(places)
    cy = sum(top + D.BOX_H // 2 for top, _ in places) // len(places)
    # Right of a mark whose name cannot stand above it, the name keeps its room.
    right = [left + D.BOX_W + (MARK_GAP + rooms[k] + 2 if crowded_above(places, k) else 12)
             for k, (_, left) in enumerate(places)]

    def clear(x0, y0, x1, y1):
        return all(x1 < left - 12 or x0 > right[k] or y1 < top - 18 or y0 > top + D.BOX_H + 14
                   for k, (top, left) in enumerate(places))

    hw, hh = 56, 32
    while True:
        best = None
        for y in range(hh + 4, h - hh - 4, 4):
            for x in range(hw + 4, w - hw - 4, 4):
                if clear(x - hw, y - hh, x + hw, y + hh):
                    d = (x - cx) ** 2 + (y - cy) ** 2
                    if best is None or d < best[0]:
                        best = (d, x, y)
        if best or hw <= 20:
            break
        hw, hh = hw - 6, hh - 4
    x, y = (best[1], best[2]) if best else (cx, cy)
    return x - hw, y - hh, x + hw, y + hh


def draw(name, types, labels, places):
    japanese = japanese_labels(name)
    w, h = picture_size(places, labels, japanese)
    c = Canvas(w, h, PAPER)
    rooms = [name_room(j, label, ja) for j, (label, ja) in enumerate(zip(labels, japanese))]
    x0, y0, x1, y1 = body_rect(places, w, h, rooms)
    # wires first, so the frames and marks lie on top of them. A straight wire
    # that would cross the room of a name written above another mark leaves its
    # mark level instead and turns only near the block.
    names = {k: (left - MARK_GAP, top - 18, left - MARK_GAP + rooms[k], top - MARK_GAP)
             for k, (top, left) in enumerate(places) if not crowded_above(places, k)}

    def crosses(own, ax, ay, bx, by):
        n = max(abs(bx - ax), abs(by - ay), 1)
        return any(nx0 <= ax + (bx - ax) * i / n <= nx1 and ny0 <= ay + (by - ay) * i / n <= ny1
                   for i in range(n + 1) for k, (nx0, ny0, nx1, ny1) in names.items() if k != own)

    for k, ((top, left), t) in enumerate(zip(places, types)):
        mx, my = left + D.BOX_W // 2, top + D.BOX_H // 2
        ex, ey = min(max(mx, x0), x1), min(max(my, y0), y1)
        kx = x0 - 10 if mx < x0 else x1 + 10
        if ex != mx and ey != my and crosses(k, mx, my, ex, ey) and not crosses(k, kx, my, ex, ey):
            c.line(mx, my, kx, my, MARK[t])
            mx = kx
        c.line(mx, my, ex, ey, MARK[t])
    c.rect(x0, y0, x1, y1, INK, BODY)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, INK)
    scale = 3 if x1 - x0 > 12 * len(name) + 8 else 2 if x1 - x0 > 8 * len(name) + 8 else 1
    tw = len(name) * 4 * scale - scale
    c.text((x0 + x1 - tw) // 2, (y0 + y1 - 5 * scale) // 2, name, INK, FONT, scale)
    for (top, left), t in zip(places, types):
        c.rect(left - MARK_GAP, top - MARK_GAP, left + D.BOX_W + MARK_GAP - 1, top + D.BOX_H + MARK_GAP - 1, MARK[t],
               (0xFF, 0xFF, 0xFF))
    return c.bmp()


def gen_ini():
    fixed = blocks()
    out = ["; Parameter windows of the function blocks (fixed and general).", example_comment(),
           "; [SBEList]: the blocks that have a window; the position of a key selects the",
           "; block's row of the window's layout table (keys of more than six characters",
           "; keep a row free). [<block>_Form]: the operand list of each box (EditType:",
           "; 0 registers, 1 relays; box 2j is argument j's operand, 2j+1 its value), the",
           "; boxes shown, and the places of the buttons below the block's picture.",
           "[SBEList]"]
    out += ["%s=" % (name if name else D.PLACEHOLDER_KEY % row) for row, name in enumerate(D.ROW_BLOCKS)]
    for row, name in enumerate(D.ROW_BLOCKS):
        if not name:
            continue
        kind, types, labels = fixed[name]
        places = D.LAYOUT_ROWS[row][:len(types)]
        w, h = picture_size(places, labels, japanese_labels(name))
        out += ["", "[%s_Form]" % name]
        out.append("EditType=" + ",".join(str(D.LIST_OF_TYPE[t]) for t in types for _ in range(2)))
        # The arguments bind registers and relays: the operand boxes show.
        for k in range(2 * len(types)):
            out.append("Edit%dVisible=%d" % (k, 1 if k % 2 == 0 else 0))
        # The window names the arguments at their marks, in the user's language.
        out.append("ArgumentNames=1")
        # The window is 20 pixels wider and 50 higher than the picture: the
        # buttons stand in the band below it, at its right.
        top = h + D.BUTTON_TOP
        for button, left in (("OK", w - 143), ("Cancel", w - 63), ("Apply", w - 223)):
            out.append("%sButtonTop=%d" % (button, top))
            out.append("%sButtonLeft=%d" % (button, left))
    return "\n".join(out) + "\n"


def gen_block_list(language):
    """The main INI's [SBEList] of one language (0 English, 1 Japanese): the
    blocks that have a window, each line starting with its name padded to four
    characters, which the circuit window takes as the chosen block's label."""
    out = ["; The function blocks offered right after a block is placed in the circuit;",
           "; the first four characters of a line are the block's name.",
           "[SBEList]"]
    out += ["%-4s=%s" % (name, titles()[name][language]) for name in D.ROW_BLOCKS if name]
    return "\n".join(out) + "\n"


def outputs():
    validate()
    fixed = blocks()
    files = {"home/cbEditor/SPB.ini": gen_ini(),
             "home/Inie/NOLTQV.INI.d/64-blocklist.ini": gen_block_list(0),
             "home/Ini/NOLTQV.INI.d/64-blocklist.ini": gen_block_list(1)}
    for row, name in enumerate(D.ROW_BLOCKS):
        if name:
            kind, types, labels = fixed[name]
            files["home/Bmp/%s_Form.bmp" % name] = draw(name, types, labels, D.LAYOUT_ROWS[row][:len(types)])
    return files


def main(argv):
    return write_sources(argv, HERE, outputs(), "block form description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
