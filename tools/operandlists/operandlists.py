"""The operand lists of the operand selection dialog: the one description from
which every "SPBList" file is written (genoperandlists.py).

Reading guide
- REGISTER_ITEMS / RELAY_ITEMS: the kind buttons of the dialog in button order
  (index = the dialog's jump table index). Each item names its list position
  (where its block starts) and its blocks of operands.
- A block is (area, first number, count, Japanese text, English text): the
  operands area + number .. area + number + count - 1 in ascending order. The
  texts are templates of the description ("{n}" is the operand's number in
  hexadecimal, "{d}" in decimal counted from the block's start).
- NAMED: descriptions of single operands that differ from their block's text;
  RESERVED: operands that exist in the list but cannot be chosen.
- The areas and their limits come from tools/instrset/instructions.py.

The list file holds the items' blocks in list position order, which is not
always the button order (the local relays of the high-speed task sit after
their low-speed counterparts).
"""

RESERVED_TEXT = {"ja": "現在未使用", "en": "Not Used"}

# Positions fixed by the dialog: the first list position of each button.
REGISTER_JUMP_TABLE = [0, 50, 81, 93, 109, 125, 225, 352]
RELAY_JUMP_TABLE = [0, 64, 128, 144, 160, 273, 353, 377, 401, 369, 393, 417, 425, 449, 473, 497,
                    441, 465, 489, 513, 521, 537, 553, 569]
# The P registers: list positions 125 .. 224 hold P-00 .. P-99.
P_FIRST_POSITION = 125
P_COUNT = 100

# (Japanese caption, English caption, [blocks]); captions hold no blank (the
# caption list is a comma list).
REGISTER_ITEMS = [
    ("ドライブ入力", "DriveIn", [("iw", 0x00, 50, "ドライブ入力ワード {n}", "Drive input word {n}")]),
    ("ドライブ出力", "DriveOut", [("ow", 0x00, 31, "ドライブ出力ワード {n}", "Drive output word {n}")]),
    ("アナログ", "Analog", [("ia", 0x00, 6, "アナログ入力 {d}", "Analog input {d}"),
                            ("oa", 0x00, 6, "アナログ出力 {d}", "Analog output {d}")]),
    ("入力ワード", "InWord", [("xw", 0x00, 16, "入力ワード {n}", "Input word {n}")]),
    ("出力ワード", "OutWord", [("yw", 0x00, 16, "出力ワード {n}", "Output word {n}")]),
    ("Pレジスタ", "P-Reg", [("p0", 0x00, P_COUNT, None, None)]),
    ("ワーク", "Work", [("mi", 0x00, 127, "整数ワーク {n}", "Integer work {n}")]),
    ("システム", "System", [("t0", 0x00, 16, "システムタイマ {d}", "System timer {d}"),
                            ("ck", 0x00, 8, "時計 {d}", "Clock {d}"),
                            ("ce", 0x00, 16, "エラーコード {d}", "Error code {d}"),
                            ("cv", 0x00, 4, "バージョン {d}", "Version {d}"),
                            ("sw", 0x00, 16, "システムワード {n}", "System word {n}"),
                            ("sd", 0x00, 16, "システムダブルワード {n}", "System double word {n}")]),
]


def _local(area, ja, en):
    """The low-speed and the high-speed item of a local relay area."""
    return ((ja, en, [(area, 0x0000, 16, ja + " {n}", en + " {n}")]),
            (ja + "(高速)", en + "-H", [(area, 0x1000, 8, ja + "(高速) {d}", en + " high-speed {d}")]))


_LS, _LSH = _local("LS", "ラッチセット", "LatchSet")
_LC, _LCH = _local("LC", "ラッチコイル", "LatchCoil")
_US, _USH = _local("US", "立上り入力", "RiseIn")
_UC, _UCH = _local("UC", "立上り出力", "RiseOut")
_DS, _DSH = _local("DS", "立下り入力", "FallIn")
_DC, _DCH = _local("DC", "立下り出力", "FallOut")
_LR, _LRH = _local("LR", "ローカル", "Local")

RELAY_ITEMS = [
    ("外部入力", "ExtIn", [("XR", 0x00, 64, "外部入力 {n}", "External input {n}")]),
    ("外部出力", "ExtOut", [("YR", 0x00, 64, "外部出力 {n}", "External output {n}")]),
    ("拡張入力", "ExpIn", [("XE", 0x00, 16, "拡張入力 {n}", "Extension input {n}")]),
    ("ビットパラメータ", "BitParam", [("BR", 0x00, 16, "ビットパラメータ {n}", "Bit parameter {n}")]),
    ("内部リレー", "Memory", [("MR", 0x00, 113, "内部リレー {n}", "Memory relay {n}")]),
    ("特殊リレー", "Special", [("SM", 0x00, 80, "特殊リレー {n}", "Special relay {n}")]),
    _LS, _LC, _US, _LSH, _LCH, _USH, _UC, _DS, _DC, _LR, _UCH, _DSH, _DCH, _LRH,
    ("タイマ", "Timer", [("TS", 0x00, 8, "タイマ起動 {d}", "Timer start {d}"),
                        ("TD", 0x00, 8, "タイマ完了 {d}", "Timer done {d}")]),
    ("積算タイマ", "RetTimer", [("TR", 0x00, 8, "積算タイマ起動 {d}", "Retentive timer start {d}"),
                               ("TC", 0x00, 8, "積算タイマ完了 {d}", "Retentive timer done {d}")]),
    ("カウンタ", "Counter", [("NC", 0x00, 16, "カウンタ完了 {d}", "Counter done {d}")]),
    ("拡張リレー", "Extent", [("SE", 0x00, 16, "拡張リレー {n}", "Extent relay {n}")]),
]

NAMED = {
    "iw0000": ("出力周波数", "Output frequency"), "iw0001": ("出力電流", "Output current"),
    "iw0002": ("出力電圧", "Output voltage"), "iw0003": ("直流中間電圧", "DC bus voltage"),
    "iw0004": ("出力トルク", "Output torque"), "iw0005": ("モータ速度", "Motor speed"),
    "iw0006": ("入力端子状態", "Input terminal states"), "iw0007": ("出力端子状態", "Output terminal states"),
    "iw0008": ("故障コード", "Fault code"), "iw0009": ("警報コード", "Alarm code"),
    "ow0000": ("運転指令", "Run command"), "ow0001": ("周波数指令", "Frequency reference"),
    "ow0002": ("トルク指令", "Torque reference"), "ow0003": ("トルク制限", "Torque limit"),
    "ow0004": ("加速時間", "Acceleration time"), "ow0005": ("減速時間", "Deceleration time"),
    "ck0000": ("年", "Year"), "ck0001": ("月", "Month"), "ck0002": ("日", "Day"),
    "ck0003": ("時", "Hour"), "ck0004": ("分", "Minute"), "ck0005": ("秒", "Second"),
    "ck0006": ("曜日", "Day of week"),
    "cv0000": ("ROMバージョン", "ROM version"), "cv0001": ("CPUバージョン", "CPU version"),
    "SM0000": ("常時ON", "Always ON"), "SM0001": ("常時OFF", "Always OFF"),
    "SM0002": ("初回スキャンON", "First scan ON"), "SM0003": ("10msクロック", "10 ms clock"),
    "SM0004": ("100msクロック", "100 ms clock"), "SM0005": ("1秒クロック", "1 s clock"),
    "SM0006": ("演算エラー", "Arithmetic error"), "SM0007": ("ゼロ除算", "Division by zero"),
    "SM0008": ("運転中", "Drive running"), "SM0009": ("故障中", "Drive fault"),
    "SM000A": ("警報中", "Drive alarm"), "SM000B": ("正転中", "Forward run"),
    "SM000C": ("逆転中", "Reverse run"), "SM000D": ("周波数到達", "Frequency reached"),
    "SM000E": ("通信異常", "Link error"), "SM000F": ("スキャンオーバ", "Scan overrun"),
}
RESERVED = {"ck0007", "cv0002", "cv0003"} | {"SM%04X" % n for n in range(0x10, 0x20)} | \
    {"sw%04X" % n for n in range(0x0C, 0x10)}

VARIANTS = ["_original", "_Chopper", "_KdTqG", "_KdTqR"]
# Description of a P register in the installed lists: its P number.
P_NUMBER = "P-%02d"
