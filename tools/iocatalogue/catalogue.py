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
