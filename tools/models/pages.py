"""Parameter definition files (pfiles/<model><ROM version>.cpf) and capacity
tables (mfiles/*.csv) of the page builders, written from the model rows of
models.py: model names, ROM versions, capacity lists and area pairs come from
there. Only the families whose pages are built get files (FAMILY_CODES); each
file holds the blocks of all three control modes.

The KdTqG, KdTqB(EMS), DCPTq, KdTqR and NPlxR pages read a few single cells of
their tables (CELL_FAMILY_CODES): rated currents, current limits, carrier
frequency and converter voltages per capacity (_family_cells); their tables
are as wide as those pages read (TABLE_WIDTHS).

On the vector-control blocks (control modes 1 and 2) the 28 speed parameters
are written with no decimal places: after a page is built from a set file or a
drive read, parameter 342 (0 to 3) moves their point. Parameters 12, 14 and
27 to 30 take only their decimal places from the capacity table there (columns
3 to 6) and keep the digits of their file defaults: 12 and 14 (the motor's
data, entered by the user) default to 0, 27 to 30 are written with the one
place that columns 3 and 4 give.

A definition file has 1,519 lines: two heading lines, then per control mode a
block of 500 parameter lines at line 2, 509 and 1019 (the lines between are
empty). A parameter line has ten fields (code, Japanese name, English name,
range, default, decimal places, digits, flags, two unused); the lines of
parameters 0 to 14 add the area's first and last parameter, and the line of
parameter 0 the capacity table's name.
"""
import models as D
from datasources import EXAMPLE_MARKER

# Machine codes whose pages are built: the KdTqB family (all control modes),
# KdTqC and KvTq, KdTqSV and KdTqSDS (control modes 1 and 2); KdTqG, KdTqB(EMS),
# DCPTq, KdTqR and NPlxR, whose pages read a few capacity cells as they stand.
VECTOR_FAMILY_CODES = {0, 1, 6, 7, 15, 16, 18, 2, 14, 4, 12}
CELL_FAMILY_CODES = {8, 10, 11, 13, 17}
# The chopper family KdTqCH, NPlxCHD, NPlxCHU (all control modes), KdTqB(Tex)
# (control mode 0) and KdTqB(DCM) (control mode 2, with the vector blocks'
# speed parameters).
CH_CODES = {3, 19, 20}
FAMILY_CODES = VECTOR_FAMILY_CODES | CELL_FAMILY_CODES | CH_CODES | {5, 9}
# Every file holds the blocks of all three control modes, served or not: the
# file compare takes the capacity table's name from line 2 whatever the mode.
FILE_MODES = (0, 1, 2)

# Area pairs, areas in the order Fund, A, b, c, d, E, F, G, H, i, J, L, n, o, P.
AREA_PAIRS = {
    1: ([0, 10, 50, 80, 110, 150, 170, 210, 230, 250, 290, 310, 340, 345, 399],
        [9, 49, 79, 109, 149, 169, 209, 229, 249, 289, 309, 339, 344, 398, 498]),
    2: ([0, 10, 50, 80, 110, 170, 190, 230, 250, 270, 300, 310, 340, 345, 399],
        [9, 49, 79, 109, 169, 189, 229, 249, 269, 299, 309, 339, 344, 398, 498]),
    3: ([0, 10, 50, 100, 110, 170, 190, 230, 250, 270, 300, 320, 340, 345, 399],
        [9, 49, 99, 109, 169, 189, 229, 249, 269, 299, 319, 339, 344, 398, 498]),
    4: ([0, 10, 20, 40, 60, 110, 130, 160, 190, 220, 240, 270, 300, 350, 399],
        [9, 15, 31, 51, 101, 124, 152, 180, 205, 230, 248, 283, 306, 357, 498]),
    5: ([0, 10, 50, 80, 110, 150, 170, 210, 230, 250, 290, 310, 340, 345, 399],
        [9, 27, 74, 97, 142, 167, 202, 227, 242, 288, 305, 331, 341, 398, 498]),
    6: ([0, 10, 20, 40, 60, 110, 130, 160, 190, 220, 240, 270, 300, 350, 399],
        [9, 15, 31, 53, 101, 124, 152, 180, 205, 230, 248, 283, 307, 357, 498]),
}
AREA_LETTERS = ["Fund", "A", "b", "c", "d", "E", "F", "G", "H", "i", "J", "L", "n", "o", "P"]
AREA_NAMES = [("基本", "Basic"), ("運転", "Operation"), ("加減速", "Accel/decel"), ("保護", "Protection"),
              ("入力", "Input"), ("出力", "Output"), ("多段速", "Preset speed"), ("制御", "Control"),
              ("通信", "Communication"), ("モータ", "Motor"), ("表示", "Display"), ("トレース", "Trace"),
              ("速度", "Speed"), ("オプション", "Option"), ("ユーザ", "User")]
LINE_BASES = (2, 509, 1019)
TOTAL_LINES = 1519
TABLE_COLUMNS = 27


def _row(jp, en, rng, default, decimals, digits, flags):
    return dict(jp=jp, en=en, rng=rng, default=default, decimals=decimals, digits=digits, flags=flags)


# Parameters with a role: (Japanese, English, range, default, places, digits, flags). The
# capacity-dependent ones (12, 14, 19, 21-27) take their places and defaults from the
# capacity table on the control-mode-0 pages; their file default is a placeholder.
ROLES = {
    0: _row("運転指令選択", "Run command source", "0-3", "0", 0, 1, 16),
    1: _row("最高周波数", "Maximum frequency", "30.00-400.00", "60.00", 2, 5, 16),
    2: _row("基底周波数", "Base frequency", "30.00-400.00", "60.00", 2, 5, 16),
    3: _row("周波数指令選択", "Frequency command source", "0-4", "1", 0, 1, 16),
    10: _row("上限周波数", "Upper frequency limit", "0.00-400.00", "60.00", 2, 5, 0),
    11: _row("下限周波数", "Lower frequency limit", "0.00-400.00", "0.00", 2, 5, 0),
    12: _row("モータ定格容量", "Motor rated capacity", "0.01-2000.0", "0.0", 1, 5, 17),
    13: _row("モータ極数", "Motor poles", "2-16", "4", 0, 2, 16),
    14: _row("モータ定格電流", "Motor rated current", "0.01-9999.9", "0.00", 2, 5, 17),
    19: _row("トルクブースト", "Torque boost", "0.0-30.0", "0.0", 1, 3, 0),
    21: _row("加速時間1", "Acceleration time 1", "0.0-3600.0", "0.0", 1, 5, 0),
    22: _row("減速時間1", "Deceleration time 1", "0.0-3600.0", "0.0", 1, 5, 0),
    23: _row("加速時間2", "Acceleration time 2", "0.0-3600.0", "0.0", 1, 5, 0),
    24: _row("減速時間2", "Deceleration time 2", "0.0-3600.0", "0.0", 1, 5, 0),
    25: _row("加速時間3", "Acceleration time 3", "0.0-3600.0", "0.0", 1, 5, 0),
    26: _row("減速時間3", "Deceleration time 3", "0.0-3600.0", "0.0", 1, 5, 0),
    27: _row("電子サーマルレベル", "Electronic thermal level", "20.0-110.0", "0.0", 1, 4, 0),
    331: _row("適用モード", "Application mode", "0-1", "0", 0, 1, 16),
    340: _row("キャリア周波数", "Carrier frequency", "1.0-15.0", "5.0", 1, 3, 0),
    341: _row("容量コード", "Capacity code", "0-40", "0", 0, 2, 16),
    342: _row("速度小数点位置", "Speed decimal places", "0-2", "0", 0, 1, 16),
}


# The speed parameters of the vector-control blocks, in revolutions per minute
# with no decimal places in the file.
SPEED_PARAMETERS = [0, 1, 2, 10, 11, 15, 52, 56] + list(range(125, 137)) + [138, 139, 236, 237, 238, 272, 273,
                                                                             276]
_SPEED_ROLES = {
    0: ("最高速度", "Maximum speed", "1800", 16),
    1: ("基底速度", "Base speed", "1500", 16),
    2: ("最低速度", "Minimum speed", "0", 16),
    10: ("上限速度", "Upper speed limit", "1800", 0),
    11: ("下限速度", "Lower speed limit", "0", 0),
    15: ("モータ定格回転数", "Motor rated speed", "1450", 17),
    52: ("ジョグ速度", "Jog speed", "100", 0),
    56: ("速度到達幅", "Speed reached band", "30", 0),
    138: ("速度検出レベル1", "Speed detection level 1", "300", 0),
    139: ("速度検出レベル2", "Speed detection level 2", "1200", 0),
    236: ("ジャンプ速度1", "Jump speed 1", "0", 0),
    237: ("ジャンプ速度2", "Jump speed 2", "0", 0),
    238: ("ジャンプ速度3", "Jump speed 3", "0", 0),
    272: ("過速度検出レベル", "Overspeed level", "1980", 16),
    273: ("速度偏差検出レベル", "Speed deviation level", "150", 0),
    276: ("停止判定速度", "Stop detection speed", "15", 0),
}
for _i, _n in enumerate(range(125, 137)):
    _SPEED_ROLES[_n] = ("多段速度%d" % (_i + 1), "Preset speed %d" % (_i + 1), str(150 * (_i + 1)), 0)

# Roles of the vector-control blocks (control modes 1 and 2) of every family.
VECTOR_ROLES = {n: _row(jp, en, "0-6000", default, 0, 5, flags) for n, (jp, en, default, flags) in _SPEED_ROLES.items()}
VECTOR_ROLES.update({
    12: _row("モータ定格容量", "Motor rated capacity", "0.0-2000.0", "0.0", 1, 5, 17),
    14: _row("モータ定格電流", "Motor rated current", "0.00-9999.9", "0.00", 2, 5, 17),
    27: _row("電子サーマルレベル", "Electronic thermal level", "20.0-110.0", "100.0", 1, 4, 0),
    28: _row("駆動トルク制限", "Motoring torque limit", "0.0-300.0", "150.0", 1, 4, 0),
    29: _row("回生トルク制限", "Regenerating torque limit", "0.0-300.0", "150.0", 1, 4, 0),
    30: _row("速度制御比例ゲイン", "Speed control gain", "0.1-100.0", "10.0", 1, 4, 0),
    342: _row("速度小数点位置", "Speed decimal places", "0-3", "0", 0, 1, 16),
})

# Roles of the KdTqC and SVTq families' blocks (KdTqC, KvTq; KdTqSV, KdTqSDS):
# the parameters their capacity scaling names (13 converted, 171 and 190
# shown doubled at a large capacity) and 340, the SVTq family's control mode.
_CURRENT_ROLES = {
    13: _row("過電流検出レベル", "Overcurrent level", "0-9999", "150", 0, 4, 17),
    171: _row("トルク電流制限", "Torque current limit", "0.0-999.9", "50.0", 1, 4, 0),
    190: _row("励磁電流", "Excitation current", "0.0-999.9", "10.0", 1, 4, 0),
    331: _row("運転モード選択", "Operation mode select", "0-3", "0", 0, 1, 16),
}
_SV_ROLES = dict(_CURRENT_ROLES)
_SV_ROLES[340] = _row("制御モード", "Control mode", "1-2", "1", 0, 1, 16)

# Roles of the families whose pages read single capacity cells. Their control
# mode and capacity code rows (300/301 or 340/341) have no decimal places, so
# the console shows plain numbers; the parameters their capacity scaling names
# are currents.
_MODE_ROW = _row("制御モード", "Control mode", "0-1", "0", 0, 1, 16)
_CAPACITY_ROW = _row("容量コード", "Capacity code", "0-40", "0", 0, 2, 16)
_CARRIER_ROW = _row("キャリア周波数", "Carrier frequency", "1.0-15.0", "5.0", 1, 3, 0)


def _current(jp, en, default="50.0"):
    return _row(jp, en, "0.0-999.9", default, 1, 4, 0)


_G_ROLES = {
    0: _current("電流制限レベル", "Current limit level", "150.0"),
    3: _current("過電流検出レベル", "Overcurrent trip level", "200.0"),
    10: _row("モータ無負荷電流", "Motor no-load current", "0.0-6553.5", "0.0", 1, 5, 1),
    11: _row("モータ一次抵抗", "Motor primary resistance", "0.000-65.535", "0.000", 3, 5, 1),
    96: _current("トルク電流制限", "Torque current limit", "100.0"),
    104: _current("励磁電流", "Excitation current", "30.0"),
    116: _current("過負荷検出レベル", "Overload detection level", "120.0"),
    160: _row("電子サーマル電流", "Thermal overload current", "0.01-9999.9", "0.00", 2, 5, 17),
    202: _current("電流検出レベル1", "Current detection level 1", "100.0"),
    220: _current("駆動電流制限", "Motoring current limit", "150.0"),
    223: _current("回生電流制限", "Regenerating current limit", "150.0"),
    224: _current("直流制動電流", "DC braking current", "50.0"),
    300: _MODE_ROW,
    301: _CAPACITY_ROW,
    303: _CARRIER_ROW,
}
_DCP_ROLES = {
    10: _current("出力電流制限", "Output current limit", "100.0"),
    11: _current("過電流検出レベル", "Overcurrent level", "150.0"),
    17: _row("定格出力電流", "Rated output current", "0.01-9999.9", "0.00", 2, 5, 17),
    24: _row("電流立上り時間", "Current ramp time", "0.0-3600.0", "0.0", 1, 5, 0),
    340: _MODE_ROW,
    341: _CAPACITY_ROW,
    358: _current("電流モニタ倍率", "Current monitor scale", "100.0"),
}
for _i in range(4):
    _DCP_ROLES[323 + _i] = _row("電流制限%d" % (_i + 1), "Current limit %d" % (_i + 1), "0.01-9999.9", "0.00", 2,
                                5, 1)
_EMS_ROLES = {6: _current("過負荷電流レベル", "Overload current level", "50.0")}
_R_ROLES = {
    0: _current("定格入力電流", "Rated input current", "50.0"),
    10: _row("直流電圧指令", "DC bus voltage reference", "0.0-800.0", "330.0", 1, 4, 16),
    11: _row("入力電流制限", "Input current limit", "0.0-6553.5", "0.0", 1, 5, 1),
    62: _current("力行電流制限", "Powering current limit", "150.0"),
    63: _current("回生電流制限", "Regenerating current limit", "150.0"),
    66: _current("電流検出レベル", "Current detection level", "100.0"),
    116: _current("過負荷検出レベル", "Overload detection level", "120.0"),
    132: _row("過電流検出レベル", "Overcurrent level", "0.0-6553.5", "0.0", 1, 5, 1),
    133: _row("過負荷レベル", "Overload level", "0.0-6553.5", "0.0", 1, 5, 1),
    300: _MODE_ROW,
    301: _CAPACITY_ROW,
    303: _CARRIER_ROW,
}

FAMILY_ROLES = {2: _CURRENT_ROLES, 14: _CURRENT_ROLES, 4: _SV_ROLES, 12: _SV_ROLES, 8: _G_ROLES,
                11: _DCP_ROLES, 10: _EMS_ROLES, 13: _R_ROLES, 17: _R_ROLES}

# Roles of the chopper family (DC-DC converters; every control mode): the rows
# its capacity table fills (8, 9, 14, 17, 19, 21, 203, 255), its fixed rows
# (331, 340, 341) and the rows its capacity scaling names (1, 10, 12, 151, 170,
# 358). Where the table gives the default, the file holds that of the KdTqCH's
# capacity code 2 (DC 150A), which a set of file defaults shows.
_CH_ROLES = {
    0: _row("運転指令選択", "Run command source", "0-3", "0", 0, 1, 16),
    1: _row("最大出力電流", "Maximum output current", "0.0-999.9", "50.0", 1, 4, 0),
    2: _row("出力電圧指令", "Output voltage command", "0-800", "380", 0, 3, 16),
    3: _row("電流指令選択", "Current command source", "0-4", "1", 0, 1, 16),
    8: _row("過電流検出レベル1", "Overcurrent level 1", "0-9999", "225", 0, 4, 1),
    9: _row("電流制御ゲイン", "Current control gain", "0.00-99.99", "1.50", 2, 4, 0),
    10: _row("出力電流上限", "Output current upper limit", "0.0-999.9", "50.0", 1, 4, 0),
    12: _row("定格出力電流", "Rated output current", "0.0-999.9", "50.0", 1, 4, 17),
    14: _row("定格入力電流", "Rated input current", "0.0-999.9", "150.0", 1, 4, 17),
    17: _row("過電流検出レベル2", "Overcurrent level 2", "0-9999", "225", 0, 4, 1),
    19: _row("電圧制御ゲイン", "Voltage control gain", "0.0-99.9", "5.0", 1, 3, 0),
    21: _row("ソフトスタート時間", "Soft start time", "0.0-60.0", "2.4", 1, 3, 0),
    151: _row("電流検出レベル", "Current detection level", "0.0-999.9", "25.0", 1, 4, 0),
    170: _row("出力電流制限", "Output current limit", "0.0-999.9", "55.0", 1, 4, 0),
    203: _row("過電圧検出レベル", "Overvoltage level", "0-999", "410", 0, 3, 1),
    255: _row("電流リプル許容値", "Ripple current limit", "0.0-999.9", "30.0", 1, 4, 0),
    331: _row("適用モード", "Application mode", "0-1", "0", 0, 1, 16),
    340: _row("制御モード", "Control mode", "0-2", "0", 0, 1, 16),
    341: _row("容量コード", "Capacity code", "0-40", "0", 0, 2, 16),
    358: _row("過負荷検出レベル", "Overload level", "0.0-999.9", "60.0", 1, 4, 0),
}
for _c in CH_CODES:
    FAMILY_ROLES[_c] = _CH_ROLES

# KdTqB(Tex): the KdTqB rows and 269, whose file default is a whole number
# that the capacity table's column 5 places in block 1 ("150" with two places
# is 1.50).
FAMILY_ROLES[5] = dict(ROLES)
FAMILY_ROLES[5][269] = _row("張力制御ゲイン", "Tension control gain", "0-999", "150", 0, 3, 0)

# KdTqB(DCM), control mode 2 (area pair 5): the armature's data (12, 14), the
# field current (29), the times of 21 to 27, the capacity code and the rows
# its capacity scaling names (13 converted, 166; 151 and 170 shown doubled at
# a large capacity). The speed parameters are the vector blocks' (no places).
FAMILY_ROLES[9] = dict(_CURRENT_ROLES)
FAMILY_ROLES[9].update({
    12: _row("電機子定格容量", "Armature rated capacity", "0.0-2000.0", "0.0", 1, 5, 17),
    14: _row("電機子定格電流", "Armature rated current", "0.00-9999.9", "0.00", 2, 5, 17),
    29: _row("界磁定格電流", "Rated field current", "0.0-99.9", "0.0", 1, 3, 17),
    151: _row("電機子電流制限", "Armature current limit", "0-300", "150", 0, 3, 0),
    166: _row("界磁電流制限", "Field current limit", "0.0-99.9", "10.0", 1, 3, 0),
    170: _row("電流検出レベル", "Current detection level", "0-300", "100", 0, 3, 0),
    341: ROLES[341],
})
for _n in range(21, 28):
    FAMILY_ROLES[9][_n] = ROLES[_n]


def _role(code, n, mode):
    """The row of a parameter with a role in this family and control mode, or None."""
    if n in FAMILY_ROLES.get(code, {}):
        return FAMILY_ROLES[code][n]
    if code in CH_CODES:
        return None
    if mode != 0 and (code in VECTOR_FAMILY_CODES or code == 9) and n in VECTOR_ROLES:
        return VECTOR_ROLES[n]
    return ROLES.get(n)


def _area_of(pair, n):
    first, last = AREA_PAIRS[pair]
    for a in range(15):
        if first[a] <= n <= last[a]:
            return a, n - first[a]
    return None, None


def _text(value, places):
    """A stored integer written with exactly `places` decimal places."""
    sign = "-" if value < 0 else ""
    digits = str(abs(value)).rjust(places + 1, "0")
    return sign + (digits[:-places] + "." + digits[-places:] if places else digits)


def _field(text):
    """A name field: quoted when it holds a blank or a comma."""
    return '"%s"' % text.replace('"', '""') if (" " in text or "," in text) else text


def _generated(pair, n, mode, machine=1):
    """(code, row) of parameter n of a control mode's block in a file of the
    area pair; `machine` (a Machine code) picks the family's roles."""
    a, pos = _area_of(pair, n)
    if a is None:
        return "--", _row("予備", "Reserved", "0-0", "0", 0, 1, 0)
    code = "%s-%02d" % (AREA_LETTERS[a], pos)
    role = _role(machine, n, mode)
    if role:
        return code, role
    jp, en = AREA_NAMES[a]
    if a == 14:
        return code, _row("Pレジスタ%02d" % pos, "P register %02d" % pos, "-32768-32767", "0", 0, 5, 16)
    # A repeatable spread of formats: places 0-2, unsigned every seventh, drive setting every third.
    places = (n + mode) % 3
    flags = (1 if n % 7 == 0 else 0) | (16 if n % 3 == 0 else 0)
    default = (n * 37 + mode * 11) % 1000
    top = 9999 if places else 999
    rng = "%s-%s" % (_text(0, places), _text(top, places))
    return code, _row("%s%02d" % (jp, pos), "%s %02d" % (en, pos), rng, _text(default, places), places, 4, flags)


def definition_file(model, version, table):
    pair = model["area_pair"]
    first, last = AREA_PAIRS[pair]
    # Line 0 is a heading no reader takes: it carries the example marker.
    lines = ["; %s %s parameter definitions %s" % (model["name"], version, EXAMPLE_MARKER),
             "code,name,name_en,range,default,places,digits,flags,,,first,last,table"]
    lines += [""] * (TOTAL_LINES - 2)
    for mode in FILE_MODES:
        base = LINE_BASES[mode]
        for n in range(500):
            code, r = _generated(pair, n, mode, model["code"])
            fields = [code, _field(r["jp"]), _field(r["en"]), r["rng"], r["default"], str(r["decimals"]),
                      str(r["digits"]), str(r["flags"]), "0", "0"]
            if n < 15:
                fields += [str(first[n]), str(last[n])]
            if n == 0:
                fields.append(table)
            lines[base + n] = ",".join(fields)
    return "\n".join(lines) + "\n"


def _size(name):
    """The capacity of a capacity name in kW (kVA), 0 for a code the family lacks."""
    if name == "//":
        return 0.0
    number = "".join(c for c in name if c.isdigit() or c == ".")
    return float(number)


# Columns of the capacity tables: every family's table is as wide as its
# pages read (the cell readers of the smaller families take any column).
TABLE_WIDTHS = {8: 18, 10: 16, 11: 36}


def _family_cells(code, kw, amps, current_places):
    """Cells that the pages of the single-cell families read, beyond the
    common ones (1 rated current, 5 its places, 15 accel/decel time)."""
    carrier = 50 if kw <= 22 else 30                    # 0.1 kHz
    if code == 8:
        return {7: int(round(amps * 0.35 * 10)),       # 10 no-load current, 0.1 A (vector)
                15: carrier,                           # 303
                17: min(65535, int(round(1500 / kw)))}  # 11 primary resistance, mOhm (vector)
    if code == 11:
        return {35: int(round(amps * 1.5 * 10 ** current_places))}  # 323-326, places of column 5
    if code in (13, 17):
        return {7: 3300 if kw <= 75 else 3400,         # 10 DC bus voltage, 0.1 V
                15: carrier,                           # 303
                17: int(round(amps * 1.2 * 10)),       # 11, 0.1 A
                25: int(round(amps * 2.0 * 10)),       # 132, 0.1 A
                26: int(round(amps * 1.5 * 10))}       # 133, 0.1 A
    if code == 9:
        return {17: int(round((1 + kw * 0.05) * 10))}  # 29 rated field current, 0.1 A
    return {}


def capacity_table(model, motor_places):
    """One line per capacity code after two headings, and two spare lines:
    plain integers, as many columns as the family's pages read."""
    columns = TABLE_WIDTHS.get(model["code"], TABLE_COLUMNS)
    names = D.CAPACITIES[model["capacity"]]
    head = ["code"] + ["c%d" % i for i in range(1, columns)]
    # Line 1 is a heading no reader takes: it carries the example marker.
    lines = [",".join(head), "; %s capacity table (%s) %s" % (model["name"], model["capacity"], EXAMPLE_MARKER)]
    for code, name in enumerate(names + ["//", "//"]):
        kw = _size(name)
        row = [code] + [0] * (columns - 1)
        if kw <= 0:
            row[1:] = [-1] * (columns - 1)
        else:
            amps = kw * 4.1 + 0.6                       # rated current at 200 V class
            current_places = 2 if amps < 100 else 1 if amps < 1000 else 0
            row[1] = int(round(amps * 10 ** current_places))  # 14 default
            row[3] = 1                                  # places of 29/30 (vector modes)
            row[4] = 1                                  # places of 27
            row[5] = current_places                     # places of 14
            places = motor_places                       # places of 12, as far as the word holds them
            while places > 0 and kw * 10 ** places > 65535:
                places -= 1
            row[6] = places
            row[8] = int(round(kw * 10 ** places))      # 12 default (unsigned word)
            row[12] = 60 if kw < 7.5 else 30 if kw < 55 else 20  # 19 default, 0.1 %
            row[15] = int(round((5 + kw / 10) * 10))    # 21-26 defaults, 0.1 s
            if columns > 16:
                row[16] = 1000                          # 27 default, 100.0 %
            for c in range(17, columns):
                row[c] = int(round(kw * 10)) + c
            for c, v in _family_cells(model["code"], kw, amps, current_places).items():
                row[c] = v
        lines.append(",".join(str(v) for v in row))
    return "\n".join(lines) + "\n"


def ch_capacity_table(model, legs):
    """The chopper family's table: 14 columns of whole numbers, one line per
    capacity code (DC amperes) after two headings, two spare lines of -1.
    Column 7 (the converter's legs, the divisor of 255) is never 0."""
    names = D.CAPACITIES[model["capacity"]]
    lines = ["code,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13",
             "; %s capacity table (%s) %s" % (model["name"], model["capacity"], EXAMPLE_MARKER)]
    for code, name in enumerate(names + ["//", "//"]):
        amps = _size(name)
        row = [code] + [-1] * 13
        if amps > 0:
            n = legs if amps >= 200 else 1
            row[1] = int(round(amps * 10))            # 14 default, 0.1 A
            row[2] = 0
            row[3] = 2                                # places of 9
            row[4] = 1
            row[5] = 1                                # places of 14 and 255
            row[6] = 1
            row[7] = n                                # legs: 255 = column 12 x 10 / legs
            row[8] = 50 if amps < 200 else 30         # 19 default, 0.1
            row[9] = int(round(20 + amps / 40))       # 21 default, 0.1 s
            row[10] = 150 if amps < 200 else 100      # 9 default, 0.01
            row[11] = int(round(amps * 1.5))          # 8 and 17 defaults, A
            row[12] = int(round(amps * 0.2 * n))      # 255 before the division, A
            row[13] = 410                             # 203 default, V
        lines.append(",".join(str(v) for v in row))
    return "\n".join(lines) + "\n"


def table_name(model, version_index, versions):
    """The last ROM version of a model shows the motor capacity with two places."""
    return "%s_%d.csv" % (model["name"], 2 if version_index == len(versions) - 1 else 1)


def outputs(join):
    out = {}
    for m in D.MODELS:
        if m["code"] not in FAMILY_CODES:
            continue
        for places in (1, 2):
            table = ch_capacity_table(m, 2 * places) if m["code"] in CH_CODES else capacity_table(m, places)
            out[join("home", "mfiles", "%s_%d.csv" % (m["name"], places))] = table
        for i, version in enumerate(m["versions"]):
            out[join("home", "pfiles", "%s%s.cpf" % (m["name"], version))] = definition_file(
                m, version, table_name(m, i, m["versions"]))
    return out
