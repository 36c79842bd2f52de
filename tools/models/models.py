"""The drive models the parameter console knows: one description from which the
model information file's model sections (data/home/infomation.ini.d/30-models.ini)
and the ROM version lists and ROM conversion tables (data/home/ofiles/) are
written. genmodels.py writes them; the parameter definition files and capacity
tables of the page builders come from the same rows.

Captions in this file serve both languages: they are written language-neutral.
No value carries outer blanks or enclosing quotes (the INI reader trims them).
"""

# Application modes, in code order (0 easy mode, 1 full mode).
APPLY = ["Easy mode", "Full mode"]

# Control-mode lists, at most three names each, in control-mode order. A list
# that serves two sections (Control and Control_EMS, Control_R and
# Control_NPlxR) is written once, so the header and the dialog always agree.
_IM3 = ["IM V/f (open loop)", "IM V   (vector)", "JQ V   (vector)"]
_R2 = ["Regenerative converter", "PWM converter (sine)"]
CONTROLS = {
    "Control": _IM3,
    "Control_CH": ["Volt ctrl (DC bus voltage)", "Curr ctrl (DC current)"],
    "Control_EMS": _IM3,
    "Control_G": ["IM V/f (open loop)", "IM V   (vector)"],
    "Control_DC": ["DC motor  (armature)", "DC motor  (field weakening)"],
    "Control_DP": ["DC supply (constant voltage)", "DC supply (constant current)"],
    "Control_R": _R2,
    "Control_CAT": ["IM V/f (open loop)", "IM V (vector)"],
    "Control_NPlxR": _R2,
    "Control_NPlxCHD": ["StepDown (buck chopper)", "Batt chg (charge control)"],
    "Control_NPlxCHU": ["StepUp  (boost chopper)", "Bus hold (DC link hold)"],
}

# Capacity lists, in capacity-code order. "//" marks a code the family does not
# have (never at position 2, which the model selection offers first). Codes from
# 22 up are the second capacity range.
_KW = ["0.4kW", "0.75kW", "1.5kW", "2.2kW", "3.7kW", "5.5kW", "7.5kW", "11kW", "15kW", "18.5kW",
       "22kW", "30kW", "37kW", "45kW", "55kW", "75kW", "90kW", "110kW", "132kW", "160kW",
       "200kW", "220kW", "250kW", "280kW", "315kW", "355kW", "400kW"]
_NPLX = ["//", "0.75kW", "1.5kW", "2.2kW", "3.7kW", "5.5kW", "7.5kW", "11kW", "15kW", "18.5kW", "22kW",
         "30kW", "37kW", "45kW", "55kW"]
CAPACITIES = {
    "CapA": ["0.4kW", "0.75kW", "1.5kW", "2.2kW", "3.7kW", "5.5kW", "7.5kW", "11kW", "15kW"],
    "CapB": _KW,
    "CapC": _KW,
    "CapCH": ["DC 50A", "DC 100A", "DC 150A", "DC 200A", "DC 300A", "DC 400A", "DC 600A", "DC 800A"],
    "CapSV": ["//", "//", "1.5kW", "2.2kW", "3.7kW", "5.5kW", "7.5kW", "11kW", "15kW", "22kW"],
    "CapMv": ["200kVA", "400kVA", "630kVA", "800kVA", "1000kVA", "1250kVA", "1600kVA"],
    "CapNPlx": _NPLX,
    "CapNPlxR": _NPLX,
    "CapKdPlx": ["0.4kW", "0.75kW", "1.5kW", "2.2kW", "3.7kW", "5.5kW", "7.5kW", "11kW"],
    "CapNPlxCH": ["DC 30A", "DC 60A", "DC 120A", "DC 240A", "DC 480A"],
}

# The four tabs of the model selection dialog: (shown name, tab, Machine code).
# Machine codes 6 and 7 are not offered there.
TABS = [
    ("KdTqA", 0, 0), ("KdTqB", 0, 1), ("KdTqC", 0, 2), ("KdTqSV", 0, 4), ("KdTqSDS", 0, 12),
    ("KdMvA", 0, 15),
    ("KdTqB Tex", 1, 5), ("KdTqB DCM", 1, 9), ("KdTqB EMS", 1, 10), ("DCPTq", 1, 11), ("KdTqG", 1, 8),
    ("KdTqCH", 2, 3), ("KdTqR", 2, 13), ("NPlxR", 2, 17), ("NPlx CHD", 2, 19), ("NPlx CHU", 2, 20),
    ("KvTq", 3, 14), ("NPlx", 3, 16), ("KdPlx", 3, 18),
]


def M(code, name, rom_section, capacity, control, mode_text, area_pair, newrom_key, newrom, versions,
      stem, family, display, serial="", popup=True):
    """One model.
    code         Machine code (position in [Machine])
    name         model name (key of [Machine], file name prefix of its definitions)
    rom_section  its ROM-version section; versions: the ROM versions it knows, in
                 ROM-code order (value = position), every one offered in its menu
    capacity, control  the sections the console's header reads (model table A)
    mode_text    bytes of a control-mode name the header shows (0: all)
    area_pair    parameter area layout 1..6
    newrom_key, newrom  the [NewROM] entry the model selection proposes
    stem         base of its file names in ofiles/ (<stem>popup.csv, <stem>cnv.csv)
    family       the first five characters of the drive's ROM name
    serial       KdPlx drives: the character between family and version
    display      the model's name as the console shows it ([ma_mas] field 0)
    popup        whether the ROM version menu lists it (codes 6 and 7 are never offered)
    """
    return dict(code=code, name=name, rom_section=rom_section, capacity=capacity, control=control,
                mode_text=mode_text, area_pair=area_pair, newrom_key=newrom_key, newrom=newrom,
                versions=versions, stem=stem, family=family, display=display, serial=serial, popup=popup)


MODELS = [
    M(0, "KdTqA", "ROM_VerA", "CapA", "Control", 6, 1, "KdTqA", "01-A1",
      ["01-A1", "01-A2", "31-A1"], "KdTqA", "KdTqA", "KdTqA"),
    M(1, "KdTqB", "ROM_VerB", "CapB", "Control", 6, 1, "KdTqB", "01-A1",
      ["01-A1", "01-A2", "02-A1", "41-B1"], "KdTqB", "KdTqB", "KdTqB"),
    M(2, "KdTqC", "ROM_VerC", "CapC", "Control", 6, 2, "KdTqC", "01-A1",
      ["01-A1", "01-B1", "02-A1"], "KdTqC", "KcTqC", "KdTqC"),
    M(3, "KdTqCH", "ROM_VerCH", "CapCH", "Control_CH", 10, 1, "KdTqCH", "00-A1",
      ["00-A1", "00-A2", "01-A1"], "KdTqCH", "CHTqH", "KdTqCH"),
    M(4, "KdTqSV", "ROM_VerSV", "CapSV", "Control", 6, 3, "KdTqSV", "00-A1",
      ["00-A1", "01-A1"], "SVTq", "SVTqS", "KdTqSV"),
    M(5, "KdTqB(Tex)", "ROM_VerB(F)", "CapB", "Control", 6, 1, "KdTqB(Tex)", "11-A1",
      ["11-A1", "11-A2", "12-A1"], "KdTqTex", "KdTqB", "KdTqB(Tex)"),
    M(6, "KdTqD", "ROM_VerD", "CapB", "Control", 6, 1, "", "",
      ["01-A1", "01-A2"], "KdTqD", "KjTqD", "KdTqD", popup=False),
    M(7, "Orvel", "ROM_VerZv", "CapB", "Control", 6, 1, "", "",
      ["01-A1", "02-A1"], "Orvel", "ZvRoV", "Orvel", popup=False),
    M(8, "KdTqG", "ROM_VerG", "CapB", "Control_G", 6, 4, "KdTqG", "01-A1",
      ["01-A1", "01-A2", "02-A1"], "KdTqG", "KgTqG", "KdTqG"),
    M(9, "KdTqB(DCM)", "ROM_VerDC", "CapB", "Control_DC", 10, 5, "KdTq", "21-A2",
      ["21-A1", "21-A2", "22-A1"], "DCTq", "KdTqB", "KdTqB(DCM)"),
    M(10, "KdTqB(EMS)", "ROM_VerEMS", "CapB", "Control_EMS", 10, 1, "KdTqB(EMS)", "E1-A1",
      ["E1-A1", "E1-A2", "E2-A1"], "EMS", "KdTqB", "KdTqB(EMS)"),
    M(11, "DCPTq", "ROM_VerDCP", "CapB", "Control_DP", 10, 1, "KdTqB(DCP)", "01-A1",
      ["01-A1", "01-A2"], "DCP", "DPTqB", "DCPTq"),
    M(12, "KdTqSDS", "ROM_VerSD", "CapSV", "Control", 6, 3, "KdTqSDS", "01-A2",
      ["01-A1", "01-A2", "02-A1"], "SDTq", "SDTqS", "KdTqSDS"),
    M(13, "KdTqR", "ROM_VerR", "CapB", "Control_R", 0, 6, "KdTqR", "01-A1",
      ["01-A1", "01-A2", "02-A1"], "KdTqR", "KqTqR", "KdTqR"),
    M(14, "KvTq", "ROM_VerCAT", "CapB", "Control_CAT", 0, 2, "KdTqCAT", "00-A1",
      ["00-A1", "00-A2", "01-A1"], "KdTqCAT", "KvTqC", "KvTq"),
    M(15, "KdMvA", "ROM_VerMvA", "CapMv", "Control", 6, 1, "KdMvA", "01-A1",
      ["01-A1", "01-A2"], "KdMvA", "KdMvA", "KdMvA"),
    M(16, "NPlx", "ROM_VerNPlx", "CapNPlx", "Control", 6, 1, "NPlx", "01-A1",
      ["01-A1", "01-A2", "03-A1"], "NPlx", "KdP9N", "NPlx"),
    M(17, "NPlxR", "ROM_VerNPlxR", "CapNPlx", "Control_R", 0, 6, "NPlxR", "01-A1",
      ["01-A1", "01-A2"], "NPlxR", "KqP9R", "NPlxR"),
    M(18, "KdPlx", "ROM_VerKdPlx", "CapKdPlx", "Control", 6, 1, "KdPlx", "01-001",
      ["01-001", "01-002", "01-011", "02-001"], "KdPlx", "KdPlx", "KdPlx", serial="-"),
    M(19, "NPlxCHD", "ROM_VerNPlxCHD", "CapNPlxCH", "Control_NPlxCHD", 8, 1, "NPlxCHD", "01-A1",
      ["01-A1", "01-A2", "02-A1"], "NPlxCHD", "CHPlD", "NPlxCHD"),
    M(20, "NPlxCHU", "ROM_VerNPlxCHU", "CapNPlxCH", "Control_NPlxCHU", 8, 1, "NPlxCHU", "11-A1",
      ["11-A1", "11-A2"], "NPlxCHU", "CHPlU", "NPlxCHU"),
]

# Sections the model selection dialog lists from instead of the header's
# (Machine code: (capacity section, control section)); each must list the same
# names in the same order as the header's section.
DIALOG_SECTIONS = {5: (None, "Control_EMS"), 14: ("CapC", None), 17: ("CapNPlxR", "Control_NPlxR")}


def example_rom_name(model, version):
    """The ROM name a drive of this model reports for a version (10 characters;
    12 for KdPlx drives)."""
    return model["family"] + model["serial"] + version


def conversion_allowed(old_prefix, new_prefix):
    """Whether a parameter set may move between two ROM generations: within a
    series always, to a later series yes, back to an earlier one no."""
    return old_prefix[:2] == new_prefix[:2] or new_prefix[:2] > old_prefix[:2]
