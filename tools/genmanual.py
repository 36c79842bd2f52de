#!/usr/bin/env python3
"""Writes the user's manual installed with the program from docs/.

The manual is the start page (manual.md, and manual-ja.md in Japanese) and the
pages it lists, with the pictures they show, in one folder. The pages are
copied as they are but for their links out of the manual: a link to the
README becomes one to the start page, a link to the developers' notes names
the notes in the source tree.

  genmanual.py <docs-dir> <out-dir> [--stamp FILE]
"""
import os
import re
import sys

START_PAGES = ["manual.md", "manual-ja.md"]
PAGES = [
    "projects-and-main-window.md", "projects.md", "circuit-editor.md", "compiled-operands.md", "transfer.md",
    "monitor-trend.md", "cross-reference.md", "parameter-console.md", "drive-monitor.md", "printing.md",
    "compare.md", "conversion.md", "settings.md", "installed-data.md", "simulated-drive.md",
]

LINK = re.compile(r"(!?)\[([^\]]*)\]\(([^)\s]+)\)")


def rewrite(text):
    def one(m):
        image, label, target = m.group(1), m.group(2), m.group(3)
        if image:
            return m.group(0)
        if target.startswith("../README.md"):
            return "[%s](manual.md)" % label
        if target.startswith("developers.md"):
            return "%s (the developers' notes, docs/developers.md in the source)" % label
        return m.group(0)

    return LINK.sub(one, text)


def pictures(text):
    return sorted({m.group(3) for m in LINK.finditer(text) if m.group(1) and "/" not in m.group(3)})


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    docs, out = argv[1], os.path.join(argv[2], "manual")
    stamp = argv[argv.index("--stamp") + 1] if "--stamp" in argv else None
    os.makedirs(out, exist_ok=True)
    written = []
    for page in START_PAGES + PAGES:
        with open(os.path.join(docs, page), encoding="utf-8") as f:
            text = f.read()
        write_if_changed(os.path.join(out, page), rewrite(text).encode("utf-8"))
        written.append(page)
        for picture in pictures(text):
            with open(os.path.join(docs, picture), "rb") as f:
                write_if_changed(os.path.join(out, picture), f.read())
            written.append(picture)
    if stamp:
        with open(stamp, "w") as f:
            f.write("\n".join(sorted(set(written))) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
