#!/usr/bin/env python3
"""Writes the parameter console's fragments of ConIndicateMsg.smg (Ini/ Japanese,
Inie/ English) from the console text table (texts.py).

Provenance: example data, authored for this program: the wording of the texts
is this program's own (the keys are those the console looks up). Each fragment
carries the marker KDTQ-EXAMPLE-DATA in a comment line.

  gentexts.py [<data-dir>]           write the files
  gentexts.py [<data-dir>] --check   exit 1 when a written file would differ
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
from datasources import example_comment, write_sources  # noqa: E402
import texts as T  # noqa: E402

MESSAGE_COUNT = 85


def validate():
    assert [m[0] for m in T.MESSAGES] == list(range(MESSAGE_COUNT)), "[IndicateMessage] 0..84 without gaps"
    keys = [c[0].lower() for c in T.CAPTIONS] + [p[0].lower() for p in T.POSITIONS]
    assert len(set(keys)) == len(keys), "every caption key once"
    counts = {"W_RG1": 3, "W_RG2": 2, "P_RG1": 3}
    for section, ja, en in T.CHOICES:
        assert len(ja) == len(en) == counts[section], section
        for item in ja + en:
            assert item.lower() not in keys, "choice item %s would shadow a caption" % item
            assert item == item.strip() and "=" not in item and not item.startswith((";", "["))
    assert dict((c[0], c[1]) for c in T.CAPTIONS)["ma_sel_View"] == "---"
    assert [e[0] for e in T.ERRORS] == [30, 31, 32]
    for name, ja, en in T.MODEL_CHOICES:
        assert name.lower() not in keys and "=" not in name and name == name.strip(), name
        assert ja and en and ja == ja.strip() and en == en.strip(), name
    for key, ja, en in T.MORE_CAPTIONS:
        assert key.lower() not in keys and ja == ja.strip() and en == en.strip(), key
    # Numbered texts are read through the INI reader, which trims and unquotes.
    for _, ja, en in T.MESSAGES + T.ERRORS:
        for text in (ja, en):
            assert text and text == text.strip() and not text.startswith('"'), text
    for _, ja, en in T.CAPTIONS:
        for text in (ja, en):
            assert text == text.rstrip(), "no trailing blank: %r" % text


def fragment(lang):
    pick = 1 if lang == "ja" else 2
    head = ("; パラメータコンソールの表示文字列と番号付きメッセージ (tools/console/gentexts.py が生成)"
            if lang == "ja" else
            "; Texts and numbered messages of the parameter console (written by tools/console/gentexts.py)")
    out = [head, example_comment(), "[IndicateMessage]"]
    out += ["%d=%s" % (m[0], m[pick]) for m in T.MESSAGES]
    out += ["", "[ConsoleCaptions]"] + ["%s=%s" % (c[0], c[pick]) for c in T.CAPTIONS]
    out += ["", "[ConsolePositions]"] + ["%s=%d" % (p[0], p[pick]) for p in T.POSITIONS]
    for section, ja, en in T.CHOICES:
        out += ["", "[%s]" % section] + ["%s=" % item for item in (ja if lang == "ja" else en)]
    return "\n".join(out) + "\n"


def more_texts(lang):
    pick = 1 if lang == "ja" else 2
    out = ["[ModelChoiceTexts]"] + ["%s=%s" % (m[0], m[pick]) for m in T.MODEL_CHOICES]
    out += ["", "[MoreCaptions]"] + ["%s=%s" % (c[0], c[pick]) for c in T.MORE_CAPTIONS]
    return "\n".join(out) + "\n"


def errors(lang):
    pick = 1 if lang == "ja" else 2
    return "\n".join(["[ErrorMsg]"] + ["%d=%s" % (e[0], e[pick]) for e in T.ERRORS]) + "\n"


def outputs():
    out = {}
    for folder, lang in (("Ini", "ja"), ("Inie", "en")):
        base = os.path.join("home", folder, "ConIndicateMsg.smg.d")
        out[os.path.join(base, "10-console.smg")] = fragment(lang)
        out[os.path.join(base, "30-console-errors.smg")] = errors(lang)
        out[os.path.join(base, "40-more-captions.smg")] = more_texts(lang)
    return out


def main(argv):
    validate()
    return write_sources(argv, HERE, outputs(), "console text table")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
