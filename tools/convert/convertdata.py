"""The old-series conversion's installed data, described once: the KdLk
series' parameter layout and capacity list, from which the three conversion
tables, the two old-series capacity tables and one sample parameter file per
file kind are written, and the texts of the conversion window (Convert.smg in
both languages). genconvert.py writes them and checks them against the new
series' definition files (tools/models/pages.py).

The mapping is an example of the form a site's own tables take: the real
correspondence between the two series belongs to the drives' documentation.
"""

# ------------------------------------------------------------ old parameters
OLD_PARAMETER_COUNT = 665

# Where each area of the new series (area pair 1, in the order of
# pages.AREA_LETTERS) found its parameters in the old series: (first old
# number, how many the old area held). A new parameter past the old area's
# size has no counterpart (-1, it takes its default). None: no old area.
OLD_AREAS = {
    "Fund": (0, 10), "A": (20, 40), "b": (80, 26), "c": (110, 30), "d": (145, 36), "E": (190, 20),
    "F": (215, 36), "G": (260, 18), "H": (285, 20), "i": (310, 36), "J": (350, 20), "L": (375, 24),
    "n": (405, 5), "o": (420, 52), "P": None,
}
# New parameter 0 takes old parameter 0, which the tables write as -2.
PARAMETER_ZERO = -2

# Per conversion table: new parameters without an old counterpart in that
# control mode (the V/f drives had no vector gains, the JQ drives no V/f
# pattern), and new parameters whose old number differs from the area layout
# (the JQ drives kept their motor constants one place further on).
TABLES = {
    "Tq_LkConvertIM-Vec.csv": dict(kinds=(0, 6), modes="0, 1", control_mode=1, capacity="LkCapacityIM.csv",
                                   none=[], moved={}),
    "Tq_LkConvertIM-VF.csv": dict(kinds=(0, 6), modes="2 and more", control_mode=0, capacity="LkCapacityIM.csv",
                                  none=[29, 30, 31, 33], moved={}),
    "Tq_LkConvertJQ-Vec.csv": dict(kinds=(4, 7), modes="any", control_mode=2, capacity="LkCapacityJQ.csv",
                                   none=[52, 56, 67], moved={12: 480, 13: 481, 14: 482, 16: 483}),
}

# The old parameter numbers the rules read beside the mapped ones, with what
# they hold: the sample files give them realistic values.
RULE_OLD_PARAMETERS = {
    32: "rated slip (0.1 %)", 34: "rated slip, second motor (0.1 %)", 129: "input terminal 1 function",
    131: "input terminal 3 function", 145: "analog input 2 use", 146: "analog input 3 use",
    167: "stop mode", 181: "output terminal 2 function", 663: "JQ speed control mode",
}

# The labels of the parameter rules and the new parameter each names: they
# must agree with the codes of the definition files (area pair 1).
RULE_LABELS = {
    14: "A-04", 19: "A-09", 20: "A-10", 21: "A-11", 22: "A-12", 23: "A-13", 24: "A-14", 25: "A-15",
    26: "A-16", 27: "A-17", 28: "A-18", 29: "A-19", 30: "A-20", 31: "A-21", 33: "A-23", 52: "b-02",
    56: "b-06", 67: "b-17", 151: "E-01", 153: "E-03", 154: "E-04", 171: "F-01", 172: "F-02",
    174: "F-04", 175: "F-05", 185: "F-15", 186: "F-16", 187: "F-17", 188: "F-18", 189: "F-19",
    190: "F-20", 191: "F-21", 192: "F-22", 193: "F-23", 194: "F-24", 195: "F-25", 196: "F-26",
    201: "F-31", 202: "F-32", 210: "G-00", 213: "G-03", 219: "G-09", 250: "i-00", 251: "i-01",
    354: "o-09",
}

# ------------------------------------------------------------ old capacities
# The old capacity codes are laid out so that the new series' capacity index
# (code + 1 for codes 1..15, else code + 5) names the same drive size in the
# new capacity list (models.CAPACITIES["CapB"]). Codes 0 and 16 were never
# used by the IM drives; the JQ drives had codes 1..15 only.
OLD_CAPACITY_CODES = list(range(0, 22))
JQ_CAPACITY_CODES = list(range(1, 16))

# ------------------------------------------------------------ sample files
# One sample file per file kind: (kind, operation mode, capacity code, model code).
SAMPLES = {
    "LkSample_kind0.csl": (0, 1, 5, 34),
    "LkSample_kind6.csl": (6, 3, 9, 12),
    "LkSample_kind4.csl": (4, 0, 4, 3),
    "LkSample_kind7.csl": (7, 0, 7, 28),
}

# ------------------------------------------------------------ window texts
# Convert.smg: (key, Japanese, English). The English captions are the
# window's defaults; CaptionLabel9 has none in English.
CAPTIONS = [
    ("CaptionLabel1", "変換するCSLﾌｧｲﾙ(LkSeries)", "LkSeriesFile"),
    ("CaptionLabel2", "ファイル名", "FileName"),
    ("CaptionLabel3", "参照", "Apply"),
    ("CaptionLabel4", "機種選択", "Machine select"),
    ("CaptionLabel5", "操作モード選択", "Apply select"),
    ("CaptionLabel6", "簡易モード", "Simple mode"),
    ("CaptionLabel7", "詳細モード", "Full mode"),
    ("CaptionLabel8", "変換されたCDSﾌｧｲﾙ(KdTqSeries)", "KdTqFile"),
    ("CaptionLabel9", "変換後ファイル名", ""),
    ("CaptionLabel10", "保存", "Save"),
    ("CaptionLabel11", "クリア", "Clear"),
    ("CaptionLabel12", "実行", "Exec"),
    ("CaptionLabel13", "閉じる", "Close"),
    ("CaptionLabel14", "変換履歴", "Change tracking"),
    # The window's title and heading.
    ("Title", "コンソールデータ変換", "Console data conversion"),
]
MESSAGES = [
    ("0", "初期値を設定しました。", "Initialize."),
    ("1", "小数点位置を変更しました。", "Decimal point change."),
    ("2", "上限値に設定しました。", "Set to upper bound value."),
    ("3", "下限値に設定しました。", "Set to lower bound value."),
    ("4", "規定値に変更しました。", "Changes to a prescribed value."),
    ("5", "G-06=3に設定しました。'IOTq-AIN3'が必要です。", "G-06=3.And 'IOTq-AIN3' is necessary."),
    ("-1", "CSLファイルを開けません。", "The CSL file cannot be opened."),
    ("-2", "このファイル種別は変換できません。", "This file kind cannot be converted."),
    ("-3", "変換テーブルがないか、内容に誤りがあります。", "The conversion table is missing or malformed."),
    ("-4", "旧機種の容量テーブルがないか、内容に誤りがあります。",
     "The old-series capacity table is missing or malformed."),
    ("-5", "パラメータを変換できませんでした。CDSファイルは書き込んでいません。",
     "A parameter could not be converted. No CDS file was written."),
    ("-6", "この機種コードは変換できません。(種別0)", "Model code not allowed (kind 0)."),
    ("-7", "この容量コードは変換できません。(種別0)", "Capacity code not allowed (kind 0)."),
    ("-8", "この機種コードは変換できません。(種別6)", "Model code not allowed (kind 6)."),
    ("-9", "この容量コードは変換できません。(種別6)", "Capacity code not allowed (kind 6)."),
    ("-10", "この機種コードは変換できません。(種別4)", "Model code not allowed (kind 4)."),
    ("-11", "この機種コードは変換できません。(種別7)", "Model code not allowed (kind 7)."),
    ("-12", "CDSファイルに書き込めません。", "The CDS file cannot be written."),
    ("-13", "新機種のパラメータ定義ファイル(.cpf)がありません。",
     "The parameter definition file (.cpf) of the new model is missing."),
    # Asked before a run replaces the set an earlier one wrote (the path above it).
    ("Replace", "このCDSファイルは既にあります。置き換えますか？ ファイル内の変更は失われます。",
     "This CDS file exists already. Replace it? The changes made in it are lost."),
]
