"""Description of the drive monitor's installed data: the model list, the
signal definitions of every served drive family, the drive addresses of their
rating words and trace-back store, the caption file in both languages and the
starter settings. genmonitor.py writes the files from it."""

# ---- model list ([MoniMES] of infomation.ini), in list position order --------
# (key shown in the model list, definition family). The monitor relies on the
# positions; positions 7 and 8 are listed but not served.
MODELS = [
    ("KdTqA/B", "AB"),
    ("KdTqC", "C"),
    ("KdTqR", "R"),
    ("KdTqCH", "CH"),
    ("KdTqCH_2", "CH2"),
    ("KdTqSV", "SV"),
    ("KdTqB(Tex)", "Tex"),
    ("KdTqD", "AB"),
    ("Orvel", "AB"),
    ("KdTqG", "G"),
    ("KdTqB(DCM)", "DCM"),
    ("KdTqB(EMS)", "EMS"),
    ("DCPTq", "DCP"),
    ("KdTqSDS", "SDS"),
    ("KvTq", "Kv"),
    ("KdMvA", "MvA"),
    ("NPlx", "NPlx"),
    ("NPlxR", "NPlxR"),
    ("KdPlx", "Plx"),
    ("NPlxCHd", "NPlxCH"),
    ("NPlxCHu", "NPlxCH"),
    ("KdTqR_2", "R2"),
]

# The KdTqCH ROM generations ([ROM_VerCH]) belong to the model description of
# the parameter console (tools/models/); the monitor reads them from there.

# ---- families -----------------------------------------------------------------
# file: definition file name; ram: first address of the signal words; prm: base
# of the rating words; count: number of signal definitions (172..190, the last
# one the template of the user-defined signals); kind: inverter, chopper (CH
# family), converter (regenerative units); rating: values the simulated drive
# holds (capacity code, control mode, top speed, poles, speed scale code).
FAMILIES = {
    "AB": dict(file="TraceBkTq.mes", ram=0x00FF4000, prm=0x00402000, count=180, kind="inv",
               rating=(20, 1, 1500, 3, 0)),
    "C": dict(file="TraceBkTq_C.mes", ram=0x00FF4400, prm=0x00402400, count=178, kind="inv",
              rating=(8, 0, 600, 3, 0)),
    "R": dict(file="TraceBkTq_R.mes", ram=0x00FF5000, prm=0x00403000, count=176, kind="conv",
              rating=(24, 2, 1800, 1, 0)),
    "R2": dict(file="TraceBkTq_R2.mes", ram=0x00FF5400, prm=0x00403400, count=182, kind="conv",
               rating=(24, 2, 1800, 1, 0)),
    "CH": dict(file="TraceBkTq_CH.mes", ram=0x00FF6000, prm=0x00404000, count=174, kind="chop",
               rating=(4, 1, 3000, 1, 0)),
    "CH2": dict(file="TraceBkTq_CH2.mes", ram=0x00FF6400, prm=0x00404400, count=177, kind="chop",
                rating=(4, 1, 3000, 1, 0)),
    "CHP": dict(file="TraceBkTq_CHP.mes", ram=0x00FF6800, prm=0x00404800, count=179, kind="chop",
                rating=(6, 1, 3000, 1, 0)),
    "SV": dict(file="TraceBkTq_SV.mes", ram=0x00FF7000, prm=0x00405000, count=181, kind="inv",
               rating=(12, 2, 3000, 3, 1)),
    "Tex": dict(file="TraceBkTq_Tex.mes", ram=0x00FF7400, prm=0x00405400, count=176, kind="inv",
                rating=(10, 1, 1200, 5, 0)),
    "G": dict(file="TraceBkTq_G.mes", ram=0x00FF8000, prm=0x00406000, count=184, kind="inv",
              rating=(26, 2, 1500, 3, 0)),
    "DCM": dict(file="TraceBkTq_DCM.mes", ram=0x00FF8400, prm=0x00406400, count=178, kind="inv",
                rating=(18, 1, 1750, 3, 0)),
    "EMS": dict(file="TraceBkTq_EMS.mes", ram=0x00FF8800, prm=0x00406800, count=176, kind="inv",
                rating=(14, 1, 1500, 3, 0)),
    "DCP": dict(file="TraceBkTq_DCP.mes", ram=0x00FF9000, prm=0x00407000, count=175, kind="inv",
                rating=(16, 1, 2000, 3, 0)),
    "SDS": dict(file="TraceBkTq_SDS.mes", ram=0x00FF9400, prm=0x00407400, count=180, kind="inv",
                rating=(22, 2, 3600, 1, -1)),
    "Kv": dict(file="TraceBkTq_Kv.mes", ram=0x00FF9800, prm=0x00407800, count=178, kind="inv",
               rating=(6, 0, 600, 3, 0)),
    "MvA": dict(file="TraceBkTq_MvA.mes", ram=0x00FFA000, prm=0x00408000, count=186, kind="inv",
                rating=(30, 2, 1000, 5, 0)),
    "NPlx": dict(file="TraceBkTq_NPlx.mes", ram=0x00FFA400, prm=0x00408400, count=180, kind="inv",
                 rating=(20, 1, 1500, 3, 0)),
    "NPlxR": dict(file="TraceBkTq_NPlxR.mes", ram=0x00FFA800, prm=0x00408800, count=178, kind="conv",
                  rating=(28, 2, 1800, 1, 0)),
    "Plx": dict(file="TraceBkTq_Plx.mes", ram=0x00FFB000, prm=0x00409000, count=190, kind="inv",
                rating=(20, 2, 1500, 3, 0)),
    "NPlxCH": dict(file="TraceBkTq_NPlxCH.mes", ram=0x00FFB400, prm=0x00409400, count=176, kind="chop",
                   rating=(4, 1, 3000, 1, 0)),
}

# ---- the drive the simulated drive plays for each family -----------------------
# (model name of the parameter console's model description, ROM version): its
# ROM name is the one that description gives a drive of that model, so the
# identification of the ROM name leads to the family's list position. The
# later CH ROM 31-Ax is one the console does not list.
DRIVES = {
    "AB": ("KdTqB", "01-A1"),
    "C": ("KdTqC", "01-A1"),
    "R": ("KdTqR", "01-A1"),
    "R2": ("KdTqR", "02-A1"),
    "CH": ("KdTqCH", "00-A2"),
    "CH2": ("KdTqCH", "00-A1"),
    "CHP": ("KdTqCH", "31-A5"),
    "SV": ("KdTqSV", "00-A1"),
    "Tex": ("KdTqB(Tex)", "11-A1"),
    "G": ("KdTqG", "01-A1"),
    "DCM": ("KdTqB(DCM)", "21-A2"),
    "EMS": ("KdTqB(EMS)", "E1-A1"),
    "DCP": ("DCPTq", "01-A1"),
    "SDS": ("KdTqSDS", "01-A2"),
    "Kv": ("KvTq", "00-A1"),
    "MvA": ("KdMvA", "01-A1"),
    "NPlx": ("NPlx", "01-A1"),
    "NPlxR": ("NPlxR", "01-A1"),
    "Plx": ("KdPlx", "01-001"),
    "NPlxCH": ("NPlxCHD", "01-A1"),
}
# Base of setting block 1 (kept at 0x8014); its parameter 341 is the capacity
# code that tells a KdTqA from a KdTqB drive.
BLOCK1_BASE = 0x00003000

# Offsets of the rating words and the trace-back store from a family's prm base.
# (key, offset, bytes read, what the simulated drive holds there)
ADDRESS_KEYS = [
    ("CAPADRS", 0x00, 2, "capacity"),
    ("INVADRS", 0x02, 2, "control"),
    ("TOPADRS", 0x04, 2, "top"),
    ("POLADRS", 0x06, 2, "poles"),
    ("A04ADRS", 0x08, 2, "poles_ch"),
    ("N02ADRS", 0x0A, 2, "speedscale"),
    ("EEPADRS", 0x10, 4, "eeprom"),
    ("BLKADRS", 0x14, 4, "blockbytes"),
    ("NMBADRS", 0x18, 4, "blocks"),
    ("RAMADRS", 0x1C, 4, "ramstart"),
    ("PLCADRS", 0x20, 0, None),  # an address itself, not read
]
STORE = dict(eeprom=0x00100000, blockbytes=3312, blocks=8)
# Families whose drives keep their trace-back records in the 3320-byte form
# (the others keep 3312 bytes, without external fault words 3 and 4).
LONG_RECORD_FAMILIES = {"NPlx", "NPlxR"}

# Capacity tables: index = the drive's capacity code.
CAP_200 = [("0.4kW", 3.0), ("0.75kW", 5.0), ("1.5kW", 8.0), ("2.2kW", 11.0), ("3.7kW", 17.5),
           ("5.5kW", 25.0), ("7.5kW", 33.0), ("11kW", 46.0), ("15kW", 61.0), ("18.5kW", 74.0),
           ("22kW", 90.0), ("30kW", 115.0), ("37kW", 145.0), ("45kW", 175.0), ("55kW", 220.0)]
CAP_400 = [("0.4kW", 1.5), ("0.75kW", 2.5), ("1.5kW", 4.0), ("2.2kW", 5.5), ("3.7kW", 9.0),
           ("5.5kW", 13.0), ("7.5kW", 17.0), ("11kW", 23.0), ("15kW", 31.0), ("18.5kW", 37.0),
           ("22kW", 45.0), ("30kW", 58.0), ("37kW", 73.0), ("45kW", 88.0), ("55kW", 110.0),
           ("75kW", 150.0), ("90kW", 180.0), ("110kW", 216.0), ("132kW", 260.0), ("160kW", 304.0)]
# The chopper family's factor per capacity (motor constant of the DC machine).
CAP_POT = [100 + 25 * k for k in range(len(CAP_200) + len(CAP_400))]

CONTROL_MODES = {
    "inv": ["V/f", "Sensorless vector", "Vector with PG"],
    "conv": ["Converter", "Converter PWM", "Converter PWM+"],
    "chop": ["Armature", "Field weakening", "Speed control"],
}

# ---- signals -------------------------------------------------------------------
# (name, kind or unit, scale group, bit names or None). Scale groups: 0 peak
# current, 1 AC voltage, 2 DC voltage, 3 speed, 4 0.02, 5 frequency, 6 0.1 %,
# 7 torque %, 8 0.01, 9 angle, 10 current, 11 0.005 %, 12 digit, 13-17 per model.
FAULT1 = ["OC", "OV", "UV", "OH", "OL", "GF", "PG", "EEP", "CPU", "FU", "OS", "EXT", "COM", "PHL", "BRK", "TR"]
FAULT2 = ["OC2", "OV2", "UV2", "OH2", "FAN", "THM", "SD", "PGL", "ADC", "WDT", "RAM", "ROM", "OPT", "IOC",
          "PLC", "DBR"]
STATE = ["RUN", "FWD", "REV", "RDY", "ALM", "ZSP", "SPD", "TRQ", "LIM", "REG", "DCB", "ACC", "DEC", "CLM",
         "VLM", "STP"]
COMMAND = ["FWD", "REV", "RST", "JOG", "EXT", "FRS", "SS1", "SS2", "SS3", "ACC2", "DCB", "TLM", "PIC",
           "HLD", "MBS", "ESP"]
DIN = ["DI%d" % k for k in range(1, 17)]
DOUT = ["DO%d" % k for k in range(1, 17)]
FILTER_STEPS = ["F0.15", "F0.5", "F1.0", "F5.0", "F10.0"] + ["F0.15"] * 11

COMMON = [
    ("Speed command", "r/min", 3, None),
    ("Speed feedback", "r/min", 3, None),
    ("Speed deviation", "r/min", 3, None),
    ("Output frequency", "Hz", 5, None),
    ("Frequency command", "Hz", 5, None),
    ("Output current", "A", 10, None),
    ("Output current peak", "A", 0, None),
    ("Torque current", "A", 10, None),
    ("Excitation current", "A", 10, None),
    ("Output voltage", "V", 1, None),
    ("DC bus voltage", "V", 2, None),
    ("Torque reference", "%", 6, None),
    ("Torque limit", "%", 6, None),
    ("Load factor", "%", 7, None),
    ("Motor temperature", "degC", 6, None),
    ("Heat sink temperature", "degC", 6, None),
    ("Rotor angle", "deg", 9, None),
    ("Slip frequency", "Hz", 5, None),
    ("Output power", "kW", 8, None),
    ("Analog input 1", "%", 11, None),
    ("Analog input 2", "%", 11, None),
    ("Analog input 3", "%", 11, None),
    ("Analog output 1", "%", 11, None),
    ("Analog output 2", "%", 11, None),
    ("Accel ramp output", "r/min", 3, None),
    ("PI output", "%", 6, None),
    ("Fault Flag(1)", "Bit", 12, FAULT1),
    ("Fault Flag(2)", "Bit", 12, FAULT2),
    ("State Flag", "Bit", 12, STATE),
    ("Command Flag", "Bit", 12, COMMAND),
    ("Digital inputs", "Bit", 12, DIN),
    ("Digital outputs", "Bit", 12, DOUT),
    ("Pulse counter", "digit", 12, None),
    ("Run time", "h", 12, None),
]

FAMILY_SIGNALS = {
    "inv": [("Flux reference", "%", 6, None), ("Magnetizing current", "A", 10, None),
            ("Voltage reference d", "V", 1, None), ("Voltage reference q", "V", 1, None)],
    "conv": [("Line voltage", "V", 1, None), ("Line current", "A", 10, None), ("Active power", "kW", 15, None),
             ("Reactive power", "kvar", 16, None), ("Line frequency", "Hz", 14, None),
             ("Phase angle", "deg", 9, None), ("Regenerated power", "kW", 17, None)],
    "chop": [("Armature current", "A", 10, None), ("Armature voltage", "V", 2, None),
             ("Field current", "A", 13, None), ("EMF", "V", 2, None)],
}
MODEL_SIGNALS = {
    "G": [("Gate current", "A", 13, None), ("Gate temperature", "degC", 14, None),
          ("Cell voltage", "V", 15, None), ("Cell current", "A", 16, None), ("Tension", "N", 17, None)],
    "DCM": [("Brake current", "A", 14, None), ("Brake voltage", "V", 15, None)],
    "DCP": [("Pump pressure", "kPa", 15, None)],
    "Tex": [("Spindle speed", "r/min", 13, None)],
    "NPlxR": [("Grid current", "A", 13, None), ("Grid voltage", "V", 15, None), ("Grid power", "kW", 17, None)],
}

FILTERED = [
    ("Speed feedback flt", "Filter", 3, FILTER_STEPS),
    ("Output current flt", "Filter", 10, FILTER_STEPS),
    ("Torque reference flt", "Filter", 6, FILTER_STEPS),
    ("DC bus voltage flt", "Filter", 2, FILTER_STEPS),
    ("Output frequency flt", "Filter", 5, FILTER_STEPS),
    ("Output voltage flt", "Filter", 1, FILTER_STEPS),
]
FILTERED_FIRST = 166
TEMPLATE = ("User defined", "digit", 12, None)

# Trace-back record channels per control mode ("CH" + mode + channel).
RECORD_CHANNELS = {
    0: [("Output frequency", "Hz", 5, None), ("Frequency command", "Hz", 5, None), ("Output current", "A", 10, None),
        ("DC bus voltage", "V", 2, None), ("Output voltage", "V", 1, None), ("Fault Flag(1)", "Bit", 12, FAULT1),
        ("Fault Flag(2)", "Bit", 12, FAULT2), ("State Flag", "Bit", 12, STATE), ("Command Flag", "Bit", 12, COMMAND),
        ("Load factor", "%", 7, None)],
    1: [("Speed command", "r/min", 3, None), ("Speed feedback", "r/min", 3, None), ("Torque reference", "%", 6, None),
        ("Output current", "A", 10, None), ("DC bus voltage", "V", 2, None), ("Fault Flag(1)", "Bit", 12, FAULT1),
        ("Fault Flag(2)", "Bit", 12, FAULT2), ("State Flag", "Bit", 12, STATE), ("Command Flag", "Bit", 12, COMMAND),
        ("Excitation current", "A", 10, None)],
    2: [("Speed command", "r/min", 3, None), ("Speed feedback", "r/min", 3, None), ("Torque reference", "%", 6, None),
        ("Torque current", "A", 10, None), ("DC bus voltage", "V", 2, None), ("Fault Flag(1)", "Bit", 12, FAULT1),
        ("Fault Flag(2)", "Bit", 12, FAULT2), ("State Flag", "Bit", 12, STATE), ("Command Flag", "Bit", 12, COMMAND),
        ("Rotor angle", "deg", 9, None)],
}

# ---- Japanese names -------------------------------------------------------------
# The Japanese definition files (Ini/<file>) are the English ones with these
# names: every signal name and every bit name has one. Bit names are kept short
# (the bit traces and the unit lists show them whole). The numbered monitor and
# option words and the filter steps follow the patterns below.
JA_NAMES = {
    "Speed command": "速度指令",
    "Speed feedback": "速度検出",
    "Speed deviation": "速度偏差",
    "Output frequency": "出力周波数",
    "Frequency command": "周波数指令",
    "Output current": "出力電流",
    "Output current peak": "出力電流ピーク",
    "Torque current": "トルク電流",
    "Excitation current": "励磁電流",
    "Output voltage": "出力電圧",
    "DC bus voltage": "直流電圧",
    "Torque reference": "トルク指令",
    "Torque limit": "トルク制限値",
    "Load factor": "負荷率",
    "Motor temperature": "モータ温度",
    "Heat sink temperature": "冷却フィン温度",
    "Rotor angle": "回転子位置",
    "Slip frequency": "すべり周波数",
    "Output power": "出力電力",
    "Analog input 1": "アナログ入力1",
    "Analog input 2": "アナログ入力2",
    "Analog input 3": "アナログ入力3",
    "Analog output 1": "アナログ出力1",
    "Analog output 2": "アナログ出力2",
    "Accel ramp output": "加減速演算出力",
    "PI output": "PI出力",
    "Fault Flag(1)": "故障フラグ(1)",
    "Fault Flag(2)": "故障フラグ(2)",
    "State Flag": "状態フラグ",
    "Command Flag": "指令フラグ",
    "Digital inputs": "デジタル入力",
    "Digital outputs": "デジタル出力",
    "Pulse counter": "パルスカウンタ",
    "Run time": "運転時間",
    "Flux reference": "磁束指令",
    "Magnetizing current": "磁化電流",
    "Voltage reference d": "d軸電圧指令",
    "Voltage reference q": "q軸電圧指令",
    "Line voltage": "電源電圧",
    "Line current": "電源電流",
    "Active power": "有効電力",
    "Reactive power": "無効電力",
    "Line frequency": "電源周波数",
    "Phase angle": "電源位相",
    "Regenerated power": "回生電力",
    "Armature current": "電機子電流",
    "Armature voltage": "電機子電圧",
    "Field current": "界磁電流",
    "EMF": "誘起電圧",
    "Gate current": "ゲート電流",
    "Gate temperature": "ゲート温度",
    "Cell voltage": "セル電圧",
    "Cell current": "セル電流",
    "Tension": "張力",
    "Brake current": "ブレーキ電流",
    "Brake voltage": "ブレーキ電圧",
    "Pump pressure": "ポンプ圧力",
    "Spindle speed": "スピンドル速度",
    "Grid current": "系統電流",
    "Grid voltage": "系統電圧",
    "Grid power": "系統電力",
    "Speed feedback flt": "速度検出(フィルタ)",
    "Output current flt": "出力電流(フィルタ)",
    "Torque reference flt": "トルク指令(フィルタ)",
    "DC bus voltage flt": "直流電圧(フィルタ)",
    "Output frequency flt": "出力周波数(フィルタ)",
    "Output voltage flt": "出力電圧(フィルタ)",
    "User defined": "ユーザ定義",
}
JA_CONTROL_MODES = {
    "inv": ["V/f制御", "センサレス", "PG付ベクトル"],
    "conv": ["コンバータ", "PWM方式", "PWM方式+"],
    "chop": ["電機子制御", "弱め界磁", "速度制御"],
}
JA_MONITOR_WORD = "モニタ d-%03d"
JA_OPTION_WORD = "オプションワード%02d"
# Bit names by flag word (the same short name means different things in
# different words: FWD is a state in one and a command in another).
JA_BITS = {
    tuple(FAULT1): ["過電流", "過電圧", "低電圧", "過熱", "過負荷", "地絡", "PG異常", "EEP異常", "CPU異常",
                    "ヒューズ", "過速度", "外部故障", "通信異常", "欠相", "ブレーキ", "TR異常"],
    tuple(FAULT2): ["過電流2", "過電圧2", "低電圧2", "過熱2", "ファン", "温度検出", "速度偏差", "PG断線", "AD異常",
                    "WDT異常", "RAM異常", "ROM異常", "OPT異常", "瞬時OC", "PLC異常", "制動抵抗"],
    tuple(STATE): ["運転中", "正転中", "逆転中", "準備完了", "警報", "零速度", "速度一致", "トルク", "制限中",
                   "回生中", "直流制動", "加速中", "減速中", "電流制限", "電圧制限", "停止中"],
    tuple(COMMAND): ["正転", "逆転", "リセット", "寸動", "外部故障", "フリーラン", "多段速1", "多段速2", "多段速3",
                     "加減速2", "直流制動", "トルク制限", "PI制御", "ホールド", "ブレーキ", "非常停止"],
    tuple(DIN): ["入力%d" % k for k in range(1, 17)],
    tuple(DOUT): ["出力%d" % k for k in range(1, 17)],
    # The filter steps are time constants in seconds: the same in both languages.
    tuple(FILTER_STEPS): list(FILTER_STEPS),
}


# ---- caption file (MoniIndicateMsg.smg) ------------------------------------------
# key: (Japanese, English). Menu items and labels, in the order the window sets them.
CAPTIONS = [
    ("File1", "ファイル(&F)", "&File"),
    ("OpenLogFile1", "ログファイルを開く(&O)...", "&Open Log File..."),
    ("SaveLogFile1", "ログファイルを保存(&S)...", "&Save Log File..."),
    ("SaveCSVFile1", "CSVファイルに保存(&C)...", "Save &CSV File..."),
    ("SaveCSVFileOrg1", "CSVファイルに保存 (生データ)(&R)...", "Save CSV File (&Raw Data)..."),
    ("Print", "印刷(&P)...", "&Print..."),
    ("EXit1", "終了(&X)", "E&xit"),
    ("Copy1", "コピー(&C)", "&Copy"),
    ("Data2", "データ(&D)", "&Data"),
    ("LoadfromKdTq1", "インバータから読出し(&L)", "&Load from Drive"),
    ("Mode1", "モード(&M)", "&Mode"),
    ("Traceback1", "トレースバック(&T)", "&Trace-back"),
    ("Strage1", "ストレージ(&S)", "&Storage"),
    ("TRend1", "トレンド(&R)", "T&rend"),
    ("Com1", "通信(&C)", "&Com"),
    ("ComSet", "通信設定(&S)...", "Com &Settings..."),
    ("Help1", "ヘルプ(&H)", "&Help"),
    ("Help2", "ヘルプ(&H)", "&Help"),
    ("Ver1", "バージョン情報(&V)", "&Version"),
    ("LbName0", "信号名", "Name"),
    ("Unit_Label", "単位", "Unit"),
    ("Scale_Label", "目盛/div", "Scale/div"),
    ("Level_Label", "0レベル", "0 Level"),
    ("Color_Label", "色", "Color"),
    ("Value_Label", "値", "Value"),
    ("BackGround", "背景色", "Background"),
    ("Grid", "グリッド色", "Grid"),
    ("RunTime", "運転時間", "Run Time"),
    ("InvMode", "制御モード", "Inv Mode"),
    ("ROM", "ROMバージョン", "ROM Version"),
    ("Trgpoint", "トリガ点", "Trg.Point"),
    ("Cap", "容量", "Inv Cap"),
    ("SetBlock", "設定ブロック", "Set Blk"),
    ("Date", "日付", "Date"),
    ("Time", "時刻", "Time"),
    ("Counter", "カウンタ", "Counter"),
    ("Machine", "機種", "Machine"),
    ("TrcPitch", "トレースバック周期", "TrcbkPitch"),
    ("MachineSel", "機種選択", "Model"),
    ("BuExec", "実行(&E)", "&Exec"),
    ("BuStop", "停止(&P)", "Sto&P"),
    ("BuStop1", "停止(&P)-1", "Sto&P-1"),
    ("BuNext", "次へ(&N)", "&Next"),
    ("TitleMonitor", "Kd モニタ", "Kd Monitor"),
    ("TitleTraceBack", "トレースバック", "Trace-back"),
    ("TitleStorage", "ストレージ", "Storage"),
    ("TitleTrend", "トレンド", "Trend"),
    ("TraceBlockList", "ブロックの一覧", "Block List"),
    ("CancelButton", "キャンセル(&C)", "&CANCEL"),
    ("CheckBox1", "カーソル", "Cursor"),
    ("HScaleSec", "横軸 秒/div", "Horiz. sec/div"),
    ("HScalePoint", "横軸 点/div", "Horiz. Point/div"),
    ("CheckFlgV", "フラグ表示", "Flag Data"),
]
# The flag words of the flag view ("FlagWord1".."FlagWord4"): the names of
# their signals in each language, so that the view finds them in the name list.
FLAG_WORDS = ["Fault Flag(1)", "Fault Flag(2)", "State Flag", "Command Flag"]
FILTERS = [
    ("Filter1", "トレースバックファイル(*.trc)|*.TRC", "Trace-back File(*.trc)|*.TRC"),
    ("Filter2", "ストレージファイル(*.str)|*.STR", "Storage File(*.str)|*.STR"),
    ("Filter3", "トレンドファイル(*.tre)|*.TRE", "Trend File(*.tre)|*.TRE"),
    ("Filter4", "ログファイル(*.trc;*.str;*.tre)|*.TRC;*.STR;*.TRE",
     "Log File(*.trc;*.str;*.tre)|*.TRC;*.STR;*.TRE"),
    ("Filter5", "CSVファイル(*.csv)|*.CSV", "CSV File(*.csv)|*.CSV"),
    ("FilterBmp", "ビットマップファイル(*.bmp)|*.bmp", "BMP File(*.bmp)|*.bmp"),
]
# The titles of the window's message boxes and of its print dialog, and the
# notice of a broken drive transfer (the place's number follows it): the
# English is what the window shows when the key is missing.
BOX_TITLES = [
    ("TitleErrorBox", "エラー", "Error message"),
    ("TitleWarningBox", "警告", "Warning"),
    ("TitlePrintBox", "印刷", "Print"),
    ("TitlePrintErrorBox", "印刷エラー", "Print Error"),
    ("CableCut", "インバータとの通信が途切れました。通信ケーブルを確認してください。", "Rs232c cable has been cut!"),
]
# The user-defined signal dialog, its map file dialog and the 0 level dialog
# (the 0 level's label is Level_Label, the map dialog's Cancel CancelButton):
# the English is what they show when the key is missing.
DIALOG_CAPTIONS = [
    ("UserDefTitle", "ユーザ定義信号", "UserDef"),
    ("MapFileItem", "マップファイルから選ぶ", "Form Map File"),
    ("MapFormTitle", "マップファイルからの選択", "From Map File"),
    ("MapFileLabel", "マップファイル", "MAP File"),
    ("ParamListLabel", "シンボル一覧", "Parameter List"),
    ("OffsetLabel", "オフセット(16進)", "Offset(HEX)"),
    ("RefButton", "参照(&R)...", "&Ref."),
    ("UpdateButton", "読込み(&U)", "&Update"),
    ("UpdatePrompt", "読込みボタンを押してください", "Push a Update Button!"),
    ("MapFileFilter", "マップファイル(*.map)|*.MAP", "MAP File (*.map)|*.MAP"),
    ("LevelFormTitle", "0レベルの設定", "0Level User define"),
]
# The storage mode's trigger panel: its captions and its three trigger modes
# (the item order is the mode stored in the log file). The English is what the
# panel shows when the key is missing.
TRIGGER_PANEL = [
    ("TrgChLabel", "トリガCh", "Trg.Ch"),
    ("TrgLevelLabel", "トリガレベル", "Trg.Level"),
    ("TrgDirLabel", "トリガ方向", "Trg.Dir"),
    ("TrgPointLabel", "トリガ位置(%)", "Trg.Point(%)"),
    ("PitchLabel", "ピッチ(ms)", "Pitch(ms)"),
    ("TrgModeAuto", "オート", "AUTO"),
    ("TrgModeNorm", "ノーマル", "NORM"),
    ("TrgModeSingle", "シングル", "SINGLE"),
]
# The fixed texts of the window and its dialogs: Japanese is the text the
# window shows when the key is missing.
FIXED_TEXTS = [
    ("UnsupportedModel", "未対応機種", "This model is not supported by the monitor."),
    ("RomVersionNotNumeric", "ROMバージョンに数値でない文字が内部処理された",
     "The ROM version holds a character that is not a digit."),
    ("UndefinedControlMode", "定義されていない制御モードが指定された", "An undefined control mode was given."),
    ("UserDefPrompt", "「パラメータ名/番地(HEX)」を指定してください", "Enter \"name/address (hex)\"."),
    ("UserDefExample", "（例）入力フラグ/FFFF1234", "(Example) Input flag/FFFF1234"),
    ("UserDefFormat", "「変数名/番地(HEX)」の書式としてください", "Write it as \"name/address (hex)\"."),
    ("UserDefAddress", "番地(HEX)を正しく入力してください",
     "Enter the address as 1 to 8 hexadecimal digits; the name must not hold \",\" or \"=\"."),
    ("TraceBlockListCaption", "トレースバックブロックのリスト", "Trace-back block list"),
    ("NotNumeral", "入力データが数値ではありません。", "Input data is not numeral."),
    ("MapFileOpen", "ファイルを開けません。", "The File cannot be opened."),
    ("LogIsTraceBack", "%s はトレースバックのログファイル(.trc)です。モード > トレースバックで開いてください。",
     "%s is a trace-back log (.trc): open it in trace-back mode (Mode > Trace-back)."),
    ("LogIsStorage", "%s はストレージのログファイル(.str)です。モード > ストレージで開いてください。",
     "%s is a storage log (.str): open it in storage mode (Mode > Storage)."),
    ("LogIsTrend", "%s はトレンドのログファイル(.tre)です。モード > トレンドで開いてください。",
     "%s is a trend log (.tre): open it in trend mode (Mode > Trend)."),
    ("CaptionFileMissing", "モニタの表示文ファイル MoniIndicateMsg.smg がありません。",
     "The monitor's caption file MoniIndicateMsg.smg is missing."),
    ("SettingsKeyBad", "設定ファイル TraceBkTq.ini のキー %s が読めないため、既定値 %s を使います。",
     "Key %s of the settings file TraceBkTq.ini cannot be read; the default %s is used."),
    ("ScaleGroupBad", "信号 %s のスケールグループ %d は範囲外のため、13 を使います。",
     "Signal %s has scale group %d, outside 0 to 19; group 13 is used."),
    ("NotImplementedModel", "未実装の機種です", "This drive model is not implemented."),
    ("TraceBlockCountBad", "ドライブが報告するトレースバックブロック数が 0 から 10 の範囲にないため、読み出しません: ",
     "The drive reports a trace-back block count outside 0 to 10; nothing is read: "),
    ("TraceBlockSizeBad", "ドライブが報告するトレースバックブロックの大きさがレコードと合わないため、読み出しません: ",
     "The drive reports a trace-back block size that does not fit the record; nothing is read: "),
    ("RecordChannelShort", "チャンネル定義の項目が足りないため、足りない項目は空とします: ",
     "A channel definition has fewer fields than its kind needs; the missing fields are empty: "),
    ("RecordChannelGroupBad", "チャンネル定義のスケールグループが 0 から 19 の数値でないため、0 を使います: ",
     "A channel definition's scale group is not a number from 0 to 19; group 0 is used: "),
    ("NoControllerBase", "定義ファイルに PLCADRS がないため、内蔵コントローラのレジスタとするチャンネルはありません。",
     "The definition file has no PLCADRS; no channel is taken as a register of the built-in controller."),
    ("DiscardCapture", "表示中のデータは保存されていません。保存せずに閉じますか？",
     "The data shown are not saved. Close without saving them?"),
]
MESSAGES = [
    ("設定ファイル TraceBkTq.ini がありません。", "The settings file TraceBkTq.ini is missing."),
    ("機種の定義ファイルがありません。", "The definition file of the model is missing."),
    ("インバータからデータを読み出せません。", "Data cannot be read from the drive."),
    ("インバータに記録されているトレースバックブロックの一覧です。",
     "These trace-back blocks are stored in the drive."),
    ("読み出すブロックを選んでください。", "Choose the block to read."),
    ("インバータにトレースバックブロックが記録されていません。", "No trace-back block is stored in the drive."),
    ("トレースバックデータを読出し中", "Reading trace-back data"),
    ("通信ポートは使用中です。", "The serial port is in use."),
    ("通信ポートを開けません。", "The serial port cannot be opened."),
    ("ファイルを保存できません。", "The file cannot be saved."),
    ("ログファイルを開けません。", "The log file cannot be opened."),
    ("信号が設定されているチャンネルがありません。", "No channel has a signal."),
    ("次のトリガを待ちます。", "Waiting for the next trigger."),
    ("ストレージの設定をインバータに書き込めません。", "The storage set-up cannot be written to the drive."),
    ("トリガ待ちです。", "Waiting for the trigger."),
    ("(未使用)", "(not used)"),
    ("表示文ファイルがありません。", "The caption file is missing."),
    ("ブロックのチェックワードが正しくありません。", "The check word of the block is wrong."),
    ("ストレージデータを読出し中", "Reading storage data"),
    ("トレースバックブロックの選択", "Trace-back block selection"),
    ("印刷しませんでした。", "Nothing was printed."),
    ("印刷する画面をビットマップファイルに保存しますか？", "Save the printed picture as a bitmap file?"),
    ("描画資源が不足しています。横軸スケールを戻します。",
     "Drawing resources are exhausted; the horizontal scale goes back."),
    ("接続されたインバータは選択した機種と異なります。", "The connected drive is not the chosen model."),
    ("ROM名または制御モードを読み出せません。", "The ROM name or the control mode cannot be read."),
]

# ---- starter settings (TraceBkTq.ini) ---------------------------------------------
DEFAULT_COLORS = [15, 1, 4, 5, 8, 12, 13, 16, 18, 19]
STARTER_GENERAL = [("Mode", "0"), ("Com", "0"), ("TrgCh", "0"), ("TrgLvl", "0"), ("TrgDir", "0"),
                   ("TrgPit", "2"), ("Pitch", "10"), ("BkGnd", "3"), ("Gld", "2"), ("Machine", "0"),
                   ("MAPFILE", "")]
# Channel c shows signal STARTER_SIGNALS[c] of TraceBkTq.mes.
STARTER_SIGNALS = [0, 1, 5, 10, 11, 26, 27, 28, 29, 3]
