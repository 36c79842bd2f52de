#!/usr/bin/env python3
"""Writes the old-series conversion's installed data from its description
(convertdata.py) as UTF-8 sources under data/home/: the conversion tables and
old-series capacity tables in Convert/, one sample parameter file per file
kind in Convert/Samples/, and Convert.smg in Ini/ and Inie/. The new series'
parameter codes, capacity list and definition defaults come from the model
description (tools/models), so the tables agree with the installed
definition files.

Provenance: everything written here is example data, authored for this
program and not that of any real drive. The conversion tables and old-series
capacity tables carry the marker KDTQ-EXAMPLE-DATA as a last field of their
header line, which no reader takes; Convert.smg carries it in a comment line.
The sample parameter files carry none: they are old-series files as a drive
writes them, opened by the user, and their format has no comment.

  genconvert.py [<data-dir>]           write the files
  genconvert.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "models"))
from datasources import EXAMPLE_MARKER, example_comment, write_sources  # noqa: E402
import convertdata as C  # noqa: E402
import models as M  # noqa: E402
import pages as P  # noqa: E402

NEW_COUNT = 499
AREA_PAIR = 1  # the KdTqA/KdTqB layout the conversion tables are written for
NEW_CAPACITIES = M.CAPACITIES["CapB"]


def new_code(n, mode):
    return P._generated(AREA_PAIR, n, mode)[0]


def new_default(n, mode):
    """The stored integer of a new parameter's definition default."""
    text = P._generated(AREA_PAIR, n, mode)[1]["default"]
    return int(text.replace(".", "", 1)) if "." in text else int(text)


def capacity_index(code):
    return code + 1 if 1 <= code <= 15 else code + 5


def kilowatts(code):
    name = NEW_CAPACITIES[capacity_index(code)]
    return P._size(name)


# ------------------------------------------------------------ conversion tables
def mapping(table):
    spec = C.TABLES[table]
    mode = spec["control_mode"]
    out = []
    for n in range(NEW_COUNT):
        letter = new_code(n, mode).split("-")[0]
        area = C.OLD_AREAS[letter]
        pos = n - P.AREA_PAIRS[AREA_PAIR][0][P.AREA_LETTERS.index(letter)]
        if n == 0:
            old = C.PARAMETER_ZERO
        elif n in spec["none"] or area is None or pos >= area[1]:
            old = -1
        else:
            old = spec["moved"].get(n, area[0] + pos)
        out.append(old)
    return out


# The conversion and old capacity tables are example data, authored for this
# program and not those of any real drive; a site installs its own under the
# same names in Convert/ of the data home. The marker makes a write on their
# strength ask the user first.


def conversion_table(table):
    spec = C.TABLES[table]
    mode = spec["control_mode"]
    # The header line, which no reader takes, carries the example marker as a last field.
    lines = ["KdTq,KdTqCode,KdLk,LkCapacityTable," + EXAMPLE_MARKER]
    for n, old in enumerate(mapping(table)):
        fields = [str(n), new_code(n, mode), str(old)]
        if n == 0:
            fields.append(spec["capacity"])
        lines.append(",".join(fields))
    return "\n".join(lines) + "\n"


# ------------------------------------------------------------ old capacity tables
def digits(code, jq):
    """D0..D4: places of the motor capacity, of the vector gains, of the
    electronic thermal level, of the rated current, and one unused."""
    kw = kilowatts(code)
    amps = kw * 4.1 + 0.6
    return [1, 1 if (jq or code < 17) else 0, 1 if kw < 7.5 and not jq else 0, 1 if amps < 100 else 0, 0]


def old_capacity_table(name, codes, jq):
    head = ["code", "name", "current", "voltage", "carrier", "overload", "r1", "lm", "io",
            "D0", "D1", "D2", "D3", "D4"]
    lines = [",".join(head + [EXAMPLE_MARKER]), "; KdLk %s drives capacity table" % ("JQ" if jq else "IM")]
    for code in range(max(C.OLD_CAPACITY_CODES) + 1):
        if code not in codes or (not jq and code in (0, 16)):
            lines.append(",".join([str(code), "//"] + ["//"] * (len(head) - 2)))
            continue
        kw = kilowatts(code)
        amps = kw * 4.1 + 0.6
        row = [code, "%gkW" % kw, int(round(amps * 10)), 200, 50 if kw < 55 else 30, 150,
               int(round(1000 / (kw + 1))), int(round(300 / (kw + 0.5))), int(round(amps * 3))]
        row += digits(code, jq)
        lines.append(",".join(str(v) for v in row))
    return "\n".join(lines) + "\n"


# ------------------------------------------------------------ samples
RULE_OLD_VALUES = {32: 30, 34: 28, 129: 1, 131: 0, 145: 0, 146: 1, 167: 2, 181: 5, 663: 1}


def sample_file(kind, op_mode, cap, model):
    table = next(t for t, s in C.TABLES.items()
                 if kind in s["kinds"] and (s["control_mode"] == 2 or (op_mode < 2) == (s["control_mode"] == 1)))
    spec = C.TABLES[table]
    mode = spec["control_mode"]
    d = digits(cap, mode == 2)
    values = [(k * 7) % 100 for k in range(C.OLD_PARAMETER_COUNT)]
    for n, old in enumerate(mapping(table)):
        if old == -1:
            continue
        v = new_default(n, mode)
        if n == 12:
            v = int(round(kilowatts(cap) * 10))       # motor capacity, 0.1 kW
        elif n == 14:
            v = int(round((kilowatts(cap) * 4.1 + 0.6) * 100)) * 10 ** d[3]  # rated current, old places
        elif n == 19:
            v = 75                                     # torque boost above the new limit
        values[0 if old == -2 else old] = v
    for k, v in RULE_OLD_VALUES.items():
        values[k] = v
    lines = [str(kind), str(op_mode), str(cap), str(model), "----------"] + [str(v) for v in values]
    return "\n".join(lines) + "\n"


# ------------------------------------------------------------ texts
def smg(column):
    out = ["; Texts of the old-series conversion window", example_comment(), "[Caption]"]
    out += ["%s=%s" % (row[0], row[column]) for row in C.CAPTIONS]
    out += ["", "[Message]"] + ["%s=%s" % (row[0], row[column]) for row in C.MESSAGES]
    return "\n".join(out) + "\n"


# ------------------------------------------------------------ checks
def validate():
    for table, spec in C.TABLES.items():
        m = mapping(table)
        used = [o for o in m if o >= 0]
        assert len(used) == len(set(used)), "%s: an old parameter is mapped twice" % table
        assert all(-2 <= o < C.OLD_PARAMETER_COUNT for o in m), table
        for n, label in C.RULE_LABELS.items():
            assert new_code(n, spec["control_mode"]) == label, "%s: %d is %s, the rule says %s" % (
                table, n, new_code(n, spec["control_mode"]), label)
    for key, jp, en in C.CAPTIONS + C.MESSAGES:
        for text in (jp, en):
            assert text == text.strip() and not text.startswith('"'), key
            text.encode("cp932")
    for code in C.OLD_CAPACITY_CODES:
        assert capacity_index(code) < len(NEW_CAPACITIES), code


def outputs():
    join = os.path.join
    out = {}
    for table in C.TABLES:
        out[join("home", "Convert", table)] = conversion_table(table)
    im = [c for c in C.OLD_CAPACITY_CODES if c not in (0, 16)]
    out[join("home", "Convert", "LkCapacityIM.csv")] = old_capacity_table("LkCapacityIM.csv", im, False)
    out[join("home", "Convert", "LkCapacityJQ.csv")] = old_capacity_table("LkCapacityJQ.csv", C.JQ_CAPACITY_CODES, True)
    for name, header in C.SAMPLES.items():
        out[join("home", "Convert", "Samples", name)] = sample_file(*header)
    out[join("home", "Ini", "Convert.smg")] = smg(1)
    out[join("home", "Inie", "Convert.smg")] = smg(2)
    return out


def main(argv):
    validate()
    return write_sources(argv, HERE, outputs(), "conversion description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
