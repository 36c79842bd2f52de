#!/usr/bin/env python3
"""The instruction-set check refuses a description in which an offered block
lacks one of its parts: a layout row, an execution time, a drive code, argument
names for its types, a palette line's code."""
import copy
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "instrset"))
import geninstrset as G  # noqa: E402


def row(kind, field, value):
    r = list(G.D.INSTRUCTIONS[kind])
    r[field] = value
    return tuple(r)


def drop_layout(name):
    G.F.ROW_BLOCKS[G.F.ROW_BLOCKS.index(name)] = None


CASES = [
    ("a block without a layout row", lambda: drop_layout("DLEY")),
    ("a block without execution time", lambda: G.D.INSTRUCTIONS.__setitem__(122, row(122, 8, 0))),
    ("a block without drive code", lambda: G.D.INSTRUCTIONS.__setitem__(125, row(125, 6, None))),
    ("a block with a name missing", lambda: G.D.FIXED_BLOCKS.__setitem__(
        0, (113, "DIF", "RRR", ["input", "output"]))),
    ("a call button of an uncompiled code", lambda: G.D.PALETTE_CALL_LINES.__setitem__(
        0, ("SUBL", 96, 10, "Program call (line end)"))),
]


def main():
    G.validate()  # the installed description passes
    saved = (copy.deepcopy(G.D.INSTRUCTIONS), copy.deepcopy(G.D.FIXED_BLOCKS),
             copy.deepcopy(G.D.PALETTE_CALL_LINES), list(G.F.ROW_BLOCKS))
    failed = 0
    for what, spoil in CASES:
        G.D.INSTRUCTIONS[:], G.D.FIXED_BLOCKS[:], G.D.PALETTE_CALL_LINES[:], G.F.ROW_BLOCKS[:] = (
            copy.deepcopy(saved[0]), copy.deepcopy(saved[1]), copy.deepcopy(saved[2]), list(saved[3]))
        spoil()
        try:
            G.validate()
            print("not refused: " + what)
            failed += 1
        except AssertionError as e:
            print("refused: %s (%s)" % (what, e))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
