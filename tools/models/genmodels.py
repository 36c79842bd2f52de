#!/usr/bin/env python3
"""Writes the model sections of the model information file and the ROM version
lists and ROM conversion tables from the model description (models.py), and the
parameter definition files and capacity tables of the pages (pages.py), as UTF-8
sources under data/, after checking that the description agrees with itself and
with the drive identification tables ([MaNo], [ma_mas]) kept beside it.

Provenance: everything written here is example data, authored for this program
and not that of any real drive (the model names and the layouts of the files
follow the drive documentation; the ROM versions, capacities, parameter
definitions and table values are this program's own). Each file carries the
marker KDTQ-EXAMPLE-DATA where its readers ignore it: a comment line of the
model sections of infomation.ini, the text of the first heading line of a ROM
version list, a ROM conversion table and a parameter definition file, and the
comment heading line (line 1) of a capacity table; no line moves, since these
files are read by line number.

  genmodels.py [<data-dir>]           write the files
  genmodels.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
from datasources import EXAMPLE_MARKER, example_comment, write_sources  # noqa: E402
import models as D  # noqa: E402
import pages  # noqa: E402

MODEL_NAMES = ["KdTqA", "KdTqB", "KdTqC", "KdTqCH", "KdTqSV", "KdTqB(Tex)", "KdTqD", "Orvel", "KdTqG",
               "KdTqB(DCM)", "KdTqB(EMS)", "DCPTq", "KdTqSDS", "KdTqR", "KvTq", "KdMvA", "NPlx", "NPlxR",
               "KdPlx", "NPlxCHD", "NPlxCHU"]
IDENT_FRAGMENT = os.path.join("home", "infomation.ini.d", "60-drive-identification.ini")
GROUPS = ["A", "B", "C", "D", "E", "F"]
KDPLX_GROUPS = ["00", "01", "02", "03", "04", "05"]


def groups_of(m):
    return KDPLX_GROUPS if m["name"] == "KdPlx" else GROUPS


def split_version(m, v):
    """(series, group index, version number) of a version text."""
    series, rest = v[:2], v[3:]
    group, q = rest[:-1], int(rest[-1])
    return series, groups_of(m).index(group), q


# ------------------------------------------------------------ drive identification
def read_ini_sections(path):
    sections, current = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            s = line.strip()
            if not s or s.startswith(";"):
                continue
            if s.startswith("["):
                current = s[1:s.index("]")].lower()
                sections[current] = []
                continue
            if current is not None and "=" in s:
                k, v = s.split("=", 1)
                sections[current].append((k.strip(), v.strip()))
    return sections


def pattern_matches(pattern, name):
    return len(pattern) == len(name) and all(p == "X" or p == c for p, c in zip(pattern, name))


def machine_number(mano, name):
    """The drive link's reading of [MaNo]: the last matching entry wins."""
    found = 0
    for _, value in mano:
        f = value.split(",")
        if pattern_matches(f[0], name):
            found = int(f[1])
    return found


def identify(name):
    """The console's ROM-name code of a drive's ROM name, as a model name (None
    for an unrecognised name; "KdTqA/B" where the capacity decides)."""
    c = name.ljust(12)
    tests = [
        (lambda: c[0] == "K" and c[1] == "d" and c[3] == "q" and c[5] in "034", "KdTqA/B"),
        (lambda: c[0] == "K" and c[1] == "c", "KdTqC"),
        (lambda: c[0] == "K" and c[1] == "q" and c[3] == "q", "KdTqR"),
        (lambda: c[:3] == "CHT", "KdTqCH"),
        (lambda: c[:2] == "SV", "KdTqSV"),
        (lambda: c[0] == "K" and c[1] == "d" and c[3] == "q" and c[5] == "1", "KdTqB(Tex)"),
        (lambda: c[:2] == "Kj", "KdTqD"),
        (lambda: c[:2] == "Zv", "Orvel"),
        (lambda: c[:2] == "Kg", "KdTqG"),
        (lambda: c[0] == "K" and c[5] == "2", "KdTqB(DCM)"),
        (lambda: c[0] == "K" and c[5] == "E", "KdTqB(EMS)"),
        (lambda: c[:2] == "DP", "DCPTq"),
        (lambda: c[:2] == "SD", "KdTqSDS"),
        (lambda: c[:2] == "Kv", "KvTq"),
        (lambda: c[0] == "K" and c[3] == "v", "KdMvA"),
        (lambda: c[0] == "K" and c[1] == "d" and c[3] == "9", "NPlx"),
        (lambda: c[0] == "K" and c[1] == "q" and c[3] == "9", "NPlxR"),
        (lambda: c[:5] == "KdPlx", "KdPlx"),
        (lambda: c[:4] == "CHPl" and c[5] == "0", "NPlxCHD"),
        (lambda: c[:4] == "CHPl" and c[5] == "1", "NPlxCHU"),
    ]
    for test, model in tests:
        if test():
            return model
    return None


def master_name(mas, code, version):
    """The drive link's model master lookup: the entry of the Machine code whose
    pattern (characters 6 to 10) fits the version best; ties go to the later."""
    best, chosen = 0, 0
    for i, (_, value) in enumerate(mas):
        f = value.split(",")
        if int(f[5]) != code:
            continue
        score = 0
        for k in range(5):
            p = f[1][5 + k] if 5 + k < len(f[1]) else ""
            if p == (version[k] if k < len(version) else ""):
                score += 1
            elif p != "X":
                break
        if score >= best:
            best, chosen = score, i
    return mas[chosen][1].split(",")[0]


# -------------------------------------------------------------------------- checks
def validate(data_dir):
    assert [m["code"] for m in D.MODELS] == list(range(21)), "models are listed in Machine-code order 0..20"
    assert [m["name"] for m in D.MODELS] == MODEL_NAMES, "model names are those of the model table"
    rom_sections = [m["rom_section"] for m in D.MODELS]
    assert len(set(s.lower() for s in rom_sections)) == 21, "one ROM-version section per model"
    for name, keys in D.CONTROLS.items():
        assert 1 <= len(keys) <= 3 and len(set(keys)) == len(keys), name
    assert len(D.APPLY) == 2
    for name, keys in D.CAPACITIES.items():
        assert len(keys) > 2 and keys[2] != "//", "%s: position 2 is offered first and is never //" % name
        real = [k for k in keys if k != "//"]
        assert len(set(real)) == len(real), name
    assert D.CONTROLS["Control"] == D.CONTROLS["Control_EMS"]
    assert D.CONTROLS["Control_R"] == D.CONTROLS["Control_NPlxR"]
    assert D.CAPACITIES["CapB"] == D.CAPACITIES["CapC"]
    assert D.CAPACITIES["CapNPlx"] == D.CAPACITIES["CapNPlxR"]
    for code, (cap, ctl) in D.DIALOG_SECTIONS.items():
        m = D.MODELS[code]
        assert cap is None or D.CAPACITIES[cap] == D.CAPACITIES[m["capacity"]], code
        assert ctl is None or D.CONTROLS[ctl] == D.CONTROLS[m["control"]], code
    assert len(D.TABS) <= 30
    for name, tab, code in D.TABS:
        assert 0 <= tab <= 3 and 0 <= code <= 20 and code not in (6, 7), (name, tab, code)
        assert '"' not in name and "," not in name
    assert {c for _, _, c in D.TABS} == set(range(21)) - {6, 7}, "every offered model has a tab entry"
    for value in list(D.APPLY) + [k for ks in D.CONTROLS.values() for k in ks] + \
            [k for ks in D.CAPACITIES.values() for k in ks]:
        assert value == value.strip() and "=" not in value and not value.startswith((";", "[", '"')), value

    ident = read_ini_sections(os.path.join(data_dir, IDENT_FRAGMENT))
    mano, mas = ident["mano"], ident["ma_mas"]
    for _, value in mas:
        f = value.split(",")
        assert len(f) >= 6 and re.fullmatch(r"-?\d+", f[5]), "[ma_mas] entry with six fields: " + value
    for m in D.MODELS:
        vs = m["versions"]
        width = 6 if m["name"] == "KdPlx" else 5
        assert vs and len(set(vs)) == len(vs), m["name"]
        for v in vs:
            assert len(v) == width and v[2] == "-", (m["name"], v)
            series, group, q = split_version(m, v)
            assert 1 <= q <= 9 and series.isalnum(), (m["name"], v)
        if m["popup"]:
            assert m["newrom"] in vs, "%s: the proposed ROM version is one it knows" % m["name"]
            assert m["newrom_key"]
        entries = [value.split(",") for _, value in mas if int(value.split(",")[5]) == m["code"]]
        assert entries, "%s has no [ma_mas] entry" % m["name"]
        assert entries[0][0] == m["display"], "%s: display name %s" % (m["name"], entries[0][0])
        for e in entries:
            assert int(e[2]) == m["area_pair"], "%s: [ma_mas] area pair %s" % (m["name"], e[2])
            assert int(e[3]) == m["mode_text"], "%s: [ma_mas] mode text %s" % (m["name"], e[3])
        for v in vs:
            rom = D.example_rom_name(m, v)
            assert len(rom) == (12 if m["name"] == "KdPlx" else 10), rom
            assert rom[len(rom) - len(v):] == v, "the version closes the ROM name: " + rom
            got = identify(rom)
            want = "KdTqA/B" if m["name"] in ("KdTqA", "KdTqB") else m["name"]
            assert got == want, "%s identifies as %s, not %s" % (rom, got, want)
            assert machine_number(mano, rom) == m["code"], "[MaNo] reads %s as %d" % (rom, machine_number(mano, rom))
            assert master_name(mas, m["code"], v), rom


# ------------------------------------------------------------------------- writers
def ini_models():
    out = ["; Model sections, written by tools/models/genmodels.py from tools/models/models.py.",
           "; [info] is the current model selection; the sections below it are installed data.",
           example_comment(),
           "[info]", "Machine=1", "Apply=0", "CMode1=0", "CMode2=0", "Cap1=2", "ROM=0", "",
           "[Machine]"]
    out += ["%s=%s" % (m["name"], m["rom_section"]) for m in D.MODELS]
    out += ["", "[Apply]"] + ["%s=" % k for k in D.APPLY]
    for name, keys in D.CONTROLS.items():
        out += ["", "[%s]" % name] + ["%s=" % k for k in keys]
    for name, keys in D.CAPACITIES.items():
        out += ["", "[%s]" % name] + ["%s=" % k for k in keys]
    out += ["", "[NewROM]"] + ["%s=%s" % (m["newrom_key"], m["newrom"]) for m in D.MODELS if m["newrom_key"]]
    for m in D.MODELS:
        out += ["", "[%s]" % m["rom_section"]] + ["%s=%d" % (v, i) for i, v in enumerate(m["versions"])]
    out += ["", "[tab_ma]"]
    for i, (name, tab, code) in enumerate(D.TABS):
        shown = '"%s"' % name if " " in name else name
        out.append("%d=%s,%d,%d" % (i, shown, tab, code))
    out += ["", "[CnvRCX]"] + ["%s=%scnv.csv" % (m["name"], m["stem"]) for m in D.MODELS]
    return "\n".join(out) + "\n"


def popup_list(m):
    groups = groups_of(m)
    lines = ["%s ROM version list (series; groups; versions not offered) %s" % (m["name"], EXAMPLE_MARKER),
             "Series," + ",".join(groups)]
    by_series = {}
    for v in m["versions"]:
        series, g, q = split_version(m, v)
        by_series.setdefault(series, {}).setdefault(g, set()).add(q)
    for series in sorted(by_series):
        offered = by_series[series]
        cells = [series + "-"]
        for g in range(max(offered) + 1):
            qs = offered.get(g, set())
            if not qs:
                cells.append("10")
            elif len(qs) == 9:
                cells.append("0")
            else:
                cells.append('"%s"' % ",".join(str(q) for q in range(1, 10) if q not in qs))
        lines.append(",".join(cells))
    return "\n".join(lines) + "\n"


def conversion_table(m):
    prefixes = []
    for v in m["versions"]:
        if v[:4] not in prefixes:
            prefixes.append(v[:4])
    lines = ["%s ROM conversion (row: from, column: to; 0 not allowed) %s" % (m["name"], EXAMPLE_MARKER),
             "ROM," + ",".join(prefixes)]
    for old in prefixes:
        lines.append(old + "," + ",".join("1" if D.conversion_allowed(old, new) else "0" for new in prefixes))
    return "\n".join(lines) + "\n"


def outputs():
    out = {os.path.join("home", "infomation.ini.d", "30-models.ini"): ini_models()}
    for m in D.MODELS:
        if m["popup"]:
            out[os.path.join("home", "ofiles", "%spopup.csv" % m["stem"])] = popup_list(m)
        out[os.path.join("home", "ofiles", "%scnv.csv" % m["stem"])] = conversion_table(m)
    out.update(pages.outputs(os.path.join))
    return out


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    data = args[0] if args else os.path.join(HERE, "..", "..", "data")
    validate(data)
    return write_sources(argv, HERE, outputs(), "model description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
