#!/usr/bin/env python3
"""Writes the program files of the new-project template (the two programs
NEWPROJECT_H and NEWPROJECT_L that [NewFileList] of the main INI names) into
data/shared-ini/, so that a new project's programs open as valid empty programs:

  .smb, .msg   an empty circuit store: the 32-byte index head and 1024 free
               index entries (4128 bytes, no circuit)
  .par         a parameter file of format 2 whose area counts are the main INI's
               [Default] counts (the ones a program starts from), with its
               zeroed value blocks
  .cmt         an empty comment file of format 2 (26 area counts, no entry)

The counts are read from the main INI source, so the template and the defaults
a new program takes can never differ.

Provenance: derived: empty files computed from the main INI's counts and the
file layouts the drive documentation gives; they hold no values of their own
and carry no marker (a new project's programs are copied from them).

  gennewproject.py [<data-dir>]           write the files
  gennewproject.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from datasources import write_sources  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = ["NEWPROJECT_H", "NEWPROJECT_L"]

# Store file: index head and 1024 entries of 4 bytes.
STORE_HEAD = 32
STORE_ENTRIES = 1024
# Comment file: head, then the counts of the 26 comment areas.
CMT_AREAS = 26
# Parameter file head fields after the 32-byte preamble, in file order, with the
# main INI [Default] key that gives each count (None: no key, always 0).
PAR_COUNTS = [("b0", "B0_UseMark"), ("ls", "LS_UseMark"), ("us", "US_UseMark"), ("ds", "DS_UseMark"),
              ("mi", "mi_UseMark"), ("mr", "mr_UseMark"), ("ts", "TS_UseMark"), ("tr", "TR_UseMark"),
              ("np", "NP_UseMark"), ("ki", "KI_UseMark"), ("kr", "KR_UseMark"), ("pi", "PI_UseMark")]
PAR_FORMAT = 2
PAR_GROUPS = 10
# Value blocks in file order: (count field, bytes per value).
PAR_BLOCKS = [("ki", 2), ("kr", 4), ("ts", 4), ("tr", 4), ("np", 2)]
# Counts a writer keeps even (the reader rounds them up).
PAR_EVEN = {"b0", "ls", "us", "ds", "mi", "np", "ki"}


def read_defaults(data_dir):
    """[Default] of the main INI sources: {key (lower case): integer}."""
    folder = os.path.join(data_dir, "shared-ini", "NOLTQV.INI.d")
    values = {}
    for name in sorted(os.listdir(folder)):
        section = None
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                s = line.strip()
                if not s or s.startswith(";"):
                    continue
                if s.startswith("[") and "]" in s:
                    section = s[1:s.index("]")].strip().lower()
                    continue
                if section == "default" and "=" in s:
                    key, value = s.split("=", 1)
                    values.setdefault(key.strip().lower(), int(value.strip(), 0))
    return values


def store_file():
    return bytes(STORE_HEAD + 4 * STORE_ENTRIES)


def comment_file():
    head = struct.pack("<HHh6sHH6sH8s", 0, 2, 0, bytes(6), 1, CMT_AREAS, bytes(6), 0, bytes(8))
    assert len(head) == 32
    return head + bytes(2 * CMT_AREAS)


def parameter_file(defaults):
    counts = {}
    for field, key in PAR_COUNTS:
        counts[field] = defaults.get(key.lower(), 0)
        assert 0 <= counts[field] <= 0xFFFF, key
        assert field not in PAR_EVEN or counts[field] % 2 == 0, "%s must be even" % key
    assert counts["pi"] == 0 and defaults.get("pr_usemark", 0) == 0, \
        "a new program holds no PI or PR group entries"
    head = struct.pack("<HHh26s", 0, PAR_FORMAT, 0, bytes(26))
    head += struct.pack("<12H", *[counts[f] for f, _ in PAR_COUNTS])
    head += struct.pack("<10H", *([0] * PAR_GROUPS))                 # PI group entries
    head += struct.pack("<H10H", 0, *([0] * PAR_GROUPS))             # PR groups, their entries
    assert len(head) == 98
    return head + b"".join(bytes(counts[f] * size) for f, size in PAR_BLOCKS)


def outputs(data_dir):
    defaults = read_defaults(data_dir)
    files = {}
    for p in PROGRAMS:
        files["shared-ini/%s.smb" % p] = store_file()
        files["shared-ini/%s.msg" % p] = store_file()
        files["shared-ini/%s.cmt" % p] = comment_file()
        files["shared-ini/%s.par" % p] = parameter_file(defaults)
    return files


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    data = args[0] if args else os.path.join(HERE, "..", "..", "data")
    return write_sources(argv, HERE, outputs(data), "new-project template description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
