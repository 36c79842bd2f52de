"""The controller's instruction set: the one description from which every code
table, address list and block definition file is written (geninstrset.py).

Reading guide
- INSTRUCTIONS: one row per instruction code (row n holds code n), then the two
  variant rows of codes 14 and 16 whose first operand is a temporary register.
  Columns: code, mnemonic, stored element length (opl), draw class (CodeType key),
  draw pattern (CodeInf key), index flag, drive opcode (None: not compiled),
  drive instruction length, execution time (ns), three glyph cells, text.
- AREAS: one row per register area (row index = area number = memory kind).
- SYMBOLS / CHECKS: glyph names with their 16-bit cell codes, and the operand
  check row of every glyph (positions are fixed: see CHECK_POSITIONS).
- BLOCKS: the general function blocks (element code 128) in block-number order.
- FIXED_BLOCKS: the fixed function blocks (codes 113..126) of the definition file.
"""

# --- drawing classes ----------------------------------------------------------
# CodeType bits: 0x01 bit network / ladder, 0x02 integer network, 0x04 real
# network, 0x08 glyph stands at the element column and has no operand name.
CODE_TYPES = [
    ("none", 0x00), ("bit", 0x01), ("word", 0x02), ("real", 0x04),
    ("num", 0x06), ("any", 0x07), ("mark", 0x08), ("bitmark", 0x09),
    ("wordmark", 0x0A), ("realmark", 0x0C),
]
# CodeInf bits: 0x01 glyph, 0x02 series wire, 0x04 OR branch / second input,
# 0x08 block join, 0x10 output branch, 0x20 compare/constant, 0x40 output box.
CODE_INFS = [
    ("none", 0x00), ("glyph", 0x01), ("series", 0x03), ("orbranch", 0x04),
    ("join", 0x08), ("outbranch", 0x10), ("start", 0x20), ("output", 0x40),
    ("glyphjoin", 0x09),
]

# --- glyph cells ----------------------------------------------------------------
SYMBOLS = [
    ("BLANK", 0x2020), ("W_H", 0x86A2), ("W_V", 0x86A4), ("W_LD", 0x86B2),
    ("W_UR", 0x86B6), ("W_UL", 0x86BA), ("W_UDR", 0x86BE), ("W_UDL", 0x86C6),
    ("W_LRD", 0x86CE), ("W_LRU", 0x86D6), ("W_X", 0x86DE),
    ("C_NO", 0xEB9F), ("C_NC", 0xEBA0), ("C_NOT", 0xEBA1), ("OUT", 0xEBA2),
    ("OUT_END", 0xEBA3), ("CON_END", 0xEBA4), ("CON_STA", 0xEBA5),
    ("LD", 0xEBA6), ("ST", 0xEBA7), ("ST_J", 0xEBA8),
    ("ADD", 0xEBAD), ("SUB", 0xEBAE), ("MUL", 0xEBAF), ("DIV", 0xEBB0),
    ("CEQ", 0xEBB1), ("CGT", 0xEBB2), ("CLT", 0xEBB3),
    ("MOD", 0xEBB4), ("ANDW", 0xEBB5), ("ORW", 0xEBB6), ("XORW", 0xEBB7),
    ("MIN", 0xEBB8), ("MAX", 0xEBB9), ("NEG", 0xEBBA), ("ABS", 0xEBBB),
    ("BCD", 0xEBBC), ("BIN", 0xEBBD), ("INVW", 0xEBBE), ("SWAP", 0xEBBF),
    ("INC", 0xEBC0), ("DEC", 0xEBC1), ("SHL", 0xEBC2), ("SHR", 0xEBC3),
    ("ROTL", 0xEBC4), ("SQRT", 0xEBC5), ("LIM", 0xEBC6), ("SEL", 0xEBC7),
    ("LD_P", 0xEBC8), ("SAF", 0xEBC9), ("PAT", 0xEBCA), ("DIF", 0xEBCB),
    ("LDF", 0xEBCC), ("ARC", 0xEBCD), ("SAFB", 0xEBCE), ("PTN", 0xEBCF),
    ("SET", 0xEBD0), ("RST", 0xEBD1), ("PIF", 0xEBD2), ("C_UP", 0xEBD3),
    ("C_DN", 0xEBD4), ("RSIN", 0xEBD5), ("RCOS", 0xEBD6), ("RTAN", 0xEBD7),
    ("RATN", 0xEBD8), ("XCH", 0xEBD9), ("CON_ENDW", 0xEBDA), ("CON_ENDR", 0xEBDB),
    ("RLN", 0xEBDC), ("REXP", 0xEBDD), ("ITOR", 0xEBDE), ("RTOI", 0xEBDF),
    ("JMP", 0xEBE0), ("SBF", 0xEBE1), ("SBF_E", 0xEBE2), ("LBL", 0xEBE3),
    ("KI", 0xEBE4), ("KR", 0xEBE5), ("LDB", 0xEBE6), ("STB", 0xEBE7),
    ("RPOW", 0xEBE8),
    ("AVRG", 0xEBE9), ("FILT", 0xEBEA), ("PIDF", 0xEBEB), ("LAGF", 0xEBEC),
    ("DLEY", 0xEBED), ("PULS", 0xEBEE), ("XPTN", 0xEBEF), ("LIMT", 0xEBF0),
    ("HYST", 0xEBF1), ("SUBL", 0xEBF2), ("SUBF", 0xEBF3),
]

# --- instructions -----------------------------------------------------------------
# (code, mnemonic, opl, crct, pat, indx, opcode, oplen, time, cells, text)
# cells: three glyph names drawn from column c-2 (or c for class "mark");
# None leaves a cell out (its bytes are zero and skipped by the drawing).
_C3 = lambda mid: ("W_H", mid, "W_H")
# A store ends its line: its glyph stops at its own cell, so a drawn line ends
# in the store cell (a wire reaching it from the right makes it ST_J). Blocks
# and calls that end a line stop at their own cell in the same way.
_ST = lambda mid: ("W_H", mid, None)
I = []
def _i(code, mn, opl, crct, pat, opcode, oplen, time, cells, text, indx=0):
    I.append((code, mn, opl, crct, pat, indx, opcode, oplen, time, cells, text))

# ladder contacts and coil; a line start draws like a load ("start"): its glyph
# and name for a register, nothing but the wire tee for a wiring mark (a line
# leaving a branch column)
_i(0, "LD", 8, "bit", "start", 0x00, 6, 40, _C3("C_NO"), "load normally open contact")
_i(1, "AND", 8, "bit", "series", 0x01, 6, 40, _C3("C_NO"), "series normally open contact")
_i(2, "OR", 8, "bit", "orbranch", 0x02, 6, 40, _C3("C_NO"), "parallel normally open contact")
_i(3, "LDI", 8, "bit", "start", 0x03, 6, 40, _C3("C_NC"), "load normally closed contact")
_i(4, "ANI", 8, "bit", "series", 0x04, 6, 40, _C3("C_NC"), "series normally closed contact")
_i(5, "ORI", 8, "bit", "orbranch", 0x05, 6, 40, _C3("C_NC"), "parallel normally closed contact")
_i(6, "OUT", 8, "bit", "output", 0x06, 6, 50, ("W_H", "OUT", None), "output coil")
_i(7, "NOT", 4, "bit", "series", 0x07, 4, 20, _C3("C_NOT"), "invert result")
# index registers in integer networks
_i(8, "LDIX", 8, "word", "start", 0x08, 6, 60, _C3("LD"), "load index register X", 1)
_i(9, "LDIY", 8, "word", "start", 0x09, 6, 60, _C3("LD"), "load index register Y", 1)
_i(10, "LDIZ", 8, "word", "start", 0x0C, 6, 60, _C3("LD"), "load index register Z", 1)
_i(11, "STIX", 8, "word", "series", 0x0D, 6, 60, _ST("ST"), "store index register X", 1)
_i(12, "STIY", 8, "word", "series", 0x0E, 6, 60, _ST("ST"), "store index register Y", 1)
_i(13, "STIZ", 8, "word", "series", 0x0F, 6, 60, _ST("ST"), "store index register Z", 1)
# integer network start / end
_i(14, "LDW", 8, "word", "start", 0x10, 6, 60, _C3("LD"), "load integer")
_i(15, "LDU", 8, "word", "start", 0x35, 6, 60, _C3("LD"), "load unsigned integer")
_i(16, "STW", 8, "word", "series", 0x11, 6, 60, _ST("ST"), "store integer")
_i(17, "STU", 8, "word", "series", 0x36, 6, 60, _ST("ST"), "store unsigned integer")
# integer arithmetic (accumulator; the second input comes from the line below)
for code, mn, sym, text in [
        (18, "ADD", "ADD", "add"), (19, "SUB", "SUB", "subtract"),
        (20, "MUL", "MUL", "multiply"), (21, "DIV", "DIV", "divide"),
        (22, "MOD", "MOD", "remainder"), (23, "ANDW", "ANDW", "bitwise and"),
        (24, "ORW", "ORW", "bitwise or"), (25, "XORW", "XORW", "bitwise exclusive or"),
        (26, "MIN", "MIN", "smaller of two"), (27, "MAX", "MAX", "larger of two")]:
    _i(code, mn, 4, "word", "orbranch", code, 4, 120, _C3(sym), "integer " + text)
# set / reset and edge contacts: elements of instruction lines (the load and
# store page of the editor) with a relay operand; an instruction line finds them
# whatever its network type, so their class covers bit, integer and real lines
_i(28, "SET", 8, "any", "series", 0x1E, 6, 50, _C3("SET"), "set relay")
_i(29, "RST", 8, "any", "series", 0x1F, 6, 50, _C3("RST"), "reset relay")
_i(30, "ANP", 8, "any", "series", 0x20, 6, 50, _C3("C_UP"), "rising edge contact")
_i(31, "ANF", 8, "any", "series", 0x21, 6, 50, _C3("C_DN"), "falling edge contact")
# integer one-input operations
for code, mn, sym, op, text in [
        (32, "NEG", "NEG", 0x22, "negate"), (33, "ABS", "ABS", 0x23, "absolute value"),
        (34, "BCD", "BCD", 0x24, "binary to BCD"), (35, "BIN", "BIN", 0x25, "BCD to binary"),
        (36, "INVW", "INVW", 0x27, "bitwise invert"), (37, "SWAP", "SWAP", 0x28, "swap bytes")]:
    _i(code, mn, 4, "word", "series", op, 4, 80, _C3(sym), "integer " + text)
_i(38, "INC", 4, "word", "series", 0x29, 4, 60, _C3("INC"), "integer increment")
_i(39, "DEC", 4, "word", "series", 0x2A, 4, 60, _C3("DEC"), "integer decrement")
# comparisons (integer and real share glyphs; the network type chooses)
_i(40, "EQ", 4, "word", "orbranch", 0x2B, 4, 90, _C3("CEQ"), "integer equal")
_i(41, "GT", 4, "word", "orbranch", 0x2C, 4, 90, _C3("CGT"), "integer greater")
_i(42, "LT", 4, "word", "orbranch", 0x2D, 4, 90, _C3("CLT"), "integer less")
_i(43, "EQR", 4, "real", "orbranch", 0x43, 4, 150, _C3("CEQ"), "real equal")
_i(44, "GTR", 4, "real", "orbranch", 0x43, 4, 150, _C3("CGT"), "real greater")
_i(45, "LTR", 4, "real", "orbranch", 0x43, 4, 150, _C3("CLT"), "real less")
_i(46, "SHL", 4, "word", "orbranch", 0x2F, 4, 90, _C3("SHL"), "integer shift left")
_i(47, "SHR", 4, "word", "orbranch", 0x30, 4, 90, _C3("SHR"), "integer shift right")
_i(48, "ROTL", 4, "word", "orbranch", 0x1C, 4, 90, _C3("ROTL"), "integer rotate left")
# real network start by value type 1..5, end by value type 1..5
for k, (mn, text) in enumerate([("RLDI", "integer"), ("RLDD", "double integer"),
                                ("RLDR", "real"), ("RLDU", "unsigned"), ("RLDV", "unsigned double")]):
    _i(49 + k, mn, 8, "any", "start", 0x37 + k, 6, 150, _C3("LD"), "load " + text + " into real")
for k, (mn, text) in enumerate([("RSTI", "integer"), ("RSTD", "double integer"),
                                ("RSTR", "real"), ("RSTU", "unsigned"), ("RSTV", "unsigned double")]):
    _i(54 + k, mn, 8, "real", "series", [0x3C, 0x3D, 0x3E, 0x3F, 0x46][k], 6, 150, _ST("ST"), "store real as " + text)
# real arithmetic
for code, mn, sym, pat, text in [
        (59, "RADD", "ADD", "orbranch", "add"), (60, "RSUB", "SUB", "orbranch", "subtract"),
        (61, "RMUL", "MUL", "orbranch", "multiply"), (62, "RDIV", "DIV", "orbranch", "divide"),
        (63, "RSQR", "SQRT", "series", "square root"), (64, "RSIN", "RSIN", "series", "sine"),
        (65, "RCOS", "RCOS", "series", "cosine"), (66, "RTAN", "RTAN", "series", "tangent"),
        (67, "RATN", "RATN", "series", "arc tangent"), (68, "RLN", "RLN", "series", "natural logarithm"),
        (69, "REXP", "REXP", "series", "exponential"), (70, "RABS", "ABS", "series", "absolute value"),
        (71, "RNEG", "NEG", "series", "negate")]:
    _i(code, mn, 4, "real", pat, 0x43, 4, 400, _C3(sym), "real " + text)
# word patterns and tables
_i(72, "LDXW", 8, "word", "start", 0x47, 6, 80, _C3("LDB"), "load input word pattern")
_i(73, "STYW", 8, "word", "series", 0x48, 6, 80, _ST("STB"), "store output word pattern")
_i(74, "LDTB", 8, "num", "start", 0x49, 6, 120, _C3("LDB"), "load from table")
_i(75, "STTB", 8, "num", "series", 0x4A, 6, 120, _ST("STB"), "store into table")
# constants
_i(76, "LDK", 8, "word", "start", 0x26, 6, 40, _C3("KI"), "load integer constant")
_i(77, "LDKR", 8, "real", "start", 0x4B, 8, 60, _C3("KR"), "load real constant")
_i(78, "ITOR", 4, "real", "series", 0x43, 4, 100, _C3("ITOR"), "integer to real")
_i(79, "RTOI", 4, "word", "series", 0x43, 4, 100, _C3("RTOI"), "real to integer")
_i(80, "RINC", 4, "real", "series", 0x43, 4, 150, _C3("INC"), "real increment")
_i(81, "RDEC", 4, "real", "series", 0x43, 4, 150, _C3("DEC"), "real decrement")
_i(82, "SQRT", 4, "word", "series", 0x43, 4, 300, _C3("SQRT"), "integer square root")
_i(83, "RMIN", 4, "real", "orbranch", 0x43, 4, 200, _C3("MIN"), "real smaller of two")
_i(84, "RMAX", 4, "real", "orbranch", 0x43, 4, 200, _C3("MAX"), "real larger of two")
_i(85, "LIM", 4, "word", "orbranch", 0x43, 4, 150, _C3("LIM"), "integer limit")
_i(86, "RLIM", 4, "real", "orbranch", 0x43, 4, 250, _C3("LIM"), "real limit")
_i(87, "SEL", 4, "num", "orbranch", 0x43, 4, 100, _C3("SEL"), "select by result")
# older one-operand function blocks (converted to codes 113..117 on import)
for k, name in enumerate(["DIF", "LDF", "PIF", "ARC", "SAF"]):
    _i(88 + k, "O" + name, 8, "none", "start", None, 0, 0, _C3(name if name != "SAF" else "SAFB"),
       "older " + name + " block")
_i(93, "RPOW", 4, "real", "orbranch", 0x43, 4, 500, _C3("RPOW"), "real power")
# older variable function blocks (converted to codes 127..130 on import)
_i(94, "OCALL", 11, "none", "series", None, 0, 0, _C3("SUBF"), "older program call")
_i(95, "OFB", 11, "none", "series", None, 0, 0, _C3("SBF"), "older function block")
_i(96, "OCALLL", 11, "none", "series", None, 0, 0, _ST("SUBL"), "older program call, line end")
_i(97, "OFBL", 11, "none", "series", None, 0, 0, _ST("SBF_E"), "older function block, line end")
# jumps, labels and named coils
_i(98, "JMP", 6, "bit", "output", 0x4C, 6, 80, ("W_H", "OUT", None), "jump to circuit")
_i(99, "LBL", 10, "any", "glyph", 0x4D, 8, 0, _C3("LBL"), "label")
_i(100, "END", 4, "bit", "output", 0x43, 4, 20, ("W_H", "OUT", None), "end of program")
_i(101, "RET", 4, "bit", "output", 0x43, 4, 20, ("W_H", "OUT", None), "return from subroutine")
_i(102, "WDT", 4, "bit", "output", 0x43, 4, 20, ("W_H", "OUT", None), "watchdog restart")
_i(103, "BLANK", 4, "none", "none", 0x43, 4, 0, (None, None, None), "blank line")
# connectors: line ends (types 1, 2, 4) and line starts (types 1, 2, 4)
_i(104, "CEND", 8, "bitmark", "glyphjoin", 0x31, 4, 20, ("CON_END", None, None), "connector end")
_i(105, "CENDW", 8, "wordmark", "glyphjoin", 0x32, 4, 20, ("CON_ENDW", None, None), "integer connector end")
_i(106, "CENDR", 8, "realmark", "glyphjoin", 0x4E, 4, 20, ("CON_ENDR", None, None), "real connector end")
_i(107, "CSTA", 8, "bitmark", "glyph", 0x33, 4, 20, ("CON_STA", "W_H", None), "connector start")
_i(108, "CSTAW", 8, "wordmark", "glyph", 0x34, 4, 20, ("CON_STA", "W_H", None), "integer connector start")
_i(109, "CSTAR", 8, "realmark", "glyph", 0x4F, 4, 20, ("CON_STA", "W_H", None), "real connector start")
_i(110, "JMPN", 8, "bit", "output", 0x50, 8, 80, ("W_H", "OUT", None), "jump to named circuit")
_i(111, "BRN", 8, "bit", "join", 0x0A, 6, 30, (None, None, None), "branch point")
_i(112, "WLS", 4, "bit", "glyph", 0x43, 4, 0, ("W_H", "W_H", "W_H"), "wire line start")
# fixed function blocks
for k, name in enumerate(["DIF", "LDF", "PIF", "ARC", "SAF", "AVRG", "FILT", "PIDF",
                          "LAGF", "DLEY", "PULS", "XPTN", "LIMT", "HYST"]):
    sym = "SAFB" if name == "SAF" else name
    _i(113 + k, name, 11, "num", "series", 0x51 + k, 4, 2000, _C3(sym), name + " function block")
_i(127, "CALL", 11, "any", "series", 0x5F, 4, 500, _C3("SUBF"), "program call")
_i(128, "FB", 11, "any", "series", 0x40, 4, 300, _C3("SBF"), "function block")
_i(129, "CALLL", 11, "any", "series", 0x60, 4, 500, _ST("SUBL"), "program call, line end")
_i(130, "FBL", 11, "any", "series", 0x61, 4, 300, _ST("SBF_E"), "function block, line end")
for code in range(131, 135):
    _i(code, "NOP%d" % code, 4, "none", "none", None, 0, 0, (None, None, None), "reserved")
_i(135, "XCH", 8, "num", "series", 0x2E, 6, 80, _C3("XCH"), "exchange with register")
_i(136, "PLCBRK", 4, "bit", "output", 0x41, 4, 10, ("W_H", "OUT", None), "scan break")
# variants of codes 14 and 16 with a temporary register operand (rows 137, 138)
VARIANTS = [
    (14, "LDWI", 8, "word", "start", 0, 0x44, 6, 60, _C3("LD"), "load temporary register"),
    (16, "STWI", 8, "word", "series", 0, 0x45, 6, 60, _ST("ST"), "store temporary register"),
]
INSTRUCTIONS = I

# Named coils: entries 0..2 are codes 100..102, entry 5 is PLCBRK (code 136),
# entry 4 starts the labels of the label element (LBL + number 0..15).
COILS = ["END", "RET", "WDT", "NOP", "LBL", "PLCBRK"]
RETURN_NAMES = ["RET", "RETI", "EXIT"]
INDEX_NAMES = ["IX", "IY", "IZ"]

# Fixed opcodes of the drive that are not element codes.
EXTRA_OPCODES = [("ENDW", 0x42, 4, 10)]

# --- register areas ------------------------------------------------------------------
# (name, max text or None, useb, type, rw, kind, help1, help2, role)
# type: 0 B, 1 I, 2 W, 3 R, 4 U, 5 V.  rw: 1 read, 2 write.  kind 1: project-wide.
# role: "relay" fixed relays, "reg" fixed registers, "pool:<pool>" pooled,
#       "mark" wiring marks, "index" index register, "none" not an operand.
AREAS = [
    ("MR", "FFFF", 1, 0, 3, 1, "memory relay", "MR0000-MR%04X", "relay"),
    ("MH", "3FFF", 1, 0, 3, 1, "memory relay (upper bank)", "MH0000-MH%04X", "relay"),
    ("XR", "00FF", 1, 0, 1, 1, "external input", "XR0000-XR%04X", "relay"),
    ("XE", "00FF", 1, 0, 1, 1, "extension input", "XE0000-XE%04X", "relay"),
    # Output relays: 0000..00FF are the terminals; 0500..0FFF are the fixed
    # block relays that programs imported from older editors address (bases
    # 0x500..0xF00 plus a value). The output relay words (yo) cover them all.
    ("YR", "0FFF", 1, 0, 3, 1, "external output", "YR0000-YR%04X", "relay"),
    ("BR", "00FF", 1, 0, 1, 0, "bit parameter", "BR0000-BR%04X", "relay"),
    ("LS", "1007", 1, 0, 3, 0, "latch set", "LS0000-LS%04X", "local"),
    ("LC", "1007", 1, 0, 3, 0, "latch coil", "LC0000-LC%04X", "local"),
    ("US", "1007", 1, 0, 3, 0, "rising edge input", "US0000-US%04X", "local"),
    ("UC", "1007", 1, 0, 3, 0, "rising edge output", "UC0000-UC%04X", "local"),
    ("DS", "1007", 1, 0, 3, 0, "falling edge input", "DS0000-DS%04X", "local"),
    ("DC", "1007", 1, 0, 3, 0, "falling edge output", "DC0000-DC%04X", "local"),
    ("LR", "1007", 1, 0, 3, 0, "local relay", "LR0000-LR%04X", "local"),
    ("TS", "0010", 1, 0, 3, 0, "on-delay timer start", "TS0000-TS%04X", "relay"),
    ("TD", "0010", 1, 0, 1, 0, "on-delay timer done", "TD0000-TD%04X", "relay"),
    ("TR", "0010", 1, 0, 3, 0, "retentive timer start", "TR0000-TR%04X", "relay"),
    ("TC", "0010", 1, 0, 1, 0, "retentive timer done", "TC0000-TC%04X", "relay"),
    ("NR", "000F", 1, 0, 3, 0, "counter reset", "NR0000-NR%04X", "relay"),
    ("NP", "000F", 1, 0, 3, 0, "counter count input", "NP0000-NP%04X", "relay"),
    ("NC", "000F", 1, 0, 1, 0, "counter done", "NC0000-NC%04X", "relay"),
    ("NU", "000F", 1, 0, 3, 0, "counter up input", "NU0000-NU%04X", "relay"),
    ("ND", "000F", 1, 0, 3, 0, "counter down input", "ND0000-ND%04X", "relay"),
    ("SE", "00FF", 1, 0, 3, 1, "extent relay", "SE0000-SE%04X", "relay"),
    ("JP", "0400", 1, 0, 0, 0, "circuit number", "JP0001-JP%04d", "none"),
    ("RB", "FFFF", 1, 0, 3, 1, "index register bit", "RB0000-RB%04X", "relay"),
    ("SM", "00FF", 1, 0, 1, 1, "special relay", "SM0000-SM%04X", "relay"),
    ("--", None, 0, 0, 0, 0, "", "", "none"),
    ("g0", "13FF", 1, 1, 3, 0, "automatic register", "g00000-g0%04X", "pool:Address"),
    ("gr", "13FE", 1, 3, 3, 0, "automatic real register", "gr0000-gr%04X", "reg"),
    ("xw", "000F", 1, 1, 1, 1, "input word", "xw0000-xw%04X", "reg"),
    ("xu", "000F", 1, 4, 1, 1, "input word (unsigned)", "xu0000-xu%04X", "reg"),
    ("xd", "000F", 1, 2, 1, 1, "input double word", "xd0000-xd%04X", "reg"),
    ("xl", "000F", 1, 5, 1, 1, "input double word (unsigned)", "xl0000-xl%04X", "reg"),
    ("yw", "000F", 1, 1, 3, 1, "output word", "yw0000-yw%04X", "reg"),
    ("yu", "000F", 1, 4, 3, 1, "output word (unsigned)", "yu0000-yu%04X", "reg"),
    ("yd", "000F", 1, 2, 3, 1, "output double word", "yd0000-yd%04X", "reg"),
    ("yl", "000F", 1, 5, 3, 1, "output double word (unsigned)", "yl0000-yl%04X", "reg"),
    ("yo", "00FF", 1, 1, 3, 1, "output relay word", "yo0000-yo%04X", "reg"),
    ("bw", "000F", 1, 1, 1, 0, "bit parameter word", "bw0000-bw%04X", "reg"),
    ("ls", "000F", 1, 1, 3, 0, "latch set word", "ls0000-ls%04X", "reg"),
    ("lc", "000F", 1, 1, 3, 0, "latch coil word", "lc0000-lc%04X", "reg"),
    ("lr", "000F", 1, 1, 3, 0, "local relay word", "lr0000-lr%04X", "reg"),
    ("us", "000F", 1, 1, 3, 0, "rising edge input word", "us0000-us%04X", "reg"),
    ("uc", "000F", 1, 1, 3, 0, "rising edge output word", "uc0000-uc%04X", "reg"),
    ("ds", "000F", 1, 1, 3, 0, "falling edge input word", "ds0000-ds%04X", "reg"),
    ("dc", "000F", 1, 1, 3, 0, "falling edge output word", "dc0000-dc%04X", "reg"),
    ("ts", "0000", 1, 1, 3, 0, "timer start word", "ts0000-ts%04X", "reg"),
    ("td", "0000", 1, 1, 1, 0, "timer done word", "td0000-td%04X", "reg"),
    ("tv", "000F", 1, 1, 1, 0, "timer value", "tv0000-tv%04X", "reg"),
    ("tr", "0000", 1, 1, 3, 0, "retentive timer start word", "tr0000-tr%04X", "reg"),
    ("tc", "0000", 1, 1, 1, 0, "retentive timer done word", "tc0000-tc%04X", "reg"),
    ("tu", "000F", 1, 1, 1, 0, "retentive timer value", "tu0000-tu%04X", "reg"),
    ("nr", "0000", 1, 1, 3, 0, "counter reset word", "nr0000-nr%04X", "reg"),
    ("np", "0000", 1, 1, 3, 0, "counter input word", "np0000-np%04X", "reg"),
    ("nc", "0000", 1, 1, 1, 0, "counter done word", "nc0000-nc%04X", "reg"),
    ("nu", "0000", 1, 1, 3, 0, "counter up word", "nu0000-nu%04X", "reg"),
    ("nd", "0000", 1, 1, 3, 0, "counter down word", "nd0000-nd%04X", "reg"),
    ("nv", "000F", 1, 1, 1, 0, "counter value", "nv0000-nv%04X", "reg"),
    ("ow", "0FFF", 1, 1, 3, 1, "drive output word", "ow0000-ow%04X", "reg"),
    ("mi", "00FF", 1, 1, 3, 0, "integer work register", "mi0000-mi%04X", "reg"),
    ("mr", "00FF", 1, 3, 3, 0, "real work register", "mr0000-mr%04X", "reg"),
    ("ir", "00FF", 1, 3, 1, 1, "drive input real", "ir0000-ir%04X", "reg"),
    ("iw", "00FF", 1, 1, 1, 1, "drive input word", "iw0000-iw%04X", "reg"),
    ("or", "00FF", 1, 3, 3, 1, "drive output real", "or0000-or%04X", "reg"),
    ("ri", "100F", 1, 1, 3, 1, "index register", "ri0000-ri%04X", "pool:ri_temp"),
    ("rr", "100E", 1, 3, 3, 1, "index real register", "rr0000-rr%04X", "reg"),
    ("st", "000F", 0, 3, 1, 0, "timer set value", "", "none"),
    ("su", "000F", 0, 3, 1, 0, "retentive timer set value", "", "none"),
    ("sn", "000F", 0, 1, 1, 0, "counter set value", "", "none"),
    ("sb", "00FF", 0, 0, 1, 0, "bit parameter value", "", "none"),
    ("ki", "00FF", 1, 1, 1, 0, "integer constant", "ki0000-ki%04X", "reg"),
    ("kr", "00FF", 1, 3, 1, 0, "real constant", "kr0000-kr%04X", "reg"),
] + [("q%d" % g, "001F", 1, 1, 1, 0, "integer pattern group %d" % g, "q%d0000-q%d%%04X" % (g, g), "reg")
     for g in range(10)] + [
    ("f%d" % g, "001F", 1, 3, 1, 0, "real pattern group %d" % g, "f%d0000-f%d%%04X" % (g, g), "reg")
     for g in range(10)] + [
    ("TM", "0276", 0, 0, 3, 0, "temporary relay", "", "mark"),
    ("WI", "0276", 0, 1, 3, 0, "temporary register", "", "mark"),
    ("WR", "0276", 0, 3, 3, 0, "temporary real register", "", "mark"),
    ("tb", "00FF", 1, 1, 3, 1, "table register", "tb0000-tb%04X", "reg"),
    ("iu", "00FF", 1, 4, 1, 1, "drive input word (unsigned)", "iu0000-iu%04X", "reg"),
    ("fr", "00FE", 1, 3, 3, 0, "function result real", "fr0000-fr%04X", "reg"),
    ("fi", "00FF", 1, 1, 3, 0, "function result word", "fi0000-fi%04X", "reg"),
    ("fx", "00FE", 1, 3, 3, 0, "function work real", "fx0000-fx%04X", "reg"),
    ("IX", "0000", 0, 1, 3, 0, "index register X", "", "index"),
    ("IY", "0000", 0, 1, 3, 0, "index register Y", "", "index"),
    ("IZ", "0000", 0, 1, 3, 0, "index register Z", "", "index"),
    ("p0", "00FF", 1, 1, 3, 0, "P register", "p00000-p0%04X", "pool:Parea"),
    ("t0", "000F", 1, 1, 1, 1, "system timer register", "t00000-t0%04X", "reg"),
    ("ia", "000F", 1, 1, 1, 1, "analog input", "ia0000-ia%04X", "reg"),
    ("oa", "000F", 1, 1, 3, 1, "analog output", "oa0000-oa%04X", "reg"),
    ("is", "000F", 1, 4, 1, 1, "drive status word", "is0000-is%04X", "reg"),
    ("oc", "000F", 1, 4, 3, 1, "drive command word", "oc0000-oc%04X", "reg"),
    ("if", "000F", 1, 3, 1, 1, "drive feedback real", "if0000-if%04X", "reg"),
    ("of", "000F", 1, 3, 3, 1, "drive reference real", "of0000-of%04X", "reg"),
    ("id", "000F", 1, 2, 1, 1, "drive input double word", "id0000-id%04X", "reg"),
    ("od", "000F", 1, 2, 3, 1, "drive output double word", "od0000-od%04X", "reg"),
    ("cw", "003F", 1, 1, 3, 1, "link word", "cw0000-cw%04X", "reg"),
    ("cr", "003F", 1, 3, 3, 1, "link real", "cr0000-cr%04X", "reg"),
    ("ck", "0007", 1, 1, 1, 1, "clock register", "ck0000-ck%04X", "reg"),
    ("ce", "000F", 1, 1, 1, 1, "error code register", "ce0000-ce%04X", "reg"),
    ("cv", "0003", 1, 5, 1, 1, "version register", "cv0000-cv%04X", "reg"),
    ("gd", "13FE", 1, 2, 3, 0, "automatic double register", "gd0000-gd%04X", "reg"),
    ("rd", "100E", 1, 2, 3, 1, "index double register", "rd0000-rd%04X", "reg"),
] + [("e%d" % k, "000F", 1, 1, 3, 1, "extension word %d" % k, "e%d0000-e%d%%04X" % (k, k), "reg")
     for k in range(8)] + [
    ("u%d" % k, "001F", 1, 1, 3, 0, "user word %d" % k, "u%d0000-u%d%%04X" % (k, k), "reg")
     for k in range(4)] + [
    ("v%d" % k, "001E", 1, 3, 3, 0, "user real %d" % k, "v%d0000-v%d%%04X" % (k, k), "reg")
     for k in range(3)] + [
    ("fs", "00FE", 1, 3, 3, 0, "function result real (second)", "fs0000-fs%04X", "reg"),
    ("fy", "00FE", 1, 3, 3, 0, "function work real (second)", "fy0000-fy%04X", "reg"),
    ("sw", "000F", 1, 1, 1, 1, "system word", "sw0000-sw%04X", "reg"),
    ("sd", "000F", 1, 2, 1, 1, "system double word", "sd0000-sd%04X", "reg"),
]

# --- operand checks ------------------------------------------------------------------
# def1: 0x01 own name, 0x02 register operand, 0x04|0x80 not in a kind-0x20 block,
#       0x08 wire column, 0x10 glyph column, 0x20/0x40 block kind, 0x80 any column.
# def2: 0x01 right, 0x02 up, 0x04 down, 0x08 left; operand case 0x20 upper,
#       0x40/0x80 lower.  def3: 0x01 parameter window, 0x10 upper case name,
#       0x20 lower case name, 0x40 upper case without rewriting.
# (position, symbol, def1, def2, def3, help)
#
# The two-input operations that a function key places as a single cell (the
# arithmetic and compare pages) stand on the junction between two slots, where
# the editor puts them; a glyph column stays allowed for circuits drawn there.
JUNCTION_OPERATIONS = {"ADD", "SUB", "MUL", "DIV", "MOD", "ANDW", "CEQ", "CGT", "CLT"}
CHECKS = [
    (0, "BLANK", 0x98, 0x00, 0x00, "blank"),
    (1, "W_H", 0x98, 0x09, 0x00, "horizontal wire"),
    (2, "W_V", 0x98, 0x06, 0x00, "vertical wire"),
    (3, "W_LD", 0x98, 0x0C, 0x00, "wire corner left-down"),
    (4, "W_UR", 0x98, 0x03, 0x00, "wire corner up-right"),
    (5, "W_UL", 0x98, 0x0A, 0x00, "wire corner up-left"),
    (6, "W_UDR", 0x98, 0x07, 0x00, "wire tee up-down-right"),
    (7, "W_UDL", 0x98, 0x0E, 0x00, "wire tee up-down-left"),
    (8, "W_LRD", 0x98, 0x0D, 0x00, "wire tee left-right-down"),
    (9, "W_LRU", 0x98, 0x0B, 0x00, "wire tee left-right-up"),
    (10, "W_X", 0x98, 0x0F, 0x00, "wire cross"),
    (11, "C_NOT", 0x50, 0x09, 0x00, "invert"),
    (12, "OUT", 0x52, 0x29, 0x10, "output coil: relay name"),
    (13, "C_UP", 0x32, 0x29, 0x10, "rising edge contact: relay name"),
    (14, "C_NO", 0x52, 0x29, 0x10, "normally open contact: relay name"),
    (15, "C_NC", 0x52, 0x29, 0x10, "normally closed contact: relay name"),
    (16, "C_DN", 0x32, 0x29, 0x10, "falling edge contact: relay name"),
    (17, "OUT_END", 0x90, 0x08, 0x00, "output end"),
    # A connector start gives its row no block kind: the line it starts (ladder
    # or instruction) gives it, so integer and real lines can be continued.
    (18, "CON_STA", 0x10, 0x01, 0x00, "connector start"),
    (19, "CON_END", 0x50, 0x08, 0x00, "connector end"),
    (20, "SET", 0x32, 0x29, 0x10, "set relay: relay name"),
    (21, "RST", 0x32, 0x29, 0x10, "reset relay: relay name"),
    (22, "CON_ENDW", 0x30, 0x08, 0x00, "integer connector end"),
    (23, "CON_ENDR", 0x30, 0x08, 0x00, "real connector end"),
] + [(24 + k, s, 0x38 if s in JUNCTION_OPERATIONS else 0x30, 0x0D, 0x00, h) for k, (s, h) in enumerate([
    ("ADD", "add"), ("SUB", "subtract"), ("MUL", "multiply"), ("DIV", "divide"),
    ("MOD", "remainder"), ("ANDW", "bitwise and"), ("ORW", "bitwise or"),
    ("XORW", "bitwise exclusive or"), ("MIN", "smaller of two"), ("MAX", "larger of two"),
    ("CEQ", "compare equal"), ("CGT", "compare greater"), ("CLT", "compare less"),
    ("SHL", "shift left"), ("SHR", "shift right"), ("ROTL", "rotate left"),
    ("LIM", "limit"), ("SEL", "select"), ("RPOW", "power")])] + [
    (43 + k, s, 0x30, 0x09, 0x00, h) for k, (s, h) in enumerate([
    ("NEG", "negate"), ("ABS", "absolute value"), ("BCD", "binary to BCD"),
    ("BIN", "BCD to binary"), ("INVW", "bitwise invert"), ("SWAP", "swap bytes"),
    ("INC", "increment"), ("DEC", "decrement"), ("SQRT", "square root")])] + [
    (52, "LD", 0x32, 0x41, 0x20, "load: register name"),
    (53, "ST", 0x32, 0x48, 0x20, "store: register name"),
    (54, "ST_J", 0x32, 0x49, 0x20, "store and pass on: register name"),
    (55, "KI", 0x30, 0x41, 0x00, "integer constant: value below"),
    (56, "KR", 0x30, 0x41, 0x00, "real constant: value below"),
    (57, "LDB", 0x32, 0x41, 0x20, "load pattern or table: register name"),
    (58, "STB", 0x32, 0x48, 0x20, "store pattern or table: register name"),
    (59, "LD_P", 0x32, 0x49, 0x20, "load parameter: register name"),
    (60, "PTN", 0x32, 0x49, 0x20, "pattern: register name"),
    (61, "PAT", 0x32, 0x49, 0x20, "pattern constant: register name"),
    (62, "RSIN", 0x30, 0x09, 0x00, "sine"),
    (63, "RCOS", 0x30, 0x09, 0x00, "cosine"),
    (64, "RTAN", 0x30, 0x09, 0x00, "tangent"),
    (65, "RATN", 0x30, 0x09, 0x00, "arc tangent"),
    (66, "RLN", 0x30, 0x09, 0x00, "natural logarithm"),
    (67, "REXP", 0x30, 0x09, 0x00, "exponential"),
    (68, "ITOR", 0x30, 0x09, 0x00, "integer to real"),
    (69, "RTOI", 0x30, 0x09, 0x00, "real to integer"),
    # A general block (a block call named above it) has a parameter window as
    # the fixed blocks do: once placed, the list of blocks to name it from.
    (70, "SBF", 0x71, 0x09, 0x01, "function block: block name"),
    (71, "LBL", 0x31, 0x01, 0x40, "label: label text"),
    (72, "SBF_E", 0x71, 0x08, 0x01, "function block at line end: block name"),
    (73, "SUBL", 0x71, 0x08, 0x00, "program call at line end: program name"),
    (74, "JMP", 0x90, 0x08, 0x40, "jump"),
] + [(75 + k, s, 0x30, 0x49, 0x01, s + " function block") for k, s in enumerate(
    ["DIF", "LDF", "PIF", "ARC", "SAFB"])] + [
    (80 + k, s, 0x30, 0x49, 0x01, s + " function block") for k, s in enumerate(
    ["AVRG", "FILT", "PIDF", "LAGF", "DLEY", "PULS"])] + [
    (86, "SUBF", 0x71, 0x09, 0x00, "program call: program name"),
    (87, "XPTN", 0x30, 0x49, 0x01, "XPTN function block"),
    (88, "LIMT", 0x30, 0x49, 0x01, "LIMT function block"),
    (89, "HYST", 0x30, 0x49, 0x01, "HYST function block"),
    (90, "SAF", 0x30, 0x49, 0x01, "SAF function block"),
    (91, "XCH", 0x32, 0x49, 0x20, "exchange: register name"),
]

# Positions of the check table that other parts of the system rely on.
CHECK_POSITIONS = {
    12: "OUT", 13: "C_UP", 14: "C_NO", 15: "C_NC", 18: "CON_STA",
    52: "LD", 53: "ST", 54: "ST_J", 55: "KI", 56: "KR",
    70: "SBF", 71: "LBL", 86: "SUBF", 91: "XCH",
}

# Class letter of every instruction code (the load/store text, indexed by code):
# L reads its operand, S writes it, F any other (arithmetic, blocks, marks).
STORE_CODES = {6, 11, 12, 13, 16, 17, 28, 29, 54, 55, 56, 57, 58, 73, 75, 98, 100, 101, 102, 110, 135, 136}
LOAD_CODES = set(range(0, 6)) | {8, 9, 10, 14, 15, 30, 31, 49, 50, 51, 52, 53, 72, 74, 76, 77}

# --- function blocks ------------------------------------------------------------------
# General blocks (element code 128), block number = position (at most 20).
# (name, register args, relay args, scan byte, work units, constant words, time, arg codes)
# Argument codes: "PR" is a P register read at its fixed address ("Parea"), written
# as the literal 100 in SPBcode.csv; every other code is a key of [CnvSPBcode] whose
# first field is the argument code of the operand. PK (0x70..0x7E) makes an operand
# group entry of a P register argument. Kind 0x7F constants are not used by any
# block until their layout is settled.
P_FIXED = "PR"
P_FIXED_CODE = 100
BLOCKS = [
    ("MCA1", 4, 2, True, 1, 0, 3200, ["RG", "RG", "PK", "RG", "RL", "RL"], "motor control"),
    ("FUN1", 3, 0, False, 0, 0, 1800, ["PK", "RG", "RG"], "function table"),
    ("FNC1", 3, 2, True, 1, 0, 2400, ["RG", "PK", "RG", "RL", "RL"], "function curve"),
    ("DSE1", 8, 0, False, 0, 0, 1500, ["RG"] * 7 + ["PR"], "data select"),
    ("ASR1", 6, 2, True, 2, 0, 5200, ["RG", "RG", "RG", "PR", "PR", "RG", "RL", "RL"], "speed regulator"),
    # PID1 argument 5 (the derivative filter) takes its value from a P register
    # whose number the block reads at run time: an operand group entry (PK).
    ("PID1", 8, 2, True, 4, 0, 6400, ["RG", "RG", "PR", "PR", "PR", "PK", "RG", "RG", "RL", "RL"], "PID controller"),
    ("RMP1", 4, 2, True, 1, 0, 2100, ["RG", "PR", "PR", "RG", "RL", "RL"], "ramp"),
    ("TMR1", 2, 2, True, 1, 0, 900, ["PR", "RG", "RL", "RL"], "timer"),
    ("CNT1", 2, 2, False, 1, 0, 800, ["PR", "RG", "RL", "RL"], "counter"),
    ("MUX1", 6, 0, False, 0, 0, 1100, ["RG"] * 6, "multiplexer"),
    ("AVG1", 3, 0, False, 2, 0, 1600, ["RG", "PR", "RG"], "moving average"),
    ("LIM1", 4, 0, False, 0, 0, 700, ["RG", "PR", "PR", "RG"], "limiter"),
    ("SEQ1", 4, 4, True, 1, 0, 1900, ["RG", "RG", "PR", "RG", "RL", "RL", "RL", "RL"], "sequencer"),
    ("CMP1", 2, 2, False, 0, 0, 600, ["RG", "PR", "RL", "RL"], "window comparator"),
]
# What the editor shows of each general block: its caption (English, Japanese),
# the name of each argument in argument order (the PARAM lines of its argument
# file "<name>.cod" in the Cod folder, the descriptions of its parameter window)
# and the value type of its result (I integer, R real, B bit). No drive manual
# gives these texts: they are authored for this program, and the argument files
# say so (example data).
BLOCK_DETAILS = {
    "MCA1": (("Motor control", "モータ制御"), "I",
             ["speed reference", "speed feedback", "current limit", "torque reference", "run", "fault"]),
    "FUN1": (("Function table", "関数テーブル"), "I", ["table", "input", "output"]),
    "FNC1": (("Function curve", "関数カーブ"), "I", ["input", "curve", "output", "enable", "at limit"]),
    "DSE1": (("Data select", "データ選択"), "I",
             ["select", "input 1", "input 2", "input 3", "input 4", "input 5", "output", "default"]),
    "ASR1": (("Speed regulator", "速度制御"), "I",
             ["speed reference", "speed feedback", "torque limit", "proportional gain", "integral time",
              "torque reference", "enable", "at limit"]),
    "PID1": (("PID controller", "PID調節"), "I",
             ["set value", "feedback", "proportional gain", "integral time", "derivative time",
              "derivative filter", "feed forward", "output", "enable", "at limit"]),
    "RMP1": (("Ramp", "ランプ"), "I", ["input", "rise time", "fall time", "output", "hold", "at target"]),
    "TMR1": (("Timer", "タイマ"), "I", ["preset", "elapsed", "start", "done"]),
    "CNT1": (("Counter", "カウンタ"), "I", ["preset", "count", "count input", "done"]),
    "MUX1": (("Multiplexer", "マルチプレクサ"), "I", ["select", "input 1", "input 2", "input 3", "input 4", "output"]),
    "AVG1": (("Moving average", "移動平均値"), "I", ["input", "samples", "output"]),
    "LIM1": (("Limiter", "上下限リミッタ"), "I", ["input", "upper limit", "lower limit", "output"]),
    "SEQ1": (("Sequencer", "シーケンサ"), "I",
             ["step", "step time", "steps", "output", "start", "reset", "running", "end"]),
    "CMP1": (("Window comparator", "ウィンドウコンパレータ"), "I", ["input", "level", "above", "below"]),
}
# The argument file's type letter of each argument code: a relay argument is a
# bit, every register argument (P registers included) an integer word.
ARGUMENT_TYPE_OF_CODE = {"RG": "I", "RL": "B", "PK": "I", "PR": "I"}
COD_FOLDER = "home/Cod/"
# Argument code keys: first field is the argument code of the operand.
CNV_CODES = [
    ("RG", "0x00,0x00,0x00"),
    ("RL", "0x01,0x00,0x00"),
    ("PK", "0x70,0x00,0x00"),
]
# Drive attributes of the P register that an operand group names, by the group's
# kind k (its first byte 0x70 + k): (Drive, Unit, Dot, Keta) = the drive sets the
# register, its unit code 0..3, decimal places 0..3, digits 0..7. The image build
# packs them into the register's attribute byte; (1, 0, 0, 5) gives 0xA4.
GROUP_ATTRIBUTES = [(1, 0, 0, 5)] * 16

# Fixed blocks of the definition file: (kind, name, argument types, labels).
FIXED_BLOCKS = [
    (113, "DIF", "RR", ["input", "output"]),
    (114, "LDF", "RRR", ["input", "time constant", "output"]),
    (115, "PIF", "RRRRRR", ["input", "gain", "integral time", "upper limit", "lower limit", "output"]),
    (116, "ARC", "RRRR", ["input", "rise time", "fall time", "output"]),
    (117, "SAF", "RRRR", ["input", "gain", "bias", "output"]),
    (118, "AVRG", "RIR", ["input", "samples", "output"]),
    (119, "FILT", "RRR", ["input", "filter time", "output"]),
    (120, "PIDF", "RRRRRRRR", ["set value", "feedback", "proportional gain", "integral time",
                               "derivative time", "upper limit", "lower limit", "output"]),
    (121, "LAGF", "RRRR", ["input", "lead time", "lag time", "output"]),
    (122, "DLEY", "RIR", ["input", "delay scans", "output"]),
    (123, "PULS", "BRRB", ["start", "on time", "off time", "output"]),
    (124, "XPTN", "RIIR", ["input", "table start", "table points", "output"]),
    (125, "LIMT", "RRRR", ["input", "upper limit", "lower limit", "output"]),
    (126, "HYST", "RRRB", ["input", "on level", "off level", "output"]),
]
# The argument names in Japanese, argument by argument as above: the fixed
# blocks' (written into the Japanese definition file) and the general blocks'
# (written into their argument files beside the English ones, under the keys
# that end in COD_TEXT_SUFFIX, which the Japanese main INI names). One word
# each: the definition file is split at blanks.
FIXED_BLOCK_LABELS_JA = {
    "DIF": ["入力", "出力"],
    "LDF": ["入力", "時定数", "出力"],
    "PIF": ["入力", "ゲイン", "積分時間", "上限値", "下限値", "出力"],
    "ARC": ["入力", "上昇時間", "下降時間", "出力"],
    "SAF": ["入力", "ゲイン", "バイアス", "出力"],
    "AVRG": ["入力", "サンプル数", "出力"],
    "FILT": ["入力", "フィルタ時間", "出力"],
    "PIDF": ["目標値", "帰還値", "比例ゲイン", "積分時間", "微分時間", "上限値", "下限値", "出力"],
    "LAGF": ["入力", "進み時間", "遅れ時間", "出力"],
    "DLEY": ["入力", "遅延スキャン", "出力"],
    "PULS": ["起動", "オン時間", "オフ時間", "出力"],
    "XPTN": ["入力", "テーブル先頭", "テーブル点数", "出力"],
    "LIMT": ["入力", "上限値", "下限値", "出力"],
    "HYST": ["入力", "オンレベル", "オフレベル", "出力"],
}
BLOCK_LABELS_JA = {
    "MCA1": ["速度指令", "速度帰還", "電流制限", "トルク指令", "運転", "故障"],
    "FUN1": ["テーブル", "入力", "出力"],
    "FNC1": ["入力", "カーブ", "出力", "有効", "制限中"],
    "DSE1": ["選択", "入力1", "入力2", "入力3", "入力4", "入力5", "出力", "既定値"],
    "ASR1": ["速度指令", "速度帰還", "トルク制限", "比例ゲイン", "積分時間", "トルク指令", "有効", "制限中"],
    "PID1": ["目標値", "帰還値", "比例ゲイン", "積分時間", "微分時間", "微分フィルタ", "フィードフォワード",
             "出力", "有効", "制限中"],
    "RMP1": ["入力", "上昇時間", "下降時間", "出力", "保持", "到達"],
    "TMR1": ["設定値", "経過時間", "起動", "完了"],
    "CNT1": ["設定値", "計数値", "計数入力", "完了"],
    "MUX1": ["選択", "入力1", "入力2", "入力3", "入力4", "出力"],
    "AVG1": ["入力", "サンプル数", "出力"],
    "LIM1": ["入力", "上限値", "下限値", "出力"],
    "SEQ1": ["ステップ", "ステップ時間", "ステップ数", "出力", "起動", "リセット", "実行中", "終了"],
    "CMP1": ["入力", "レベル", "上回り", "下回り"],
}
COD_TEXT_SUFFIX = "_JA"
# What a block menu item adds to its caption, so that a fixed block and a
# general block of the same purpose are told apart: (English, Japanese).
MENU_BLOCK_KIND = {"fixed": ("fixed block", "固定"), "general": ("general block", "汎用")}
FUNC_FILE = "FuncBlock.def"
# The function-block menu of the circuit editor's popup: one item per fixed block,
# its code text (the block name, at most four characters) planted into the circuit.
FUNC_MENU_FILE = "FuncMenu.def"
# Captions of the menu items: (English, Japanese); the file is written per language.
BLOCK_CAPTIONS = {
    "DIF": ("Differentiator", "微分"), "LDF": ("First-order lag", "一次遅れ"),
    "PIF": ("PI controller", "PI制御"), "ARC": ("Ramp limiter", "変化率制限"),
    "SAF": ("Scale and bias", "スケール・バイアス"), "AVRG": ("Moving average", "移動平均"),
    "FILT": ("Filter", "フィルタ"), "PIDF": ("PID controller", "PID制御"),
    "LAGF": ("Lead-lag", "進み遅れ"), "DLEY": ("Scan delay", "スキャン遅延"),
    "PULS": ("Pulse generator", "パルス発生"), "XPTN": ("Table interpolation", "テーブル補間"),
    "LIMT": ("Limiter", "リミッタ"), "HYST": ("Hysteresis", "ヒステリシス"),
}
# The two function-block menus of the popup (definition file lines "0,10" and
# "0,11"): (menu code, component name, caption). 10 puts the block at the end of
# the line, 11 inside the line at the cursor; both list the items of FUNC_MENU_FILE.
FUNC_MENUS = [
    (10, "FbOutput", "Function block (line end)"),
    (11, "FbInline", "Function block (in line)"),
]

# The Japanese captions of the function file's menu groups, palette elements and
# call buttons, by their English caption; the file is written per language.
JAPANESE_CAPTIONS = {
    "Ladder": "ラダー", "Calculation": "演算",
    "Function block (line end)": "ファンクションブロック(行末)",
    "Function block (in line)": "ファンクションブロック(行中)",
    "Normally open contact": "a接点", "Normally closed contact": "b接点",
    "Invert the result": "結果反転", "Output coil": "出力コイル",
    "Horizontal wire": "横線", "Vertical wire": "縦線",
    "Integer add": "整数加算", "Integer subtract": "整数減算",
    "Integer multiply": "整数乗算", "Integer divide": "整数除算",
    "Compare: equal": "比較(=)", "Compare: greater than": "比較(>)", "Compare: less than": "比較(<)",
    "Smaller of two": "最小値", "Larger of two": "最大値",
    "Set relay": "セット", "Reset relay": "リセット",
    "Program call (line end)": "プログラム呼出し(行末)", "Program call": "プログラム呼出し",
    "Function block": "ファンクションブロック",
}

# --- element palettes of the circuit editor ------------------------------------------
# One palette per toolbar: (toolbar, group code, group caption, elements). An element
# is (glyph name, page, key, hint): the palette button presses function key F<key+1>
# on element page <page> of the circuit editor, which is where that page places the
# glyph; None stands for a separator. Set and reset relays are placed from the load
# and store page and belong in instruction lines, so they sit with the calculation
# elements, not with the ladder ones.
TOOLBAR_FILE = "NoltToolBar.ini"
PALETTES = [
    ("ToolBarLadder", 1, "Ladder", [
        ("C_NO", 3, 1, "Normally open contact"),
        ("C_NC", 3, 2, "Normally closed contact"),
        ("C_NOT", 3, 4, "Invert the result"),
        None,
        ("OUT", 3, 3, "Output coil"),
        None,
        ("W_H", 3, 8, "Horizontal wire"),
        ("W_V", 2, 6, "Vertical wire"),
    ]),
    ("ToolBarCalculation", 3, "Calculation", [
        ("ADD", 7, 5, "Integer add"),
        ("SUB", 7, 6, "Integer subtract"),
        ("MUL", 7, 7, "Integer multiply"),
        ("DIV", 7, 8, "Integer divide"),
        ("CEQ", 8, 1, "Compare: equal"),
        ("CGT", 8, 2, "Compare: greater than"),
        ("CLT", 8, 3, "Compare: less than"),
        ("MIN", 9, 3, "Smaller of two"),
        ("MAX", 9, 4, "Larger of two"),
        None,
        ("SET", 5, 5, "Set relay"),
        ("RST", 5, 4, "Reset relay"),
    ]),
]
# The fixed-block palette shows the glyphs of FIXED_BLOCKS. No page of the editor
# places them: a button plants its block the way the editor's function-block menu
# does, through the menu of FIXED_BLOCK_MENU, so each block line of the definition
# file names its button's glyph.
FIXED_BLOCK_MENU = 10
# Program-call and general block buttons: (glyph, instruction code, block menu,
# hint). They plant their element without a name; the user names the program or
# the block above it.
PALETTE_CALL_LINES = [
    ("SUBL", 129, 10, "Program call (line end)"),
    ("SUBF", 127, 11, "Program call"),
    ("SBF", 128, 11, "Function block"),
]
PALETTE_CALLS = [g for g, _k, _m, _h in PALETTE_CALL_LINES]

# --- address map -----------------------------------------------------------------------
RELAY_BASE = 0x2000          # relay bytes
TEMP1_BITS = 0x3F00          # 64 temporary relays of the high-speed group
TEMP5_BITS = 0x3F08          # 64 temporary relays of the low-speed group
REGISTER_BASE = 0x9000       # fixed registers (above the block work memory)
POOL_BASE = 0x6000           # 498 automatic / P / temporary registers
INDEX_POOL_BASE = 0x6400     # 30 index registers
PAREA_BASE = 0x6800          # fixed P registers
INDEX_XYZ_BASE = 0x6F00      # index registers X, Y, Z
POOL_SIZE = 498
INDEX_POOL_SIZE = 30
TEMP_RELAYS = 64
LIST_CAP_RELAY = 256         # addresses listed per fixed relay area
LIST_CAP_REG = 64            # addresses listed per fixed register area
LIST_CAP_LOCAL = 16          # low-speed addresses listed per local area
LOCAL_HIGH = 0x1000          # first address of the high-speed local range
LOCAL_HIGH_COUNT = 8
VARIANTS_SUFFIX = ["_original", "_Chopper", "_KdTqG", "_KdTqR"]
