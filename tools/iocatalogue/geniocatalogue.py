#!/usr/bin/env python3
"""Writes the module catalogue's INI tables from its description (catalogue.py),
as UTF-8 sources under data/:
  IOInf.ini   groups and their kinds, controller and communication kinds, the
              master modules' offsets, the words of the texts (per language)
  Module.ini  the modules of each group, and per module its codes and IO words
  IODef.ini   the operation of each module, the memory size of each memory
              type, the parameter words of each operation and the parameter
              page of each operation
  IOPrm*.ini  the parameter pages (per language): one item per parameter, read
              from the unit's record of the IO definition table
  NOLTQV.INI  (fragment) the limits of each memory type

Provenance: example data, authored for this program (module names, codes, IO
words, parameter pages and memory limits). Each INI table carries the marker
KDTQ-EXAMPLE-DATA in a comment line; the memory limits are a fragment of the
main INI, which the installed-data table lists as a whole.

  geniocatalogue.py [<data-dir>]           write the files
  geniocatalogue.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from datasources import example_comment, write_sources  # noqa: E402
import catalogue as D  # noqa: E402


def validate():
    groups = dict(D.GROUPS)
    names = [m[0] for m in D.MODULES]
    assert len(set(names)) == len(names), "module names must be unique"
    assert all(len(n) <= 8 and " " not in n and "," not in n for n in names)
    ops = dict((o[0], o[1]) for o in D.OPERATIONS)
    for m in D.MODULES:
        assert m[1] in groups, "%s: unknown group %s" % (m[0], m[1])
        assert 0 <= m[2] <= 0xFF and 0 <= m[3] <= 0xFF
        assert all(w is None or 0 <= w <= 0xFF for w in (m[4], m[5]))
        assert m[6] in ops, "%s: unknown operation %s" % (m[0], m[6])
    assert all(0 <= n <= 100 for n in ops.values()), "at most 100 parameter words"
    assert groups.get("BASE_LIST") == 1 and groups.get("RM-MASTER_LIST") == 3
    assert D.CPU_TOP in groups.values() and D.COMM_TOP in groups.values()
    masters = [m[0] for m in D.MODULES if m[1] == "RM-MASTER_LIST"]
    assert sorted(masters) == sorted(m[0] for m in D.MASTERS), "every master has its offsets"
    assert all(m[1] in (0, 1, 2) and m[2] in (0, 1) for m in D.MASTERS)
    for op, name, _, _, items in D.PARAMETER_PAGES:
        assert op in ops, "page of unknown operation %s" % op
        last = D.PARAM_WORD0 + ops[op]
        for item in items:
            en, ja, word, shift, width, kind = item
            reach = word + (kind[1] if kind and kind[0] == "text" else
                            (kind[1] if kind and kind[0] == "button" else 1))
            assert D.PARAM_WORD0 <= word and reach <= last, "%s %s: outside the operation's words" % (name, en)
            assert 0 <= shift and (kind and kind[0] == "text" or 1 <= width <= 16 - shift), "%s %s" % (name, en)
            assert "=" not in en + ja and "[" not in en + ja, "%s %s" % (name, en)
    types = [t[0] for t in D.MEMORY_TYPES]
    assert len(set(types)) == len(types) and not set(types) & set(names), "memory types apart from modules"
    for t in D.MEMORY_TYPES:
        assert t[1] % 1024 == 0 and 0 < t[1] <= 0x7FFFFFFF
        assert all(0 < k * 1024 <= t[1] for k in t[2:]), "%s: a limit beyond the memory" % t[0]


def ioinf(lang):
    out = ["; The controller's system definition: module groups and their kinds.", example_comment(), "[SystemDef]"]
    out += ["%s=%d" % g for g in D.GROUPS]
    out += ["", "[SystemDefParam]", "CPUTop=%d" % D.CPU_TOP, "COMMTop=%d" % D.COMM_TOP]
    out += ["", "; Remote IO masters: 1 an offset entry, 2 a double entry.", "[MASTER_STAOFFPRM]"]
    out += ["%s=%d" % (m[0], m[1]) for m in D.MASTERS]
    out += ["", "; Remote IO masters: a status word before their stations.", "[MASTER_IOOFF]"]
    out += ["%s=%d" % (m[0], m[2]) for m in D.MASTERS]
    out += ["", "[Translation]"]
    out += ["%s=%s" % (w[0], w[1] if lang == "en" else w[2]) for w in D.WORDS]
    return "\n".join(out) + "\n"


def module_ini(lang):
    out = ["; The modules of each group (value: title), then each module's codes and IO words.", example_comment()]
    for g, _ in D.GROUPS:
        out += ["[%s]" % g]
        out += ["%s=%s" % (m[0], m[7] if lang == "en" else m[8]) for m in D.MODULES if m[1] == g]
        out += [""]
    for m in D.MODULES:
        out += ["[%s]" % m[0], "ModuleTypeCode=%d" % m[2], "RepresentCode=%d" % m[3]]
        if m[4] is not None:
            out += ["I_possession=%d" % m[4]]
        if m[5] is not None:
            out += ["O_possession=%d" % m[5]]
        out += [""]
    return "\n".join(out).rstrip("\n") + "\n"


def iodef_ini():
    out = ["; The operation of each module (its parameter page kind).", example_comment(), "[IOOper]"]
    out += ["%s=%s" % (m[0], m[6]) for m in D.MODULES]
    out += ["; Memory types: the memory size in words."]
    out += ["%s=%d" % (t[0], t[1]) for t in D.MEMORY_TYPES]
    out += ["", "; Operation: parameter words, title.", "[IOOperPrm]"]
    out += ['%s=%d,"%s"' % o for o in D.OPERATIONS]
    out += ["", "; The parameter page (definition file of the INI folder) of each operation.", "[IniFile]"]
    out += ["Parametor%s=%s" % (p[0], p[1]) for p in D.PARAMETER_PAGES]
    return "\n".join(out) + "\n"


def parameter_page(page, lang):
    op, _, en_title, ja_title, items = page
    words = dict((o[0], o[1]) for o in D.OPERATIONS)[op]
    en = lang == "en"
    out = ["; Parameter page of operation %s (%d words from word %d of the unit's record)." %
           (op, words, D.PARAM_WORD0),
           "; [Item] name=word,shift,width; each item's own section gives its kind.",
           example_comment(),
           "[Title]", "Form=%s" % (en_title if en else ja_title), "Def=A", "ColWidth=160", "File=", "",
           "[Item]", "%s=" % ("Item" if en else "項目")]
    for it in items:
        out.append("%s=%d,%d,%d" % (it[0] if en else it[1], it[2], it[3], it[4]))
    for it in items:
        kind = it[5]
        if kind is None:
            continue
        out += ["", "[%s]" % (it[0] if en else it[1])]
        if kind[0] == "text":
            out.append("Text=%d" % kind[1])
        elif kind[0] == "button":
            out.append("Button=BIN,%s,%d,%d,%d,%s,%s" % ("Set..." if en else "設定...", kind[1], kind[2], kind[3],
                                                       it[0] if en else it[1], it[0] if en else it[1]))
        else:
            out += ["%s=%d" % (c[0] if en else c[1], c[2]) for c in kind[1]]
    return "\n".join(out) + "\n"


def memory_limits_ini():
    out = ["; Limits of each memory type: size in K words, then the K words of the",
           "; automatic registers, the index registers, the function-block instances and",
           "; the extended registers (written from the module catalogue).", "[BoundaryMemMax]"]
    out += ["%s=%d,%d,%d,%d,%d" % (t[0], t[1] // 1024, t[2], t[3], t[4], t[5]) for t in D.MEMORY_TYPES]
    return "\n".join(out) + "\n"


def outputs():
    files = {
        "home/Ini/IOInf.ini": ioinf("ja"),
        "home/Inie/IOInf.ini": ioinf("en"),
        "home/Ini/Module.ini": module_ini("ja"),
        "home/Inie/Module.ini": module_ini("en"),
        "shared-ini/IODef.ini": iodef_ini(),
        "shared-ini/NOLTQV.INI.d/47-memorytypes.ini": memory_limits_ini(),
    }
    for page in D.PARAMETER_PAGES:
        files["home/Ini/" + page[1]] = parameter_page(page, "ja")
        files["home/Inie/" + page[1]] = parameter_page(page, "en")
    return files


def main(argv):
    validate()
    return write_sources(argv, os.path.dirname(os.path.abspath(__file__)), outputs(), "module catalogue")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
