#!/usr/bin/env python3
"""Writes the drive monitor's installed data from its description
(monitordata.py): the model list of infomation.ini, the definition file of
every served drive family, the caption file in both languages, the starter
settings, and the drive memory the simulated drive holds for each family (so
the addresses the definition files name and the ones the tests serve agree),
with the ROM name of each family's drive.

Provenance: everything written here is example data, authored for this program
and not that of any real drive: the drive addresses, signal lists, scale groups
and capacity lists of the definition files (*.mes), the captions, the model
list and the starter settings. The definition files and the caption files
carry the marker KDTQ-EXAMPLE-DATA in a comment line; TraceBkTq.ini carries
none, since the monitor rewrites it as its own settings file. The simulated
drive's memory files under tests/support/ are test data, not installed.

  genmonitor.py [<data-dir>]           write the files
  genmonitor.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
from datasources import example_comment, write_sources  # noqa: E402
import monitordata as D  # noqa: E402


def check_name(name):
    assert name and not any(c in name for c in ",=/\n"), "bad signal name %r" % name
    return name


def definition_value(name, address, kind, group, bits):
    assert address % 2 == 0 and 0 <= group <= 19
    fields = ["%s/%08X" % (check_name(name), address), kind, str(group)]
    if kind in ("Bit", "Filter"):
        assert bits and len(bits) == 16
        fields += bits
    assert len(fields) <= 20 and all("," not in f for f in fields)
    return ",".join(fields)


def record_value(name, kind, group, bits):
    fields = [check_name(name), kind, str(group)]
    if kind == "Bit":
        assert len(bits) == 16
        fields += bits
    return ",".join(fields)


def signals(family):
    """The family's signal list in definition order: named signals, numbered
    monitor words up to the filtered signals at 166..171, model signals after
    them, the user template last."""
    f = D.FAMILIES[family]
    named = list(D.COMMON) + list(D.FAMILY_SIGNALS[f["kind"]])
    tail = list(D.MODEL_SIGNALS.get(family, []))
    count = f["count"]
    assert 172 < count <= 190
    fill = D.FILTERED_FIRST - len(named)
    assert fill > 0
    words = [("Monitor d-%03d" % k, "digit", 12, None) for k in range(fill)]
    after = count - 1 - (D.FILTERED_FIRST + len(D.FILTERED))
    assert after >= len(tail), family
    tail += [("Option word %02d" % k, "digit", 12, None) for k in range(after - len(tail))]
    out = named + words + list(D.FILTERED) + tail + [D.TEMPLATE]
    assert len(out) == count and out[D.FILTERED_FIRST][0] == D.FILTERED[0][0]
    names = [s[0] for s in out]
    assert len(set(names)) == len(names), "%s: a signal is named twice" % family
    return out


def in_language(signal, lang):
    """A signal's definition with its names in the language ("en" or "ja");
    the address, kind and scale group are the same in both."""
    name, kind, group, bits = signal
    if lang == "en":
        return signal
    ja = D.JA_NAMES.get(name)
    for pattern, ja_pattern in (("Monitor d-", D.JA_MONITOR_WORD), ("Option word ", D.JA_OPTION_WORD)):
        if ja is None and name.startswith(pattern) and name[len(pattern):].isdigit():
            ja = ja_pattern % int(name[len(pattern):])
    assert ja, "no Japanese name for %r" % name
    if bits:
        assert tuple(bits) in D.JA_BITS, "no Japanese bit names for %s" % name
        bits = D.JA_BITS[tuple(bits)]
        assert len(bits) == 16
    return (ja, kind, group, bits)


def capacity_lists(kind):
    caps = ["200V-" + c for c, _ in D.CAP_200] + ["400V-" + c for c, _ in D.CAP_400]
    cur = ["%g" % a for _, a in D.CAP_200] + ["%g" % a for _, a in D.CAP_400]
    assert len(caps) <= 80
    return caps, cur


def address_of(family, key):
    f = D.FAMILIES[family]
    for k, off, _, _ in D.ADDRESS_KEYS:
        if k == key:
            return f["prm"] + off
    raise KeyError(key)


def plc_address(family):
    # The built-in controller's twelve registers sit after the signal words.
    return D.FAMILIES[family]["ram"] + 0x300


def definition_file(family, lang="en"):
    f = D.FAMILIES[family]
    out = ["; Drive monitor definitions: %s" % f["file"], example_comment(),
           "; Address keys: drive addresses in hexadecimal digits without prefix.",
           "; TRDnn=name/address,kind or unit,scale group[,16 bit names]",
           "; CH<control mode><channel>=name,kind or unit,scale group[,16 bit names]",
           "[Address]"]
    for key, _, _, _ in D.ADDRESS_KEYS:
        a = plc_address(family) if key == "PLCADRS" else address_of(family, key)
        out.append("%s=%08X" % (key, a))
    caps, cur = capacity_lists(f["kind"])
    out.append("CAPSTR=" + ",".join(caps))
    out.append("CAPCUR=" + ",".join(cur))
    out.append("CAPPOT=" + ",".join(str(p) for p in D.CAP_POT[:len(caps)]))
    modes = (D.JA_CONTROL_MODES if lang == "ja" else D.CONTROL_MODES)[f["kind"]]
    assert len(modes) == len(D.CONTROL_MODES[f["kind"]])
    out.append("INVSEL=" + ",".join(modes))
    out.append("[Signal]")
    named = [in_language(s, lang) for s in signals(family)]
    assert len(set(s[0] for s in named)) == len(named), "%s: a signal is named twice" % family
    for i, (name, kind, group, bits) in enumerate(named):
        out.append("TRD%02X=%s" % (i, definition_value(name, f["ram"] + 2 * i, kind, group, bits)))
    out.append("[Record]")
    for mode in range(3):
        for k, (name, kind, group, bits) in enumerate(in_language(s, lang) for s in D.RECORD_CHANNELS[mode]):
            out.append("CH%d%X=%s" % (mode, k, record_value(name, kind, group, bits)))
    return "\n".join(out) + "\n"


def model_list():
    out = ["[MoniMES]",
           "; Drive monitor: model list (key shown in the list = definition file). The",
           "; monitor relies on the positions; KdTqD and Orvel are listed but not served."]
    keys = [k for k, _ in D.MODELS]
    assert len(keys) == 22 and len(set(k.lower() for k in keys)) == 22
    for key, fam in D.MODELS:
        out.append("%s=%s" % (key, D.FAMILIES[fam]["file"]))
    return "\n".join(out) + "\n"


def caption_file(lang):
    i = 1 if lang == "ja" else 2
    out = ["; Drive monitor captions: control name = caption (menus and labels), the",
           "; log file filters, the window's fixed texts, and the numbered messages.", example_comment()]
    keys = []
    named = dict((s[0], s) for s in D.COMMON)
    flag_words = [("FlagWord%d" % (k + 1), D.JA_NAMES[n], n) for k, n in enumerate(D.FLAG_WORDS) if n in named]
    assert len(flag_words) == 4, "every flag word is a signal of every family"
    for row in D.CAPTIONS + flag_words + D.FILTERS + D.BOX_TITLES + D.DIALOG_CAPTIONS + D.TRIGGER_PANEL + D.FIXED_TEXTS:
        assert "\n" not in row[i]
        out.append("%s=%s" % (row[0], row[i]))
        keys.append(row[0].lower())
    assert len(set(keys)) == len(keys), "a caption key twice"
    out.append("")
    out.append("[Message]")
    assert len(D.MESSAGES) == 25
    for n, texts in enumerate(D.MESSAGES):
        out.append("%d=%s" % (n, texts[i - 1]))
    return "\n".join(out) + "\n"


def starter_settings():
    sig = signals("AB")
    out = ["%s=%s" % kv for kv in D.STARTER_GENERAL]
    for c in range(10):
        n = D.STARTER_SIGNALS[c]
        name, kind, _, _ = sig[n]
        unit = 1 if kind == "Bit" else 0
        out += ["NamI%d=%d" % (c, n), "Name%d=%s" % (c, name), "Unit%d=%d" % (c, unit), "Scale%d=3" % c,
                "Color%d=%d" % (c, D.DEFAULT_COLORS[c]), "0Lvl%d=%d" % (c, 9 if c < 5 else 0), "CB%d=1" % c]
    r = D.FAMILIES["AB"]["rating"]
    out += ["Dcap=%d" % r[0], "Dmod=%d" % r[1], "Dtop=%d" % r[2], "Dpol=%d" % r[3]]
    return "\n".join(out) + "\n"


def drive_memory():
    """Lines "<definition file> <key> <address> <bytes> <value>" (hex address,
    decimal value) for each family's rating words and trace-back store, and
    "<file> TRD<nn> <address> 2 <value>" for a value in each signal word."""
    out = ["# Drive memory of the simulated drive per monitor definition file (written by",
           "# tools/monitor/genmonitor.py from the same description as the files)."]
    for fam in sorted(D.FAMILIES):
        f = D.FAMILIES[fam]
        cap, mode, top, poles, scale = f["rating"]
        values = dict(capacity=cap, control=mode, top=top, poles=poles, poles_ch=poles, speedscale=scale,
                      ramstart=f["ram"] + 0x1000, **D.STORE)
        if fam in D.LONG_RECORD_FAMILIES:
            values["blockbytes"] = 3320
        for key, off, size, what in D.ADDRESS_KEYS:
            if size:
                out.append("%s %s %08X %d %d" % (f["file"], key, f["prm"] + off, size, values[what]))
        for i, s in enumerate(signals(fam)):
            out.append("%s TRD%02X %08X 2 %d" % (f["file"], i, f["ram"] + 2 * i, (i * 37) % 1000))
    return "\n".join(out) + "\n"


def console_models():
    """The parameter console's model description (tools/models/models.py)."""
    spec = importlib.util.spec_from_file_location("console_models", os.path.join(HERE, "..", "models", "models.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def drives():
    """Lines "<definition file> <ROM name> <block-1 base> <capacity code>": the
    drive the simulated drive plays for each family."""
    M = console_models()
    by_name = {m["name"]: m for m in M.MODELS}
    out = ["# The drive of each monitor definition file for the simulated drive: ROM name",
           "# (from the parameter console's model description), base of setting block 1",
           "# and its capacity parameter (written by tools/monitor/genmonitor.py)."]
    for fam in sorted(D.FAMILIES):
        model, version = D.DRIVES[fam]
        name = M.example_rom_name(by_name[model], version)
        assert len(name) in (10, 12) and " " not in name, name
        out.append("%s %s %08X %d" % (D.FAMILIES[fam]["file"], name, D.BLOCK1_BASE, D.FAMILIES[fam]["rating"][0]))
    return "\n".join(out) + "\n"


def outputs():
    files = {"home/infomation.ini.d/40-monitor.ini": model_list(),
             "home/Ini/MoniIndicateMsg.smg": caption_file("ja"),
             "home/Inie/MoniIndicateMsg.smg": caption_file("en"),
             "home/TraceBkTq.ini": starter_settings(),
             "../tests/support/monitordrive.txt": drive_memory(),
             "../tests/support/monitordrives.txt": drives()}
    for fam in D.FAMILIES:
        files["home/" + D.FAMILIES[fam]["file"]] = definition_file(fam)
        # The Japanese program's names, beside its other Japanese texts.
        files["home/Ini/" + D.FAMILIES[fam]["file"]] = definition_file(fam, "ja")
    served = {fam for _, fam in D.MODELS} | {"CHP"}
    assert served == set(D.FAMILIES), "a family without a model"
    return files


def main(argv):
    return write_sources(argv, HERE, outputs(), "monitor description")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
