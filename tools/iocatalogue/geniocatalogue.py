#!/usr/bin/env python3
"""Writes the module catalogue's INI tables from its description (catalogue.py),
as UTF-8 sources under data/:
  IOInf.ini   groups and their kinds, controller and communication kinds, the
              master modules' offsets, the words of the texts (per language)
  Module.ini  the modules of each group, and per module its codes and IO words
  IODef.ini   the operation of each module and the parameter words of each
              operation

  geniocatalogue.py [<data-dir>]           write the files
  geniocatalogue.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from datasources import write_sources  # noqa: E402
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


def ioinf(lang):
    out = ["; The controller's system definition: module groups and their kinds.", "[SystemDef]"]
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
    out = ["; The modules of each group (value: title), then each module's codes and IO words."]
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
    out = ["; The operation of each module (its parameter page kind).", "[IOOper]"]
    out += ["%s=%s" % (m[0], m[6]) for m in D.MODULES]
    out += ["", "; Operation: parameter words, title.", "[IOOperPrm]"]
    out += ['%s=%d,"%s"' % o for o in D.OPERATIONS]
    return "\n".join(out) + "\n"


def outputs():
    return {
        "home/Ini/IOInf.ini": ioinf("ja"),
        "home/Inie/IOInf.ini": ioinf("en"),
        "home/Ini/Module.ini": module_ini("ja"),
        "home/Inie/Module.ini": module_ini("en"),
        "shared-ini/IODef.ini": iodef_ini(),
    }


def main(argv):
    validate()
    return write_sources(argv, os.path.dirname(os.path.abspath(__file__)), outputs(), "module catalogue")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
