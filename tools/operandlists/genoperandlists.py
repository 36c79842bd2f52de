#!/usr/bin/env python3
"""Writes the operand lists of the operand selection dialog ("SPBList" files of
every drive variant, Japanese in Ini/, English in Inie/) from their description
(operandlists.py), taking the register areas from the instruction set.

Provenance: example data, authored for this program (the operand names follow
the instruction set's example register areas). Each list carries the marker
KDTQ-EXAMPLE-DATA in a comment line.

  genoperandlists.py [<data-dir>]           write the files
  genoperandlists.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "instrset"))
from datasources import example_comment, write_sources  # noqa: E402
import instructions as I  # noqa: E402
import operandlists as D  # noqa: E402

LANGS = {"ja": ("Ini", 0), "en": ("Inie", 1)}


def area_row(name):
    rows = [a for a in I.AREAS if a[0] == name]
    assert len(rows) == 1, "no area %s in the instruction set" % name
    return rows[0]


def operands(items, jump, relays):
    """[(name, (ja, en))] in list position order; checks the blocks against the
    jump table and the areas."""
    assert len(items) == len(jump)
    order = sorted(range(len(items)), key=lambda k: jump[k])
    out = []
    for k in order:
        ja_cap, en_cap, blocks = items[k]
        assert len(out) == jump[k], "item %s starts at %d, not %d" % (en_cap, len(out), jump[k])
        assert "," not in ja_cap + en_cap and " " not in ja_cap + en_cap, en_cap
        for area, first, count, ja, en in blocks:
            a = area_row(area)
            assert (a[8] in ("relay", "local")) == relays, "%s is no %s area" % (area, "relay" if relays else "register")
            assert a[1] is not None and first + count - 1 <= int(a[1], 16), "%s beyond its area" % area
            for d in range(count):
                n = first + d
                name = "%s%04X" % (area, n)
                assert len(name) == 6
                if name in D.RESERVED:
                    texts = (D.RESERVED_TEXT["ja"], D.RESERVED_TEXT["en"])
                elif name in D.NAMED:
                    texts = D.NAMED[name]
                elif ja is None:
                    texts = (None, None)
                else:
                    num = "%02X" % n
                    texts = (ja.format(n=num, d=d), en.format(n=num, d=d))
                out.append((name, texts))
    names = [n for n, _ in out]
    assert len(set(names)) == len(names), "an operand is listed twice"
    return out


def register_list():
    regs = operands(D.REGISTER_ITEMS, D.REGISTER_JUMP_TABLE, False)
    p = regs[D.P_FIRST_POSITION:D.P_FIRST_POSITION + D.P_COUNT]
    assert [n for n, _ in p] == ["p0%04X" % k for k in range(D.P_COUNT)], "P registers at 125..224"
    for k in range(D.P_COUNT):
        regs[D.P_FIRST_POSITION + k] = (p[k][0], (D.P_NUMBER % k, D.P_NUMBER % k))
    return regs


def gen_list(lang, variant):
    idx = LANGS[lang][1]
    regs = register_list()
    rlys = operands(D.RELAY_ITEMS, D.RELAY_JUMP_TABLE, True)
    out = ["; Operand lists of the operand selection dialog (%s): in each section the" % variant.strip("_"),
           "; captions of the kind buttons, then one \"operand=description\" line per operand",
           "; in list order.", example_comment()]
    for section, items, entries in (("Register", D.REGISTER_ITEMS, regs), ("Relay", D.RELAY_ITEMS, rlys)):
        out.append("[%s]" % section)
        out.append("Section=" + ",".join(item[idx] for item in items))
        out += ["%s=%s" % (name, texts[idx]) for name, texts in entries]
        out.append("")
    return "\n".join(out)


def outputs():
    files = {}
    for lang, (folder, _) in LANGS.items():
        for v in D.VARIANTS:
            files["home/%s/SPBList%s.lst" % (folder, v)] = gen_list(lang, v)
        files["home/%s/SPBList.lst" % folder] = gen_list(lang, D.VARIANTS[0])
    return files


def main(argv):
    return write_sources(argv, HERE, outputs(), "operand list description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
