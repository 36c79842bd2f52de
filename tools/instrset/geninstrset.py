#!/usr/bin/env python3
"""Writes the installed code tables, address lists and block definitions from the
instruction-set description (instructions.py), as UTF-8 sources under data/.

Provenance: everything written here is example data, authored for this program
and not that of any real drive: the code tables CCODE.INI, CS.CSV, opcode.INI
and SPBcode.csv (instruction codes, drive opcodes, execution times, register
areas; the glyph cell codes the drive documentation fixes are used as it gives
them), the register and relay address files RegAdd*/RlyAdd*, the function-block
definition and menu files and the palette INI. Each carries the marker
KDTQ-EXAMPLE-DATA where its readers ignore it: a comment line of the INI files,
the function menu and the address files, a last field of the CS.CSV header
line, the first comment line of SPBcode.csv. FuncBlock.def carries none: each of
its readers takes every line, and nothing is written to a drive from it alone.

  geninstrset.py [<data-dir>]           write the files
  geninstrset.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from datasources import EXAMPLE_MARKER, example_comment, write_sources  # noqa: E402
import instructions as D  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blockforms"))
import blockforms as F  # noqa: E402

TYPE_LETTERS = "BIWRUV"


def hexb(v):
    return "0x%02X" % v


# ---------------------------------------------------------------------------- checks
def validate():
    codes = [row[0] for row in D.INSTRUCTIONS]
    assert codes == list(range(137)), "instruction rows must hold codes 0..136 in order"
    mns = [row[1] for row in D.INSTRUCTIONS] + [v[1] for v in D.VARIANTS]
    assert len(set(mns)) == len(mns), "mnemonics must be unique"
    assert all(len(m) <= 9 for m in mns)
    ops = {}
    for row in D.INSTRUCTIONS + [v for v in D.VARIANTS]:
        op = row[6]
        if op is None or op == 0x43:
            continue
        assert op not in ops, "opcode 0x%02X used twice (%s, %s)" % (op, ops[op], row[1])
        ops[op] = row[1]
    for row in D.INSTRUCTIONS:
        if row[6] == 0x43:
            assert row[2] == 4, "%s: the plain class carries no operand" % row[1]
    assert len(D.AREAS) == 139, "area rows 0..138"
    names = [a[0] for a in D.AREAS]
    assert len(set(names)) == len(names), "area names must be unique"
    syms = dict(D.SYMBOLS)
    assert len(set(syms.values())) == len(syms)
    pos = [c[0] for c in D.CHECKS]
    assert pos == list(range(len(pos))), "check rows are numbered in order"
    for p, s in D.CHECK_POSITIONS.items():
        assert D.CHECKS[p][1] == s, "check row %d must be %s" % (p, s)
    for c in D.CHECKS:
        assert c[1] in syms, c
    for row in D.INSTRUCTIONS:
        for cell in row[9]:
            assert cell is None or cell in syms, (row[1], cell)
    assert len(D.BLOCKS) <= 20
    for kind, name, _, labels in D.FIXED_BLOCKS:
        assert len(name) <= 4 and name in D.BLOCK_CAPTIONS, name
    cnv = dict(D.CNV_CODES)
    for b in D.BLOCKS:
        assert len(b[0]) == 4 and b[1] + b[2] == len(b[7]) <= 15, b
        assert all(c == D.P_FIXED or c in cnv for c in b[7]), b
        # The code reader takes the register arguments first, then the relays.
        relay = [cnv.get(c, "").split(",")[0] == "0x01" for c in b[7]]
        assert relay == [False] * b[1] + [True] * b[2], "%s: registers before relays" % b[0]
    assert len(D.GROUP_ATTRIBUTES) == 16
    for drive, unit, dot, keta in D.GROUP_ATTRIBUTES:
        assert drive in (0, 1) and 0 <= unit <= 3 and 0 <= dot <= 3 and 0 <= keta <= 7
    for key, value in D.CNV_CODES:
        code = int(value.split(",")[0], 0)
        # Kind 0x7F constants are not settled: no argument code may use them.
        assert code != 0x7F and code != D.P_FIXED_CODE, key
        if b[3]:
            assert b[2] % 2 == 0, "%s: a block with a scan byte has an even relay count" % b[0]
    assert len(D.COILS) == 6 and all(len(c) <= 6 for c in D.COILS)
    seen = set()
    for bar, group, caption, elements in D.PALETTES:
        assert 0 <= group <= 4, bar
        for e in elements:
            if e is None:
                continue
            name, page, key, hint = e
            assert name in syms and name not in seen, (bar, name)
            assert 2 <= page <= 12 and 1 <= key <= 9, (bar, name)
            assert '"' not in hint, (bar, name)
            seen.add(name)
    assert all(n in syms for n in D.PALETTE_CALLS)
    # Every button of the two function palettes has its definition line, and
    # plants through one of the block menus.
    menus = [code for code, _n, _c in D.FUNC_MENUS]
    assert D.FIXED_BLOCK_MENU in menus
    assert [g for g, _k, _m, _h in D.PALETTE_CALL_LINES] == D.PALETTE_CALLS
    for glyph, kind, menu, hint in D.PALETTE_CALL_LINES:
        assert menu in menus and D.INSTRUCTIONS[kind][9][1] == glyph, glyph
    for kind, name, types, labels in D.FIXED_BLOCKS:
        assert D.INSTRUCTIONS[kind][1] == name, name
        assert D.INSTRUCTIONS[kind][9][1] in syms, name
    check_offered_blocks()
    check_japanese_names()


def check_japanese_names():
    """Every block's arguments have their Japanese names, one word each (the
    definition file is split at blanks), and the Japanese main INI names the
    ending of the argument files' Japanese keys."""
    for kind, name, _, labels in D.FIXED_BLOCKS:
        ja = D.FIXED_BLOCK_LABELS_JA.get(name, [])
        assert len(ja) == len(labels) and all(" " not in l and "," not in l for l in ja), \
            "%s: Japanese argument names" % name
    for b in D.BLOCKS:
        assert len(D.BLOCK_LABELS_JA.get(b[0], [])) == len(D.BLOCK_DETAILS[b[0]][2]), \
            "%s: Japanese argument names" % b[0]
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "home", "Ini",
                           "NOLTQV.INI.d", "25-xref.ini"), encoding="utf-8") as f:
        assert "TextSuffix=%s" % D.COD_TEXT_SUFFIX in f.read().split("\n"), "Ini/NOLTQV.INI TextSuffix"


def check_offered_blocks():
    """Every block that the popup's block menus, the function palettes and the
    definition file offer is described everywhere the program looks for it: its
    instruction code compiles (an opcode and a length in [code]), it has an
    execution time, argument types and names for each argument, a row of the
    parameter window's layout ([SBEList], with its picture) and a menu caption."""
    rows = [b for b in F.ROW_BLOCKS if b is not None]
    assert len(set(rows)) == len(rows), "a block has two layout rows"
    offered = {name for _k, name, _t, _l in D.FIXED_BLOCKS} | {b[0] for b in D.BLOCKS}
    assert set(rows) == offered, "layout rows %s, offered blocks %s" % (sorted(rows), sorted(offered))
    for kind, name, types, labels in D.FIXED_BLOCKS:
        code, mn, opl, crct, pat, indx, op, oplen, time, cells, text = D.INSTRUCTIONS[kind]
        assert op is not None and oplen >= 4, "%s: no drive code" % name
        assert time > 0, "%s: no execution time" % name
        assert types and set(types) <= set(F.LIST_OF_TYPE), "%s: argument types %s" % (name, types)
        assert len(types) == len(labels) <= 16, "%s: %d types, %d names" % (name, len(types), len(labels))
        assert len(F.LAYOUT_ROWS[F.ROW_BLOCKS.index(name)]) >= len(types), "%s: layout row too short" % name
        assert name in F.TITLES and name in D.BLOCK_CAPTIONS, "%s: no caption" % name
    check_general_blocks()
    # The palettes offer exactly the fixed blocks and the calls.
    assert fixed_block_glyphs() == [D.INSTRUCTIONS[k][9][1] for k, _n, _t, _l in D.FIXED_BLOCKS]
    for glyph, kind, _menu, _hint in D.PALETTE_CALL_LINES:
        assert D.INSTRUCTIONS[kind][6] is not None and D.INSTRUCTIONS[kind][8] > 0, glyph


def check_general_blocks():
    """Every general block the editor offers (the popup's block menus, the list
    of blocks after a block is placed, the parameter windows' list) has its
    drive code ([SPBcode] with a return byte count, layout and execution time),
    its argument codes in SPBcode.csv, an argument file with a name for each
    argument, a caption and a parameter-window layout row with a place for each
    argument."""
    cnv = dict(D.CNV_CODES)
    spb = gen_opcode_ini().split("[SPBcode]")[1].split("[")[0]
    spb_keys = [line.split("=")[0] for line in spb.splitlines() if "=" in line]
    csv_rows = {line.split(",")[1]: line.split(",")[2:] for line in gen_spbcode_csv().splitlines()[3:]}
    offered = [b[0] for b in D.BLOCKS]
    assert set(D.BLOCK_DETAILS) == set(offered), "argument files %s, blocks %s" % (
        sorted(D.BLOCK_DETAILS), sorted(offered))
    for b in D.BLOCKS:
        name, r, q, scan, units, consts, time, codes, text = b
        assert name in spb_keys, "%s: no [SPBcode] entry" % name
        assert time > 0, "%s: no execution time" % name
        assert csv_rows.get(name) == [str(D.P_FIXED_CODE) if c == D.P_FIXED else c for c in codes], \
            "%s: argument codes of SPBcode.csv" % name
        assert all(c in D.ARGUMENT_TYPE_OF_CODE for c in codes), "%s: argument type" % name
        (english, japanese), result, labels = D.BLOCK_DETAILS[name]
        assert english and japanese and result in "BIR", "%s: caption or result type" % name
        assert len(labels) == len(codes) and all(labels), "%s: %d arguments, %d names" % (name, len(codes), len(labels))
        assert all(all(ch.isalnum() or ch == " " for ch in l) for l in labels), "%s: argument names" % name
        assert D.COD_FOLDER + name + ".cod" in cod_files(), "%s: no argument file" % name
        assert name in F.ROW_BLOCKS, "%s: no parameter-window layout row" % name
        assert len(F.LAYOUT_ROWS[F.ROW_BLOCKS.index(name)]) >= len(codes), "%s: layout row too short" % name
    names = [n for n, _g, _c in general_menu_items()]
    assert names == offered, "block menu items %s" % names


# ---------------------------------------------------------------------------- tables
def area_rows():
    """Area rows with their listed addresses: [(row, name, [(address, value)])]."""
    return list(enumerate(D.AREAS))


def default_max(area):
    return -1 if area[1] is None else int(area[1], 16)


def listed_addresses(area):
    """Addresses of an area that the fixed address lists carry."""
    mx = default_max(area)
    if mx < 0:
        return []
    cap = D.LIST_CAP_LOCAL if area[8] == "local" else D.LIST_CAP_RELAY if area[8] == "relay" else D.LIST_CAP_REG
    low = list(range(0, min(mx, cap - 1) + 1))
    if area[8] == "local":
        high = [D.LOCAL_HIGH + k for k in range(D.LOCAL_HIGH_COUNT) if D.LOCAL_HIGH + k <= mx]
        return low + high
    if area[5] == 0 and area[8] == "reg" and mx >= D.LOCAL_HIGH:
        return low + [D.LOCAL_HIGH + k for k in range(D.LOCAL_HIGH_COUNT)]
    return low


def op_name(name, addr):
    return "%s%04X" % (name, addr)


def build_address_map():
    relays = []      # (name, bit, address)
    registers = []   # (name, address)
    byte = D.RELAY_BASE
    reg = D.REGISTER_BASE
    for row, a in area_rows():
        role = a[8]
        if role in ("relay", "local"):
            for k, addr in enumerate(listed_addresses(a)):
                relays.append((op_name(a[0], addr), k % 8, byte + k // 8))
            byte += (len(listed_addresses(a)) + 7) // 8
        elif role == "reg":
            width = 4 if a[3] in (2, 3, 5) else 2
            for addr in listed_addresses(a):
                registers.append((op_name(a[0], addr), reg))
                reg += width
    # The wiring marks of real networks have no pool of their own: the compile
    # addresses them as fixed registers (one real each), the marks of every
    # cell of a circuit and the connector mark.
    for row, a in area_rows():
        if a[8] == "mark" and a[3] == 3:
            for addr in range(default_max(a) + 1):
                registers.append((op_name(a[0], addr), reg))
                reg += 4
    assert byte < D.TEMP1_BITS and reg < 0xF000, "address map overflow"
    for k, n in enumerate(D.INDEX_NAMES):
        registers.append((op_name(n, 0), D.INDEX_XYZ_BASE + 2 * k))
    return relays, registers


def csv_text(rows):
    return "".join(",".join(str(f) for f in r) + "\n" for r in rows)


def gen_cs_csv():
    # The header line is read for its column names only: the marker is a last name.
    header = ["no", "ccode", "kind", "opl", "crct", "pat", "indx", "time",
              "sym0", "sym1", "sym2", "sym3", "sym4", "sym5", "text", EXAMPLE_MARKER]
    syms = dict(D.SYMBOLS)
    rows = [header]
    allrows = [(r, False) for r in D.INSTRUCTIONS] + [(v, True) for v in D.VARIANTS]
    for n, (r, variant) in enumerate(allrows):
        code, mn, opl, crct, pat, indx, op, oplen, time, cells, text = r
        b = []
        for cell in cells:
            if cell is None:
                b += [0, 0]
            else:
                v = syms[cell]
                b += [v >> 8, v & 0xFF]
        kind = "variant" if variant else ("plain" if op == 0x43 else ("none" if op is None else "code"))
        rows.append([n, mn, kind, opl, crct, pat, indx, time] + [hexb(x) for x in b] + ['"%s"' % text])
    return csv_text(rows)


def gen_ccode():
    out = ["; Instruction, area and symbol tables of the controller.", example_comment(), ""]
    out.append("[OPCODE]")
    for r in D.INSTRUCTIONS:
        out.append("%s=%d" % (r[1], r[0]))
    out += ["", "[CodeType]"] + ["%s=%d" % kv for kv in D.CODE_TYPES]
    out += ["", "[CodeInf]"] + ["%s=%d" % kv for kv in D.CODE_INFS]
    out += ["", "[SYMBOL]"] + ["%s=0x%04X" % kv for kv in D.SYMBOLS]
    out += ["", "[coil_tbl]"] + ["%d=%s" % (k, c) for k, c in enumerate(D.COILS)]
    out += ["", "[rtn_s]"] + ["%d=%s" % (k, c) for k, c in enumerate(D.RETURN_NAMES)]
    out += ["", "[indx_tbl]"] + ["%d=%s" % (k, c) for k, c in enumerate(D.INDEX_NAMES)]
    out += ["", "[mm_nm]", "struct=m_nm,max,useb,type,rw,Kind,Help1,Help2"]
    for row, a in area_rows():
        name, mx, useb, typ, rw, kind, h1, h2, role = a
        if kind == 0 and useb and role not in ("none", "mark", "index"):
            kind = 2  # local to one program: labels and area limits per program
        out.append('%02d=%s,%s,%d,%d,%d,%d,"%s","%s"' % (row, name, mx if mx else "-1", useb, typ, rw, kind, h1, h2))
    out += ["", "[chk]", "struct=sym,def1,def2,def3,Help"]
    for c in D.CHECKS:
        out.append('%02d=%s,%02X,%02X,%02X,"%s"' % (c[0], c[1], c[2], c[3], c[4], c[5]))
    classes = "".join("S" if r[0] in D.STORE_CODES else "L" if r[0] in D.LOAD_CODES else "F"
                      for r in D.INSTRUCTIONS)
    out += ["", "[LoadStoreTable]", "lstab=" + classes]
    rly = [(row, a[0]) for row, a in area_rows() if a[0][0].isupper() and a[0] != "WI" and a[0] != "--"]
    reg = [(row, a[0]) for row, a in area_rows() if not a[0][0].isupper() and a[0] != "--"]
    reg += [(row, a[0]) for row, a in area_rows() if a[0] == "WI" or a[8] == "index"]
    out += ["", "[RlyNAMTBL]"] + ["%s=%d" % (n, row) for row, n in rly]
    out += ["", "[RegNAMTBL]"] + ["%s=%d" % (n, row) for row, n in sorted(reg)]
    return "\n".join(out) + "\n"


def err_check(a):
    # Wiring marks are the compiler's own temporaries (branch points, stored
    # intermediate words and reals), addressed from their pools, and the index
    # registers have fixed addresses: no range check.
    if a[8] in ("mark", "index"):
        return 3
    if a[2] == 0 or a[8] in ("none",):
        return 4
    return 3 if a[5] == 1 else 2


def gen_opcode_ini():
    out = ["; Drive instruction encoding of the compiler and the code reader.", example_comment(), "", "[code]"]
    for r in D.INSTRUCTIONS + list(D.VARIANTS):
        if r[6] is None:
            continue
        out.append("%s=0x%02X,%d" % (r[1], r[6], r[7]))
    for mn, op, ln, _t in D.EXTRA_OPCODES:
        out.append("%s=0x%02X,%d" % (mn, op, ln))
    out += ["", "[SPBcode]"]
    for b in D.BLOCKS:
        out.append(spb_value(D.BLOCKS.index(b), b))
    out += ["", "[CnvSPBcode]"] + ["%s=%s" % kv for kv in D.CNV_CODES]
    # The attributes of operand groups by kind: "0x7k,Drive,Unit,Dot,Keta".
    out += ["%d=0x%02X,%d,%d,%d,%d" % ((k, 0x70 + k) + a) for k, a in enumerate(D.GROUP_ATTRIBUTES)]
    rly = [a for a in D.AREAS if a[0][0].isupper() and a[0] != "WI" and a[0] != "--"]
    reg = [a for a in D.AREAS if not a[0][0].isupper() and a[0] != "--"] + [a for a in D.AREAS if a[0] == "WI"]
    out += ["", "[RegSymlErrChk]"] + ["%s=%d" % (a[0], err_check(a)) for a in reg]
    out += ["", "[RlySymlErrChk]"] + ["%s=%d" % (a[0], err_check(a)) for a in rly]
    out += ["", "[Version]", "Version=3C930000"]
    return "\n".join(out) + "\n"


def spb_layout(b):
    """(scan offset, work offset, units) of a general block's drive code."""
    name, r, q, scan, units, consts, time, codes, text = b
    body = 4 + 2 * r + 3 * q
    a = body if scan else 0
    w = body + (1 if scan else 0) if units else 0
    return a, w, units


def spb_value(number, b):
    name, r, q, scan, units, consts, time, codes, text = b
    a, w, units = spb_layout(b)
    # number, return bytes (relay bit positions), scan offset, work offset,
    # work units, register count, constant words, time
    return "%s=%d,%d,%d,%d,%d,%d,%d,%d" % (name, number, q, a, w, units, r, consts, time)


def gen_spbcode_csv():
    # Lines 0 to 2 are headings no reader takes: the marker joins the first.
    rows = [["; function block argument codes (%s: example data written for this program)" % EXAMPLE_MARKER],
            ["no", "name", "arguments"],
            ["; %d: P register with a fixed address; other codes: [CnvSPBcode] of opcode.INI" % D.P_FIXED_CODE]]
    for k, b in enumerate(D.BLOCKS):
        rows.append([k, b[0]] + [D.P_FIXED_CODE if c == D.P_FIXED else c for c in b[7]])
    return csv_text(rows)


def label_item(text):
    # Readers split these lines at blanks as well as commas: labels are written
    # as one word each.
    return "".join(w[:1].upper() + w[1:] for w in text.split())


def quoted(text):
    # Definition lines are split at blanks as well as commas: texts are quoted.
    return '"%s"' % text if any(c in text for c in " ,") else text


def fixed_block_glyphs():
    """Glyph names of the fixed blocks, in FIXED_BLOCKS order: the function palette."""
    return [D.INSTRUCTIONS[kind][9][1] for kind, _, _, _ in D.FIXED_BLOCKS]


def gen_func_file(lang=0):
    # Element palettes first: a group line (no element name) and one line per element
    # (page, key, name, hint). They have four fields, so the block reader skips them.
    # Captions and hints in English (lang 0) or Japanese (lang 1).
    def caption_of(text):
        return D.JAPANESE_CAPTIONS[text] if lang == 1 else text
    out = []
    for bar, group, caption, elements in D.PALETTES:
        out.append("0,%d,,%s" % (group, quoted(caption_of(caption))))
        for e in elements:
            if e is not None:
                out.append("%d,%d,%s,%s" % (e[1], e[2], e[0], quoted(caption_of(e[3]))))
    # The function-block menu, then the block definitions. A block line names its
    # palette button (the glyph of the Function palette) in its third field; its
    # group code is the block menu it plants through (10 line end, 11 in line), and
    # it is no symbol item of a menu group: it follows the block menu's line.
    for code, name, caption in D.FUNC_MENUS:
        out.append("%d,%d,%s,%s" % (0, code, name, quoted(caption_of(caption))))
    for (kind, name, types, labels), glyph in zip(D.FIXED_BLOCKS, fixed_block_glyphs()):
        mn = D.INSTRUCTIONS[kind][1]
        shown = D.FIXED_BLOCK_LABELS_JA.get(name, labels) if lang == 1 else labels
        out.append(",".join([str(kind), str(D.FIXED_BLOCK_MENU), glyph, name, mn, "0", str(len(labels)), types]
                            + [label_item(l) for l in shown]))
    # The program-call and general-block buttons: four fields, no block definition.
    for glyph, kind, menu, hint in D.PALETTE_CALL_LINES:
        out.append("%d,%d,%s,%s" % (kind, menu, glyph, quoted(caption_of(hint))))
    out.append("0")
    return "\n".join(out) + "\n"


def menu_caption(caption, kind, lang):
    """A block menu item's caption with the kind of block it places."""
    return "%s (%s)" % (caption, D.MENU_BLOCK_KIND[kind][lang])


def general_menu_items(lang=0):
    """(code text, glyph name, caption) of the general blocks, in BLOCKS order."""
    glyph = D.INSTRUCTIONS[128][9][1]
    return [(b[0], glyph, menu_caption(D.BLOCK_DETAILS[b[0]][0][lang], "general", lang)) for b in D.BLOCKS]


def func_menu_items(lang=0):
    """(code text, component and picture name, glyph name, caption) of the items of
    the function-block menus: the fixed blocks in FIXED_BLOCKS order, then the
    general blocks in BLOCKS order; lang 0 English, 1 Japanese."""
    fixed = [(name, "FB_" + name, glyph, menu_caption(D.BLOCK_CAPTIONS[name][lang], "fixed", lang))
             for (kind, name, _, _), glyph in zip(D.FIXED_BLOCKS, fixed_block_glyphs())]
    return fixed + [(name, "FB_" + name, glyph, caption) for name, glyph, caption in general_menu_items(lang)]


def gen_func_menu_file(lang):
    # Field 0: the block's code text; field 1: its instruction code (not read);
    # field 2: component and picture name; field 3: caption. A closing "0" line.
    out = ["; Function-block menu of the circuit editor's popup: code text, instruction",
           "; code, item name (and picture Bmp/<name>.bmp), caption.", example_comment()]
    kinds = [kind for kind, _n, _t, _l in D.FIXED_BLOCKS] + [128] * len(D.BLOCKS)
    for (text, name, _glyph, caption), kind in zip(func_menu_items(lang), kinds):
        out.append("%s,%d,%s,%s" % (text, kind, name, quoted(caption)))
    out.append("0")
    return "\n".join(out) + "\n"


def gen_cod(b):
    """The argument file of a general block: its keys are those the main INI's
    [FunctionInfomation] names (NAME, PARAM1.., ARGUMENT, OUTPUTNUM, TYPE)."""
    name, r, q, scan, units, consts, time, codes, text = b
    (english, _japanese), result, labels = D.BLOCK_DETAILS[name]
    out = ["; KDTQ-EXAMPLE-DATA: argument names and types authored for this program,",
           "; not taken from a drive manual.",
           "; Argument file of the general function block %s (%s)." % (name, text),
           "NAME=%s %s" % (name, english)]
    out += ["PARAM%d=%s" % (k + 1, label[:1].upper() + label[1:]) for k, label in enumerate(labels)]
    # The texts in Japanese, which the Japanese main INI reads through its key ending.
    out.append("NAME%s=%s %s" % (D.COD_TEXT_SUFFIX, name, _japanese))
    out += ["PARAM%d%s=%s" % (k + 1, D.COD_TEXT_SUFFIX, label) for k, label in enumerate(D.BLOCK_LABELS_JA.get(name, []))]
    out.append("ARGUMENT=" + "".join(D.ARGUMENT_TYPE_OF_CODE[c] for c in codes))
    out.append("OUTPUTNUM=%d" % sum(1 for l in labels if l in OUTPUT_WORDS or l.startswith("at ")))
    out.append("TYPE=" + result)
    return "\n".join(out) + "\n"


# Argument names that are outputs of their block (the argument file's output count).
OUTPUT_WORDS = {"torque reference", "output", "fault", "done", "elapsed", "count", "running", "end", "above",
                "below"}


def cod_files():
    return {D.COD_FOLDER + b[0] + ".cod": gen_cod(b) for b in D.BLOCKS}


def gen_toolbar_ini():
    out = ["; Element palettes of the circuit editor: the key names, in order, are the",
           "; elements of each palette (values are not read). Names are those of the code",
           "; INI [SYMBOL] section and of the function-block definition file.", example_comment()]
    for bar, group, caption, elements in D.PALETTES:
        out.append("[%s]" % bar)
        out += ["Sepaarator=" if e is None else e[0] + "=" for e in elements]
        out.append("")
    out.append("[ToolBarFunction]")
    out += ["%s=" % g for g in fixed_block_glyphs()]
    out += ["", "[ToolBarFunction2]"] + ["%s=" % n for n in D.PALETTE_CALLS]
    return "\n".join(out) + "\n"


def gen_regadd(variant):
    relays, registers = build_address_map()
    out = ["; Register addresses of the controller (%s)." % variant.strip("_"), example_comment(), ""]
    out += ["[MemoryAddress]", "Count=0", "", "[UsedAdd]", "used=", ""]
    out.append("[Address]")
    out += ["%d=0x00,%s,%s" % (k, hexb((D.POOL_BASE + 2 * k) >> 8), hexb((D.POOL_BASE + 2 * k) & 0xFF))
            for k in range(D.POOL_SIZE)]
    out += ["", "[AutoReg]", "", "[P_reg]", "", "[Parea]"]
    parea = [a for a in D.AREAS if a[8] == "pool:Parea"][0]
    for k in range(default_max(parea) + 1):
        ad = D.PAREA_BASE + 2 * k
        out.append("%s=0x00,%s,%s" % (op_name(parea[0], k), hexb(ad >> 8), hexb(ad & 0xFF)))
    out += ["", "[temp]", "", "[ri_UsedAdd]", "used=", "", "[ri_temp]"]
    out += ["%d=0x00,%s,%s" % (k, hexb((D.INDEX_POOL_BASE + 2 * k) >> 8), hexb((D.INDEX_POOL_BASE + 2 * k) & 0xFF))
            for k in range(D.INDEX_POOL_SIZE)]
    out += ["", "[ri_reg]", "", "[register]"]
    out += ["%s=0x00,%s,%s" % (n, hexb(ad >> 8), hexb(ad & 0xFF)) for n, ad in registers]
    return "\n".join(out) + "\n"


def temp_slots(group):
    tm = [a for a in D.AREAS if a[8] == "mark"][0][0]
    return ["%s%d%03X" % (tm, group, k) for k in range(D.TEMP_RELAYS)]


def gen_rlyadd(variant):
    relays, registers = build_address_map()
    out = ["; Relay addresses of the controller (%s)." % variant.strip("_"), example_comment(), "", "[relay]"]
    out += ["%s=%d,%s,%s" % (n, bit, hexb(ad >> 8), hexb(ad & 0xFF)) for n, bit, ad in relays]
    for g, base in ((1, D.TEMP1_BITS), (5, D.TEMP5_BITS)):
        out += ["", "[temp%d]" % g] + ["%s=" % s for s in temp_slots(g)]
        out += ["", "[temp%dbitAdd]" % g]
        out += ["%d=%d,%s,%s" % (k, k % 8, hexb((base + k // 8) >> 8), hexb((base + k // 8) & 0xFF))
                for k in range(D.TEMP_RELAYS)]
        out += ["", "[Usedtemp%d]" % g, "used="]
        out += ["", "[TempChange%d]" % g] + ["%s=" % s for s in temp_slots(g)]
    for buf in ("TS_Buf", "TR_Buf"):
        out += ["", "[%s]" % buf] + ["%d=0" % k for k in range(16)]
    out += ["", "[temp]"]
    return "\n".join(out) + "\n"


def check_addresses():
    """The read-back finds a name by its address text: every address of the sections
    it searches is unique; none is 0x0000 or has the high byte 0xFF (the image build
    takes such words for fillers), and no register that may be a block argument has
    a high byte 0x70..0x7E (the image build reads those as operand group entries)."""
    relays, registers = build_address_map()
    regs = [ad for _n, ad in registers]
    regs += [D.POOL_BASE + 2 * k for k in range(D.POOL_SIZE)]
    regs += [D.INDEX_POOL_BASE + 2 * k for k in range(D.INDEX_POOL_SIZE)]
    parea = [a for a in D.AREAS if a[8] == "pool:Parea"][0]
    regs += [D.PAREA_BASE + 2 * k for k in range(default_max(parea) + 1)]
    assert len(set(regs)) == len(regs), "register addresses must be unique"
    rly = [(bit, ad) for _n, bit, ad in relays]
    for base in (D.TEMP1_BITS, D.TEMP5_BITS):
        rly += [(k % 8, base + k // 8) for k in range(D.TEMP_RELAYS)]
    assert len(set(rly)) == len(rly), "relay addresses must be unique"
    for ad in regs + [ad for _b, ad in rly]:
        assert ad != 0 and ad >> 8 != 0xFF, "address 0x%04X" % ad
    for ad in regs:
        assert not 0x70 <= ad >> 8 <= 0x7E, "register address 0x%04X" % ad


def outputs():
    check_addresses()
    files = {}
    files["shared-ini/CCODE.INI"] = gen_ccode()
    files["shared-ini/CS.CSV"] = gen_cs_csv()
    files["shared-ini/opcode.INI"] = gen_opcode_ini()
    files["shared-ini/SPBcode.csv"] = gen_spbcode_csv()
    files["home/Inie/" + D.FUNC_FILE] = gen_func_file(0)
    files["home/Ini/" + D.FUNC_FILE] = gen_func_file(1)
    files["shared-ini/" + D.TOOLBAR_FILE] = gen_toolbar_ini()
    files["home/Inie/" + D.FUNC_MENU_FILE] = gen_func_menu_file(0)
    files["home/Ini/" + D.FUNC_MENU_FILE] = gen_func_menu_file(1)
    files.update(cod_files())
    files["home/cbEditor/opcode.INI"] = files["shared-ini/opcode.INI"]
    files["home/cbEditor/SPBcode.csv"] = files["shared-ini/SPBcode.csv"]
    files["home/cbEditor/RegAdd.INI"] = gen_regadd("_original")
    files["home/cbEditor/RlyAdd.INI"] = gen_rlyadd("_original")
    for v in D.VARIANTS_SUFFIX:
        files["home/cbEditor/RegAdd%s.ini" % v] = gen_regadd(v)
        files["home/cbEditor/RlyAdd%s.ini" % v] = gen_rlyadd(v)
        files["shared-ini/RegAdd%s.ini" % v] = gen_regadd(v)
        files["shared-ini/RlyAdd%s.ini" % v] = gen_rlyadd(v)
    return files


def main(argv):
    validate()
    return write_sources(argv, os.path.dirname(os.path.abspath(__file__)), outputs(), "instruction set")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
