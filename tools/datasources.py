"""Writes data sources generated from a description (UTF-8 files under data/),
or checks that the committed ones are what the description writes."""
import os


def write_sources(argv, here, outputs, what):
    """argv: the generator's command line ([<data-dir>] [--check]); here: the
    generator's folder (the data folder defaults to ../../data from it);
    outputs: {path relative to the data folder: text, or bytes for a binary
    file}; what: the description's name in messages. Returns the exit status."""
    args = [a for a in argv[1:] if not a.startswith("--")]
    data = args[0] if args else os.path.join(here, "..", "..", "data")
    check = "--check" in argv
    bad = 0
    for rel, text in sorted(outputs.items()):
        path = os.path.join(data, rel)
        binary = isinstance(text, bytes)
        old = None
        if os.path.exists(path):
            with open(path, "rb") if binary else open(path, "r", encoding="utf-8", newline="") as f:
                old = f.read()
        if check:
            if old != text:
                print("differs from the %s: %s" % (what, rel))
                bad += 1
            continue
        if old != text:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") if binary else open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
    return 1 if bad else 0


# Installed data authored for this program, not that of any real drive, says so
# in a marker among its first lines (the program looks for it in a file's first
# 4096 bytes): a comment line, or a field or text that no reader takes. A site
# replaces such a file with its own under the same name in the data home.
EXAMPLE_MARKER = "KDTQ-EXAMPLE-DATA"
EXAMPLE_NOTE = "example data written for this program, not that of any real drive"


def example_comment(lead=";"):
    """The marker as a comment line of a format whose comments start with `lead`."""
    return "%s %s: %s." % (lead, EXAMPLE_MARKER, EXAMPLE_NOTE)
