"""The module catalogue of the controller's system definition: module groups
with their kinds, every module with its codes, IO words and operation, the
master modules' station offsets, and the words of the system definition texts.

geniocatalogue.py writes the catalogue's three INI tables from this file."""

# Module groups (section "SystemDef"): group name -> kind.
#   1 base (a rack: ends the remote group before it), 2 IO module, 3 remote IO
#   master, 4 communication module, 5 controller, 7 remote station head.
GROUPS = [
    ("BASE_LIST", 1),
    ("CPU_LIST", 5),
    ("IO_LIST", 2),
    ("RM-MASTER_LIST", 3),
    ("RM-STATION_LIST", 7),
    ("RIO_LIST", 2),
    ("COMM_LIST", 4),
]
CPU_TOP = 5
COMM_TOP = 4

# Operations (section "IOOperPrm"): operation -> (parameter words, title).
# The operation number also names the unit kind's parameter page definition.
OPERATIONS = [
    ("0", 0, "No parameters"),
    ("1", 4, "Digital input filter"),
    ("2", 8, "Analog output range"),
    ("3", 12, "Analog input range and filter"),
    ("4", 16, "Counter mode and presets"),
    ("5", 24, "Remote IO link"),
    ("6", 32, "Communication port"),
]

# Parameter pages of the unit kinds (IODef.ini [IniFile] Parametor<operation>):
# operation -> (definition file, English title, Japanese title, items). The
# page reads the unit's record of the project's IO definition table: 118 words,
# the parameter words from word 18 on (PARAM_WORD0). An item is
#   (English name, Japanese name, word, shift, width, kind)
# with kind None (a number), ("text", words), ("button", word count, first,
# end) or ("choice", [(English, Japanese, code), ...]).
PARAM_WORD0 = 18

_RANGES = [("0 to 10 V", "0～10V", 0), ("-10 to 10 V", "-10～10V", 1), ("0 to 5 V", "0～5V", 2),
           ("1 to 5 V", "1～5V", 3), ("4 to 20 mA", "4～20mA", 4), ("0 to 20 mA", "0～20mA", 5)]
_OFF_ON = [("Off", "しない", 0), ("On", "する", 1)]
_AT_STOP = [("Clear", "クリア", 0), ("Hold", "保持", 1), ("Preset value", "プリセット値", 2)]
_COUNT_MODE = [("Up/down", "加減算", 0), ("Phase A/B x1", "2相 1逓倍", 1), ("Phase A/B x2", "2相 2逓倍", 2),
               ("Phase A/B x4", "2相 4逓倍", 3), ("Pulse and direction", "パルス+方向", 4)]
_BAUD = [("4800 bps", "4800bps", 0), ("9600 bps", "9600bps", 1), ("19200 bps", "19200bps", 2),
         ("38400 bps", "38400bps", 3), ("57600 bps", "57600bps", 4), ("115200 bps", "115200bps", 5)]
_PROTOCOL = [("Not used", "使用しない", 0), ("Controller link", "コントローラリンク", 1),
             ("Modbus RTU", "Modbus RTU", 2), ("Free format", "無手順", 3)]
_PARITY = [("None", "なし", 0), ("Odd", "奇数", 1), ("Even", "偶数", 2)]


def _w(n):
    return PARAM_WORD0 + n


PARAMETER_PAGES = [
    ("1", "IOPrmDI.ini", "Digital input parameters", "デジタル入力パラメータ", [
        ("Input filter", "入力フィルタ", _w(0), 0, 3, ("choice", [
            ("None", "なし", 0), ("1 ms", "1ms", 1), ("3 ms", "3ms", 2), ("10 ms", "10ms", 3), ("30 ms", "30ms", 4)])),
        ("Interrupt inputs", "割込み入力", _w(1), 0, 16, ("button", 1, 0, 16)),
        ("Pulse catch inputs", "パルスキャッチ入力", _w(2), 0, 16, ("button", 1, 0, 16)),
        ("Hold inputs at stop", "停止時の入力保持", _w(3), 0, 1, ("choice", _OFF_ON)),
    ]),
    ("2", "IOPrmAO.ini", "Analog output parameters", "アナログ出力パラメータ", [
        ("Channel 1 range", "チャンネル1 レンジ", _w(0), 0, 3, ("choice", _RANGES)),
        ("Channel 2 range", "チャンネル2 レンジ", _w(1), 0, 3, ("choice", _RANGES)),
        ("Channel 1 output at stop", "チャンネル1 停止時出力", _w(2), 0, 2, ("choice", _AT_STOP)),
        ("Channel 2 output at stop", "チャンネル2 停止時出力", _w(2), 4, 2, ("choice", _AT_STOP)),
        ("Channel 1 preset value", "チャンネル1 プリセット値", _w(3), 0, 16, None),
        ("Channel 2 preset value", "チャンネル2 プリセット値", _w(4), 0, 16, None),
        ("Resolution", "分解能", _w(5), 0, 1, ("choice", [("12 bits", "12ビット", 0), ("16 bits", "16ビット", 1)])),
    ]),
    ("3", "IOPrmAI.ini", "Analog input parameters", "アナログ入力パラメータ", [
        ("Channels in use", "使用チャンネル", _w(0), 0, 16, ("button", 1, 1, 5)),
        ("Channel 1 range", "チャンネル1 レンジ", _w(1), 0, 3, ("choice", _RANGES)),
        ("Channel 2 range", "チャンネル2 レンジ", _w(2), 0, 3, ("choice", _RANGES)),
        ("Channel 3 range", "チャンネル3 レンジ", _w(3), 0, 3, ("choice", _RANGES)),
        ("Channel 4 range", "チャンネル4 レンジ", _w(4), 0, 3, ("choice", _RANGES)),
        ("Averaging (samples)", "平均化回数", _w(5), 0, 8, None),
        ("Filter time constant (ms)", "フィルタ時定数(ms)", _w(6), 0, 16, None),
        ("Conversion", "変換方式", _w(7), 0, 1, ("choice", [("Sampling", "サンプリング", 0), ("Averaging", "平均化", 1)])),
    ]),
    ("4", "IOPrmCNT.ini", "Counter parameters", "カウンタパラメータ", [
        ("Channel 1 mode", "チャンネル1 モード", _w(0), 0, 3, ("choice", _COUNT_MODE)),
        ("Channel 2 mode", "チャンネル2 モード", _w(0), 4, 3, ("choice", _COUNT_MODE)),
        ("Channel 1 preset", "チャンネル1 プリセット", _w(1), 0, 16, None),
        ("Channel 2 preset", "チャンネル2 プリセット", _w(2), 0, 16, None),
        ("Channel 1 compare value", "チャンネル1 一致値", _w(3), 0, 16, None),
        ("Channel 2 compare value", "チャンネル2 一致値", _w(4), 0, 16, None),
        ("Ring counter", "リングカウンタ", _w(5), 0, 1, ("choice", _OFF_ON)),
        ("Preset input edge", "プリセット入力エッジ", _w(5), 1, 1, ("choice", [
            ("Rising", "立上り", 0), ("Falling", "立下り", 1)])),
    ]),
    ("5", "IOPrmRM.ini", "Remote IO link parameters", "リモートIOリンクパラメータ", [
        ("Transmission speed", "伝送速度", _w(0), 0, 3, ("choice", [
            ("156 kbps", "156kbps", 0), ("625 kbps", "625kbps", 1), ("2.5 Mbps", "2.5Mbps", 2), ("10 Mbps", "10Mbps", 3)])),
        ("Last station", "最終局番", _w(1), 0, 8, None),
        ("Stations in use", "使用局", _w(2), 0, 16, ("button", 2, 0, 16)),
        ("Stop on link error", "リンク異常時停止", _w(4), 0, 1, ("choice", _OFF_ON)),
        ("Retries", "リトライ回数", _w(5), 0, 4, None),
        ("Link watch time (ms)", "リンク監視時間(ms)", _w(6), 0, 16, None),
    ]),
    ("6", "IOPrmCOM.ini", "Communication port parameters", "通信ポートパラメータ", [
        ("Port name", "ポート名", _w(0), 0, 0, ("text", 8)),
        ("Port 1 protocol", "ポート1 プロトコル", _w(8), 0, 2, ("choice", _PROTOCOL)),
        ("Port 1 speed", "ポート1 通信速度", _w(9), 0, 3, ("choice", _BAUD)),
        ("Port 1 parity", "ポート1 パリティ", _w(10), 0, 2, ("choice", _PARITY)),
        ("Port 1 stop bits", "ポート1 ストップビット", _w(10), 2, 1, ("choice", [("1", "1", 0), ("2", "2", 1)])),
        ("Port 1 station number", "ポート1 局番", _w(11), 0, 8, None),
        ("Port 2 protocol", "ポート2 プロトコル", _w(12), 0, 2, ("choice", _PROTOCOL)),
        ("Port 2 speed", "ポート2 通信速度", _w(13), 0, 3, ("choice", _BAUD)),
        ("Port 2 parity", "ポート2 パリティ", _w(14), 0, 2, ("choice", _PARITY)),
        ("Port 2 stop bits", "ポート2 ストップビット", _w(14), 2, 1, ("choice", [("1", "1", 0), ("2", "2", 1)])),
        ("Port 2 station number", "ポート2 局番", _w(15), 0, 8, None),
        ("Response timeout (ms)", "応答監視時間(ms)", _w(16), 0, 16, None),
    ]),
]

# Modules: (name, group, module type code, represent code, input words or None,
# output words or None, operation, English title, Japanese title).
# None: the module's words are set per module in the system definition.
MODULES = [
    ("TQBASE", "BASE_LIST", 0x01, 0x00, 0, 0, "0", "Drive base, 3 slots", "ドライブベース 3スロット"),
    ("TQEXT4", "BASE_LIST", 0x02, 0x00, 0, 0, "0", "Extension base, 4 slots", "増設ベース 4スロット"),
    ("TQCPU", "CPU_LIST", 0x10, 0x01, 0, 0, "0", "Built-in controller", "内蔵コントローラ"),
    ("TQDI16", "IO_LIST", 0x21, 0x10, 1, 0, "1", "Digital input 16 points", "デジタル入力 16点"),
    ("TQDO16", "IO_LIST", 0x22, 0x20, 0, 1, "0", "Digital output 16 points", "デジタル出力 16点"),
    ("TQDIO8", "IO_LIST", 0x23, 0x30, 1, 1, "1", "Digital input and output 8 points each", "デジタル入出力 各8点"),
    ("TQAI4", "IO_LIST", 0x31, 0x40, 4, 0, "3", "Analog input 4 channels", "アナログ入力 4チャンネル"),
    ("TQAO2", "IO_LIST", 0x32, 0x50, 0, 2, "2", "Analog output 2 channels", "アナログ出力 2チャンネル"),
    ("TQCNT2", "IO_LIST", 0x41, 0x60, 4, 2, "4", "High-speed counter 2 channels", "高速カウンタ 2チャンネル"),
    ("TQAIX", "IO_LIST", 0x3F, 0x40, None, None, "3", "Analog input, channels as set", "アナログ入力 チャンネル数設定"),
    ("TQRM1", "RM-MASTER_LIST", 0x51, 0x70, 0, 0, "5", "Remote IO master", "リモートIOマスタ"),
    ("TQRM2", "RM-MASTER_LIST", 0x52, 0x70, 0, 0, "5", "Remote IO master, two lines", "リモートIOマスタ 2系統"),
    ("TQRST", "RM-STATION_LIST", 0x58, 0x71, 0, 0, "0", "Remote IO station head", "リモートIO局ヘッド"),
    ("RDI16", "RIO_LIST", 0x61, 0x10, 1, 0, "1", "Remote digital input 16 points", "リモートデジタル入力 16点"),
    ("RDO16", "RIO_LIST", 0x62, 0x20, 0, 1, "0", "Remote digital output 16 points", "リモートデジタル出力 16点"),
    ("RDIO8", "RIO_LIST", 0x63, 0x30, 1, 1, "1", "Remote digital input and output 8 points each", "リモートデジタル入出力 各8点"),
    ("TQSIO", "COMM_LIST", 0x71, 0x80, 0, 0, "6", "Serial communication, 2 ports", "シリアル通信 2ポート"),
    ("TQETH", "COMM_LIST", 0x72, 0x81, 0, 0, "6", "Network communication", "ネットワーク通信"),
]

# Memory types of the controller (the task INI's [Boundary] Type): (type,
# memory size in words, then the limits in K words of the automatic registers,
# the index registers, the function-block instances and the extended registers).
# The size goes to IODef.ini [IOOper], the limits to the main INI's
# [BoundaryMemMax] as "size in KW,automatic,index,instances,extended".
MEMORY_TYPES = [
    ("TQM128", 131072, 96, 32, 64, 64),
    ("TQM256", 262144, 192, 64, 128, 128),
]

# Remote IO masters: (name, station offset kind, IO offset).
#   offset kind 1: the master takes an offset entry after its own;
#   offset kind 2: the master takes a second, double entry (its second line).
#   IO offset non-zero: one status word before the master's stations.
MASTERS = [
    ("TQRM1", 1, 1),
    ("TQRM2", 2, 1),
]

# Words of the system definition texts (section "Translation"):
# (word, English, Japanese).
WORDS = [
    ("BASE", "Base", "ベース"),
    ("SLOT", "Slot", "スロット"),
    ("CPU", "Controller", "コントローラ"),
    ("IO", "IO module", "IOモジュール"),
    ("MASTER", "Remote IO master", "リモートIOマスタ"),
    ("STATION", "Station", "局"),
    ("COMM", "Communication", "通信"),
    ("INPUT", "Input", "入力"),
    ("OUTPUT", "Output", "出力"),
    ("EMPTY", "Empty", "空き"),
]
