"""Parameter definition files (pfiles/<model><ROM version>.cpf) and capacity
tables (mfiles/*.csv) of the page builders, written from the model rows of
models.py: model names, ROM versions, capacity lists and area pairs come from
there. Only the families whose pages are built get files (FAMILY_CODES).

A definition file has 1,519 lines: two heading lines, then per control mode a
block of 500 parameter lines at line 2, 509 and 1019 (the lines between are
empty). A parameter line has ten fields (code, Japanese name, English name,
range, default, decimal places, digits, flags, two unused); the lines of
parameters 0 to 14 add the area's first and last parameter, and the line of
parameter 0 the capacity table's name.
"""
import models as D

# Machine codes whose pages are built, and the control modes they serve.
FAMILY_CODES = {0: (0, 1, 2), 1: (0, 1, 2), 6: (0, 1, 2), 7: (0, 1, 2), 15: (0, 1, 2), 16: (0, 1, 2),
                18: (0, 1, 2)}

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


def _generated(pair, n, mode):
    a, pos = _area_of(pair, n)
    if a is None:
        return "--", _row("予備", "Reserved", "0-0", "0", 0, 1, 0)
    code = "%s-%02d" % (AREA_LETTERS[a], pos)
    if n in ROLES:
        return code, ROLES[n]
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
    lines = ["; %s %s parameter definitions" % (model["name"], version),
             "code,name,name_en,range,default,places,digits,flags,,,first,last,table"]
    lines += [""] * (TOTAL_LINES - 2)
    for mode in FAMILY_CODES[model["code"]]:
        base = LINE_BASES[mode]
        for n in range(500):
            code, r = _generated(pair, n, mode)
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


def capacity_table(model, motor_places):
    """One line per capacity code after two headings, and two spare lines:
    plain integers, TABLE_COLUMNS columns."""
    names = D.CAPACITIES[model["capacity"]]
    head = ["code"] + ["c%d" % i for i in range(1, TABLE_COLUMNS)]
    lines = [",".join(head), "; %s capacity table (%s)" % (model["name"], model["capacity"])]
    for code, name in enumerate(names + ["//", "//"]):
        kw = _size(name)
        row = [code] + [0] * (TABLE_COLUMNS - 1)
        if kw <= 0:
            row[1:] = [-1] * (TABLE_COLUMNS - 1)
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
            row[16] = 1000                              # 27 default, 100.0 %
            for c in range(17, TABLE_COLUMNS):
                row[c] = int(round(kw * 10)) + c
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
            out[join("home", "mfiles", "%s_%d.csv" % (m["name"], places))] = capacity_table(m, places)
        for i, version in enumerate(m["versions"]):
            out[join("home", "pfiles", "%s%s.cpf" % (m["name"], version))] = definition_file(
                m, version, table_name(m, i, m["versions"]))
    return out
