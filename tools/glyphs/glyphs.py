"""The circuit glyphs: what every cell symbol looks like.

Each symbol named in the instruction-set description (SYMBOLS, except BLANK) is
drawn here on a 24 x 24 grid (column, row; 0, 0 is the top left pixel, 12, 12 the
point where the wires meet). genglyphs.py renders every glyph at the twelve table
sizes from this description.

Primitives (coordinates on the 24 grid; genglyphs.py scales them so that 0 stays
on the first pixel, 12 on the wire point and 23 on the last pixel of a size):
  line(x0, y0, x1, y1)      a straight stroke
  poly((x, y), ...)         strokes through the points in order
  box(x0, y0, x1, y1)       a rectangle outline
  cbox(x0, y0, x1, y1)      a rectangle outline with its four corners cut
  fill(x0, y0, x1, y1)      a filled rectangle
  text(area, "ABCD", ...)   a text mark in the 3 x 5 pixel font below, centred in
                            the area (x0, y0, x1, y1): the first variant that fits
                            the area at a size is drawn, none when none fits; at
                            every size the area stays clear of the pixels that the
                            grid lines just outside it fall on

The wires of a glyph are not drawn here: every glyph joins its neighbours on the
sides that the instruction set's operand checks give it (right, up, down, left).
A wire runs on the wire row from the cell edge to the first pixel of the glyph's
body (to the wire point when there is none), and likewise on the wire column.

Tiny sizes: at size 1 every glyph is one dot; at size 3 a glyph is its wires
through the middle pixel and one mark of its kind (KINDS below); PICTURES holds
hand-drawn glyphs that replace the rendered ones at the sizes 1, 3, 5 and 8.
"""


def line(x0, y0, x1, y1):
    return ("line", ((x0, y0), (x1, y1)))


def poly(*points):
    return ("line", tuple(points))


def box(x0, y0, x1, y1):
    return ("box", (x0, y0, x1, y1))


def cbox(x0, y0, x1, y1):
    return ("cbox", (x0, y0, x1, y1))


def fill(x0, y0, x1, y1):
    return ("fill", (x0, y0, x1, y1))


def text(area, *variants):
    return ("text", (area, variants))


# --- pixel font: 3 columns x 5 rows ---------------------------------------------
FONT = {
    "A": (".#.", "#.#", "###", "#.#", "#.#"), "B": ("##.", "#.#", "##.", "#.#", "##."),
    "C": (".##", "#..", "#..", "#..", ".##"), "D": ("##.", "#.#", "#.#", "#.#", "##."),
    "E": ("###", "#..", "##.", "#..", "###"), "F": ("###", "#..", "##.", "#..", "#.."),
    "G": (".##", "#..", "#.#", "#.#", ".##"), "H": ("#.#", "#.#", "###", "#.#", "#.#"),
    "I": ("###", ".#.", ".#.", ".#.", "###"), "J": ("..#", "..#", "..#", "#.#", ".#."),
    "K": ("#.#", "#.#", "##.", "#.#", "#.#"), "L": ("#..", "#..", "#..", "#..", "###"),
    "M": ("#.#", "###", "###", "#.#", "#.#"), "N": ("##.", "#.#", "#.#", "#.#", "#.#"),
    "O": (".#.", "#.#", "#.#", "#.#", ".#."), "P": ("##.", "#.#", "##.", "#..", "#.."),
    "Q": (".#.", "#.#", "#.#", "##.", ".##"), "R": ("##.", "#.#", "##.", "#.#", "#.#"),
    "S": (".##", "#..", ".#.", "..#", "##."), "T": ("###", ".#.", ".#.", ".#.", ".#."),
    "U": ("#.#", "#.#", "#.#", "#.#", "###"), "V": ("#.#", "#.#", "#.#", "#.#", ".#."),
    "W": ("#.#", "#.#", "###", "###", "#.#"), "X": ("#.#", "#.#", ".#.", "#.#", "#.#"),
    "Y": ("#.#", "#.#", ".#.", ".#.", ".#."), "Z": ("###", "..#", ".#.", "#..", "###"),
    "0": (".#.", "#.#", "#.#", "#.#", ".#."), "1": (".#.", "##.", ".#.", ".#.", "###"),
    "+": ("...", ".#.", "###", ".#.", "..."), "-": ("...", "...", "###", "...", "..."),
    "*": ("...", "#.#", ".#.", "#.#", "..."), "/": ("..#", "..#", ".#.", "#..", "#.."),
    "%": ("#.#", "..#", ".#.", "#..", "#.#"), "&": (".#.", "#.#", ".#.", "#.#", ".##"),
    "|": (".#.", ".#.", ".#.", ".#.", ".#."), "^": (".#.", "#.#", "...", "...", "..."),
    "=": ("...", "###", "...", "###", "..."), ">": ("#..", ".#.", "..#", ".#.", "#.."),
    "<": ("..#", ".#.", "#..", ".#.", "..#"), "!": (".#.", ".#.", ".#.", "...", ".#."),
    "#": ("#.#", "###", "#.#", "###", "#.#"), "~": ("...", ".#.", "#.#", "...", "..."),
    "@": (".#.", "#.#", "#.#", "#..", ".##"), "?": ("##.", "..#", ".#.", "...", ".#."),
}

# --- kinds --------------------------------------------------------------------------
# Shared bodies. Text areas lie inside the outlines.
BOX_AREA = (2, 2, 21, 21)


def calc(*variants):
    """An instruction box (arithmetic, comparison, conversion)."""
    return [box(1, 1, 22, 22), text(BOX_AREA, *variants)]


def block(*variants):
    """A function block or a program call: corners cut."""
    return [cbox(1, 1, 22, 22), text(BOX_AREA, *variants)]


def register(*variants):
    """A load, store or constant element: a register in brackets."""
    return [poly((5, 1), (1, 1), (1, 22), (5, 22)), poly((18, 1), (22, 1), (22, 22), (18, 22)),
            text(BOX_AREA, *variants)]


def block_end(*variants):
    """A function block or program call that ends its line: a heavy right side."""
    return block(*variants) + [fill(21, 2, 22, 21)]


CONTACT = [line(8, 4, 8, 20), line(15, 4, 15, 20)]
COIL = [poly((7, 3), (5, 5), (4, 8), (4, 16), (5, 19), (7, 21)),
        poly((16, 3), (18, 5), (19, 8), (19, 16), (18, 19), (16, 21))]
COIL_AREA = (6, 4, 17, 20)
ARROW = [poly((9, 6), (15, 12), (9, 18)), line(9, 6, 9, 18), fill(10, 8, 11, 16), fill(12, 10, 13, 14)]

# kind of every glyph (tiny sizes) and its body
GLYPHS = {
    # wires: nothing but their wires
    "W_H": ("wire", []), "W_V": ("wire", []), "W_LD": ("wire", []), "W_UR": ("wire", []),
    "W_UL": ("wire", []), "W_UDR": ("wire", []), "W_UDL": ("wire", []),
    "W_LRD": ("wire", []), "W_LRU": ("wire", []), "W_X": ("wire", []),
    # contacts and coils
    "C_NO": ("contact", CONTACT),
    "C_NC": ("contact", CONTACT + [line(6, 19, 17, 5)]),
    "C_UP": ("contact", CONTACT + [poly((10, 10), (11, 8), (12, 8), (13, 10)), line(11, 8, 11, 17),
                                   line(12, 8, 12, 17)]),
    "C_DN": ("contact", CONTACT + [poly((10, 14), (11, 16), (12, 16), (13, 14)), line(11, 7, 11, 16),
                                   line(12, 7, 12, 16)]),
    "C_NOT": ("contact", [line(7, 20, 16, 4), line(8, 20, 17, 4)]),
    "OUT": ("coil", COIL),
    "SET": ("coil", COIL + [text(COIL_AREA, "S")]),
    "RST": ("coil", COIL + [text(COIL_AREA, "R")]),
    # line ends and connectors
    "OUT_END": ("mark", [fill(12, 3, 13, 21)]),
    "CON_END": ("mark", ARROW),
    "CON_STA": ("mark", [poly((4, 6), (10, 12), (4, 18)), line(4, 6, 4, 18), fill(5, 8, 6, 16),
                         fill(7, 10, 8, 14), line(10, 12, 12, 12)]),
    "CON_ENDW": ("mark", [box(5, 4, 20, 20), text((6, 5, 19, 19), "W")]),
    "CON_ENDR": ("mark", [cbox(5, 4, 20, 20), text((6, 5, 19, 19), "R")]),
    "JMP": ("mark", [poly((3, 12), (14, 12)), poly((11, 6), (17, 12), (11, 18)),
                     poly((15, 6), (21, 12), (15, 18))]),
    "LBL": ("mark", [fill(2, 6, 3, 18), text((5, 6, 21, 18), "LBL", "LB", "#")]),
    # loads, stores and constants
    "LD": ("register", register("LD", "L")),
    "ST": ("register", register("ST", "S")),
    "ST_J": ("register", register("ST>", "SJ", "J")),
    "KI": ("register", register("KI", "K")),
    "KR": ("register", register("KR", "R")),
    "LDB": ("register", register("LDB", "LB", "B")),
    "STB": ("register", register("STB", "SB", "Y")),
    "LD_P": ("register", register("LDP", "LP", "P")),
    "PTN": ("register", register("PTN", "PT", "T")),
    "PAT": ("register", register("PAT", "PA", "A")),
    "XCH": ("register", register("XCH", "XC", "X")),
    # two-input instructions (second input from the line below)
    "ADD": ("box", calc("ADD", "AD", "+")),
    "SUB": ("box", calc("SUB", "SB", "-")),
    "MUL": ("box", calc("MUL", "ML", "*")),
    "DIV": ("box", calc("DIV", "DV", "/")),
    "CEQ": ("box", calc("=")),
    "CGT": ("box", calc(">")),
    "CLT": ("box", calc("<")),
    "MOD": ("box", calc("MOD", "MD", "%")),
    "ANDW": ("box", calc("ANDW", "AND", "AN", "&")),
    "ORW": ("box", calc("ORW", "OR", "|")),
    "XORW": ("box", calc("XORW", "XOR", "XO", "^")),
    "MIN": ("box", calc("MIN", "MN", "N")),
    "MAX": ("box", calc("MAX", "MX", "X")),
    "SHL": ("box", calc("SHL", "S<", "L")),
    "SHR": ("box", calc("SHR", "S>", "R")),
    "ROTL": ("box", calc("ROTL", "ROL", "RL", "@")),
    "LIM": ("box", calc("LIM", "LM", "I")),
    "SEL": ("box", calc("SEL", "SE", "?")),
    "RPOW": ("box", calc("RPOW", "POW", "PW", "P")),
    # one-input instructions
    "NEG": ("box", calc("NEG", "NG", "G")),
    "ABS": ("box", calc("ABS", "AB", "#")),
    "BCD": ("box", calc("BCD", "BC", "D")),
    "BIN": ("box", calc("BIN", "BI", "B")),
    "INVW": ("box", calc("INVW", "INV", "IV", "!")),
    "SWAP": ("box", calc("SWAP", "SWP", "SW", "S")),
    "INC": ("box", calc("INC", "+1", "U")),
    "DEC": ("box", calc("DEC", "-1", "V")),
    "SQRT": ("box", calc("SQRT", "SQR", "SQ", "Q")),
    "RSIN": ("box", calc("SIN", "SI", "~")),
    "RCOS": ("box", calc("COS", "CO", "C")),
    "RTAN": ("box", calc("TAN", "TA", "T")),
    "RATN": ("box", calc("ATN", "AT", "A")),
    "RLN": ("box", calc("LN", "H")),
    "REXP": ("box", calc("EXP", "EX", "E")),
    "ITOR": ("box", calc("ITOR", "I>R", "IR", "F")),
    "RTOI": ("box", calc("RTOI", "R>I", "RI", "W")),
    # function blocks and program calls
    "SBF": ("block", block("FB", "#")),
    "SBF_E": ("block", block_end("FB", "#")),
    "SUBF": ("block", block("CALL", "CAL", "CL", "C")),
    "SUBL": ("block", block_end("CALL", "CAL", "CL", "C")),
    "DIF": ("block", block("DIF", "DF", "D")),
    "LDF": ("block", block("LDF", "LF", "L")),
    "PIF": ("block", block("PIF", "PF", "P")),
    "ARC": ("block", block("ARC", "AR", "A")),
    "SAFB": ("block", block("SAFB", "SFB", "SB", "B")),
    "SAF": ("block", block("SAF", "SA", "S")),
    "AVRG": ("block", block("AVRG", "AVG", "AV", "V")),
    "FILT": ("block", block("FILT", "FLT", "FI", "F")),
    "PIDF": ("block", block("PIDF", "PID", "PI", "I")),
    "LAGF": ("block", block("LAGF", "LAG", "LG", "G")),
    "DLEY": ("block", block("DLEY", "DLY", "DY", "Y")),
    "PULS": ("block", block("PULS", "PLS", "PU", "U")),
    "XPTN": ("block", block("XPTN", "XPT", "XP", "X")),
    "LIMT": ("block", block("LIMT", "LMT", "LM", "M")),
    "HYST": ("block", block("HYST", "HYS", "HY", "H")),
}

# Mark of each kind at size 3 (besides the wires through the middle pixel).
KINDS = {
    "wire": [],
    "contact": [(1, 0), (1, 2)],
    "coil": [(0, 0), (0, 2), (2, 0), (2, 2)],
    "box": [(0, 0), (1, 0), (2, 0), (0, 2), (1, 2), (2, 2)],
    "block": [(1, 0), (1, 2)] + [(0, 0), (2, 2)],
    "register": [(0, 0), (2, 0), (0, 2), (2, 2), (1, 1)],
    "mark": [(1, 1)],
}

# Hand-drawn glyphs for the tiny sizes: {(name, size): rows of "#" and "."}.
PICTURES = {
    ("OUT", 8): ("..#..#..",
                 ".#....#.",
                 ".#....#.",
                 "##....##",
                 ".#....#.",
                 ".#....#.",
                 "..#..#..",
                 "........"),
    ("SET", 8): ("..#..#..",
                 ".#.##.#.",
                 ".##...#.",
                 "##.#..##",
                 ".#..#.#.",
                 ".###..#.",
                 "..#..#..",
                 "........"),
    ("RST", 8): ("..#..#..",
                 ".###..#.",
                 ".##.#.#.",
                 "####..##",
                 ".##.#.#.",
                 ".##.#.#.",
                 "..#..#..",
                 "........"),
}
