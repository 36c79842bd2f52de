"""The parameter windows of the fixed function blocks: the one description from
which the window settings file "SPB.ini" and the block pictures
"<block>_Form.bmp" are written (genblockforms.py).

Reading guide
- LAYOUT_ROWS: the program's built-in table of box places (SpbBlockLayout in
  app/circuit/blocklayout.cpp holds the same rows): per row, the (Top, Left) of
  each argument's boxes, in argument order. A test checks that both agree.
- ROW_BLOCKS: the block that uses each row, in row order (the position of a key
  in the [SBEList] section selects its row), or None for a row no fixed block
  uses (its key is a placeholder that no block label equals). A block takes a
  row whose boxes keep apart: in row 2 the boxes of arguments 4 and 6 overlap,
  so no block uses it.
- TITLES: what each block does, in English and Japanese; the main INI's
  [SBEList] (the list offered right after a block is placed) shows the blocks
  of ROW_BLOCKS in row order as "<name padded to 4>=<title>".
- The blocks, their argument types (R real, I integer, B bit) and argument
  names come from FIXED_BLOCKS of tools/instrset/instructions.py, and for the
  general blocks from BLOCKS and BLOCK_DETAILS there (their titles too).
"""

BOX_W, BOX_H = 50, 20   # the window's argument boxes
MARGIN = 16             # picture space right of and below the last box
BUTTON_TOP = 12         # the buttons' distance below the picture

LAYOUT_ROWS = [
    [(16, 124), (16, 215)],
    [(13, 133), (188, 131)],
    [(35, 121), (35, 224), (35, 285), (255, 125), (204, 299), (272, 160), (20, 405), (18, 18)],
    [(17, 209), (17, 109), (258, 205), (258, 109)],
    [],
    [(288, 8), (229, 613), (14, 143), (14, 200), (14, 277), (14, 340), (14, 398), (14, 460), (14, 519),
     (365, 171), (365, 405), (358, 313), (358, 512)],
    [(13, 222), (270, 242), (270, 306), (270, 366), (260, 54), (260, 117), (260, 177)],
    [(209, 8), (8, 142), (8, 293), (8, 378), (8, 440), (335, 358), (335, 421), (335, 484), (335, 542),
     (332, 68), (332, 126), (332, 184), (332, 242), (332, 301)],
    [(265, 18), (189, 18), (9, 390), (350, 225), (350, 284), (350, 347), (350, 425), (350, 485), (340, 94),
     (340, 162)],
    [(121, 8), (225, 191), (225, 283), (218, 129)],
    [(262, 20), (17, 363), (17, 442), (427, 280), (427, 375), (427, 468), (427, 562), (418, 107), (418, 164),
     (418, 220)],
    [(180, 16), (282, 235), (282, 435), (236, 381)],
    [(305, 197), (305, 266), (305, 339), (305, 406), (295, 17), (295, 75), (295, 132)],
    [(84, 18), (113, 18), (141, 18), (169, 18), (198, 18), (227, 18), (258, 18), (319, 308)],
    [(164, 4), (257, 149), (257, 416), (243, 223), (243, 325)],
    [(10, 189), (10, 266), (299, 225), (288, 25), (288, 96)],
    [(327, 308), (236, 23), (12, 44), (12, 143), (12, 251), (12, 357), (12, 458), (43, 44), (43, 143),
     (43, 251), (43, 357), (320, 472)],
    [(293, 8), (340, 305), (17, 57), (17, 161), (17, 282), (17, 410), (47, 56), (47, 161), (47, 282),
     (47, 410), (333, 454)],
    # Rows of the general blocks (element code 128): the first half of the
    # arguments in a column at the left, the rest at the right.
    [(24, 8), (64, 8), (104, 8), (24, 300), (64, 300), (104, 300)],  # MCA1
    [(24, 8), (64, 8), (24, 300)],  # FUN1
    [(24, 8), (64, 8), (104, 8), (24, 300), (64, 300)],  # FNC1
    [(24, 8), (64, 8), (104, 8), (144, 8), (24, 300), (64, 300), (104, 300), (144, 300)],  # DSE1
    [(24, 8), (64, 8), (104, 8), (144, 8), (24, 300), (64, 300), (104, 300), (144, 300)],  # ASR1
    [(24, 8), (64, 8), (104, 8), (144, 8), (184, 8), (24, 300), (64, 300), (104, 300), (144, 300), (184, 300)],  # PID1
    [(24, 8), (64, 8), (104, 8), (24, 300), (64, 300), (104, 300)],  # RMP1
    [(24, 8), (64, 8), (24, 300), (64, 300)],  # TMR1
    [(24, 8), (64, 8), (24, 300), (64, 300)],  # CNT1
    [(24, 8), (64, 8), (104, 8), (24, 300), (64, 300), (104, 300)],  # MUX1
    [(24, 8), (64, 8), (24, 300)],  # AVG1
    [(24, 8), (64, 8), (24, 300), (64, 300)],  # LIM1
    [(24, 8), (64, 8), (104, 8), (144, 8), (24, 300), (64, 300), (104, 300), (144, 300)],  # SEQ1
    [(24, 8), (64, 8), (24, 300), (64, 300)],  # CMP1
]

ROW_BLOCKS = ["DIF", None, None, "ARC", None, None, "PIF", "HYST", "PULS", "SAF", "PIDF", "LAGF", "XPTN",
              "AVRG", "FILT", "LIMT", "LDF", "DLEY"] + [
    "MCA1", "FUN1", "FNC1", "DSE1", "ASR1", "PID1", "RMP1", "TMR1", "CNT1", "MUX1", "AVG1", "LIM1", "SEQ1", "CMP1"]
# Rows 0 .. 17 are the fixed blocks' (and free rows); the general blocks follow.
FIXED_ROWS = 18
# Key of a row that no block uses: longer than any block label, so never found.
PLACEHOLDER_KEY = "NoBlockRow%02d"

# Operand list of a box (the EditType value): registers for real and integer
# arguments, relays for bit arguments.
LIST_OF_TYPE = {"R": 0, "I": 0, "B": 1}

# The list of blocks offered after a block is placed: (English, Japanese).
TITLES = {
    "DIF": ("Derivative", "微分"),
    "PIDF": ("PID control", "PID制御"),
    "ARC": ("Ramp", "加減速"),
    "PIF": ("PI control", "PI制御"),
    "HYST": ("Hysteresis", "ヒステリシス"),
    "PULS": ("Pulse", "パルス"),
    "SAF": ("Scale and bias", "スケール変換"),
    "LAGF": ("Lead-lag", "進み遅れ"),
    "XPTN": ("Table lookup", "折れ線関数"),
    "AVRG": ("Moving average", "移動平均"),
    "FILT": ("Filter", "フィルタ"),
    "LIMT": ("Limiter", "リミッタ"),
    "LDF": ("First-order lag", "一次遅れ"),
    "DLEY": ("Scan delay", "遅延"),
}
