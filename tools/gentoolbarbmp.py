#!/usr/bin/env python3
"""Writes the main window's toolbar and project-tree pictures (16 x 16, 24-bit
BMP, white = transparent) into data/home/Bmp/.

Each picture is a small pictogram drawn from a few shapes. Run it again after
changing a picture; the files are committed.

Provenance: example data (pictures authored for this program); a picture has
no place for the example marker.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmpcanvas import Canvas  # noqa: E402

W = H = 16
INK = (0x20, 0x30, 0x50)
BLUE = (0x28, 0x60, 0xC0)
GREEN = (0x20, 0x90, 0x40)
RED = (0xC0, 0x30, 0x20)
AMBER = (0xD0, 0x90, 0x10)
GREY = (0x80, 0x80, 0x80)


def arrow(c, x, y0, y1, colour):
    c.line(x, y0, x, y1, colour)
    d = 1 if y1 > y0 else -1
    c.line(x - 3, y1 - 3 * d, x, y1, colour)
    c.line(x + 3, y1 - 3 * d, x, y1, colour)


def ladder(c):
    c.line(1, 1, 1, 14, INK); c.line(14, 1, 14, 14, INK)
    for y in (4, 11):
        c.line(1, y, 5, y, INK); c.line(5, y - 2, 5, y + 2, BLUE); c.line(7, y - 2, 7, y + 2, BLUE)
        c.line(7, y, 14, y, INK)


def grid(c):
    c.rect(1, 2, 14, 13, INK, (0xF0, 0xF4, 0xFF))
    for x in (5, 10):
        c.line(x, 2, x, 13, GREY)
    for y in (5, 8, 11):
        c.line(1, y, 14, y, GREY)


def wave(c, colour=GREEN):
    c.rect(0, 1, 15, 14, INK, (0x10, 0x20, 0x10))
    pts = [(1, 9), (3, 5), (5, 4), (7, 8), (9, 11), (11, 10), (13, 5), (14, 4)]
    for (a, b) in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], colour)


def plug(c):
    c.rect(3, 6, 12, 11, INK, GREY)
    c.line(5, 2, 5, 6, INK); c.line(10, 2, 10, 6, INK)
    c.line(7, 11, 7, 15, INK); c.line(8, 11, 8, 15, INK)


def convert(c):
    c.line(2, 5, 13, 5, BLUE); c.line(10, 2, 13, 5, BLUE); c.line(10, 8, 13, 5, BLUE)
    c.line(2, 11, 13, 11, GREEN); c.line(5, 8, 2, 11, GREEN); c.line(5, 14, 2, 11, GREEN)


def help_(c):
    c.rect(2, 1, 13, 14, BLUE, (0xE8, 0xF0, 0xFF))
    c.line(6, 4, 9, 4, BLUE); c.line(10, 5, 10, 7, BLUE); c.line(9, 8, 8, 8, BLUE)
    c.line(8, 9, 8, 10, BLUE); c.dot(8, 12, BLUE)


def page(c):
    c.rect(3, 1, 12, 14, INK, (0xFF, 0xFF, 0xF0))
    for y in (4, 7, 10):
        c.line(5, y, 10, y, GREY)


def folder(c):
    c.rect(1, 5, 14, 13, AMBER, (0xF8, 0xD8, 0x70))
    c.line(1, 4, 6, 4, AMBER); c.line(1, 4, 1, 5, AMBER); c.line(6, 4, 7, 5, AMBER)


def disk(c):
    c.rect(1, 1, 14, 14, INK, BLUE)
    c.rect(4, 1, 11, 6, INK, (0xF0, 0xF0, 0xF0))
    c.rect(4, 9, 11, 14, INK, (0xD0, 0xD0, 0xD0))


def disk_as(c):
    disk(c)
    c.line(9, 13, 14, 8, RED); c.line(10, 13, 14, 9, RED)


def printer(c):
    c.rect(4, 1, 11, 5, INK, (0xFF, 0xFF, 0xFF))
    c.rect(1, 5, 14, 11, INK, GREY)
    c.rect(4, 10, 11, 14, INK, (0xFF, 0xFF, 0xFF))


def to_drive(c):
    c.rect(2, 10, 13, 14, INK, GREY)
    arrow(c, 7, 1, 9, RED)


def from_drive(c):
    c.rect(2, 10, 13, 14, INK, GREY)
    arrow(c, 7, 9, 1, GREEN)


def param_to(c):
    grid(c)
    arrow(c, 7, 3, 12, RED)


def param_from(c):
    grid(c)
    arrow(c, 7, 12, 3, GREEN)


def zoom(c, plus):
    for (x, y) in [(5, 1), (8, 1), (10, 3), (11, 5), (11, 7), (10, 9), (8, 10), (5, 10), (3, 9), (1, 7), (1, 5), (3, 3)]:
        c.dot(x, y, INK); c.dot(x - 1 if x > 6 else x + 1, y, INK)
    c.line(10, 10, 14, 14, INK); c.line(11, 10, 14, 13, INK)
    c.line(4, 6, 8, 6, BLUE)
    if plus:
        c.line(6, 4, 6, 8, BLUE)


def storage(c):
    wave(c, AMBER)
    c.line(1, 12, 14, 12, GREY)


def traceback(c):
    wave(c, (0x60, 0xC0, 0xFF))
    c.line(12, 2, 12, 13, RED)


def root(c):
    c.rect(2, 3, 13, 12, INK, (0xE0, 0xE8, 0xFF))
    c.line(2, 5, 13, 5, INK)


def program(c):
    page(c)
    c.line(5, 12, 10, 12, BLUE)


def item(c):
    c.rect(5, 5, 10, 10, GREEN, (0xD0, 0xF0, 0xD0))


PICTURES = [
    ("tb_editor", ladder), ("tb_console", grid), ("tb_monitor", wave), ("tb_comm", plug),
    ("tb_convert", convert), ("tb_help", help_), ("tb_open", folder), ("tb_save", disk),
    ("tb_print", printer), ("tb_write", to_drive), ("tb_read", from_drive), ("tb_new", page),
    ("tb_saveas", disk_as), ("tb_paramwrite", param_to), ("tb_paramread", param_from),
    ("tb_storage", storage), ("tb_traceback", traceback), ("tb_trend", lambda c: wave(c)),
    ("tb_zoomin", lambda c: zoom(c, True)), ("tb_zoomout", lambda c: zoom(c, False)),
    ("pj_root", root), ("pj_folder", folder), ("pj_program", program), ("pj_item", item),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "home", "Bmp")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES:
        c = Canvas(W, H)
        draw(c)
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(c.bmp())


if __name__ == "__main__":
    main()
