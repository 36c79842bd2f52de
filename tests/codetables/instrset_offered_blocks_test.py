#!/usr/bin/env python3
"""The instruction-set check refuses a description in which an offered block
lacks one of its parts: a layout row, an execution time, a drive code, argument
names for its types (in English and in Japanese), a palette line's code; for a
general block also its [SPBcode] entry, its argument codes and its argument
file."""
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


def block(name, field, value):
    k = [b[0] for b in G.D.BLOCKS].index(name)
    b = list(G.D.BLOCKS[k])
    b[field] = value
    G.D.BLOCKS[k] = tuple(b)


def without_line(generator, start):
    """The generator's text without its lines that start with `start`."""
    real = getattr(G, generator)
    setattr(G, generator, lambda: "".join(
        line for line in real().splitlines(True) if not line.startswith(start)))


def names(name, labels):
    caption, result, _ = G.D.BLOCK_DETAILS[name]
    G.D.BLOCK_DETAILS[name] = (caption, result, labels)


def without_file(path):
    real = G.cod_files
    G.cod_files = lambda: {k: v for k, v in real().items() if k != path}


CASES = [
    ("a block without a layout row", lambda: drop_layout("DLEY")),
    ("a block without execution time", lambda: G.D.INSTRUCTIONS.__setitem__(122, row(122, 8, 0))),
    ("a block without drive code", lambda: G.D.INSTRUCTIONS.__setitem__(125, row(125, 6, None))),
    ("a block with a name missing", lambda: G.D.FIXED_BLOCKS.__setitem__(
        0, (113, "DIF", "RRR", ["input", "output"]))),
    ("a call button of an uncompiled code", lambda: G.D.PALETTE_CALL_LINES.__setitem__(
        0, ("SUBL", 96, 10, "Program call (line end)"))),
    ("a general block without its [SPBcode] entry", lambda: without_line("gen_opcode_ini", "PID1=")),
    ("a general block without argument codes", lambda: without_line("gen_spbcode_csv", "5,PID1")),
    ("a general block without execution time", lambda: block("TMR1", 6, 0)),
    ("a general block without a layout row", lambda: drop_layout("MCA1")),
    ("a general block with an argument unnamed", lambda: names("CMP1", ["input", "level", "above"])),
    ("a general block without its argument file", lambda: without_file("home/Cod/SEQ1.cod")),
    ("a general block without its details", lambda: G.D.BLOCK_DETAILS.pop("AVG1")),
    ("a general block without its Japanese names", lambda: G.D.BLOCK_LABELS_JA.pop("TMR1")),
    ("a fixed block with a Japanese name of two words", lambda: G.D.FIXED_BLOCK_LABELS_JA.__setitem__(
        "DIF", ["入力", "出力 値"])),
]


def main():
    G.validate()  # the installed description passes
    saved = (copy.deepcopy(G.D.INSTRUCTIONS), copy.deepcopy(G.D.FIXED_BLOCKS),
             copy.deepcopy(G.D.PALETTE_CALL_LINES), list(G.F.ROW_BLOCKS), copy.deepcopy(G.D.BLOCKS),
             copy.deepcopy(G.D.BLOCK_DETAILS), copy.deepcopy(G.D.BLOCK_LABELS_JA),
             copy.deepcopy(G.D.FIXED_BLOCK_LABELS_JA))
    generators = {n: getattr(G, n) for n in ("gen_opcode_ini", "gen_spbcode_csv", "cod_files")}
    failed = 0
    for what, spoil in CASES:
        G.D.INSTRUCTIONS[:], G.D.FIXED_BLOCKS[:], G.D.PALETTE_CALL_LINES[:], G.F.ROW_BLOCKS[:] = (
            copy.deepcopy(saved[0]), copy.deepcopy(saved[1]), copy.deepcopy(saved[2]), list(saved[3]))
        G.D.BLOCKS[:] = copy.deepcopy(saved[4])
        G.D.BLOCK_DETAILS.clear()
        G.D.BLOCK_DETAILS.update(copy.deepcopy(saved[5]))
        for table, kept in ((G.D.BLOCK_LABELS_JA, saved[6]), (G.D.FIXED_BLOCK_LABELS_JA, saved[7])):
            table.clear()
            table.update(copy.deepcopy(kept))
        for n, f in generators.items():
            setattr(G, n, f)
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
