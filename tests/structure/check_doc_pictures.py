#!/usr/bin/env python3
"""Every picture in docs/ is shown by a page and made by a picture script.

A picture is shown when README.md or a page of docs/ links it (![text](file)
or [text](file)). It is made by a script when its name, or for a Japanese
picture "<name>-ja.png" the name without "-ja", stands in a picture script or
a program such a script runs (files under bench/ and scripts/). Prints each
picture that is not, with what it lacks; exit 1 when there is one, 2 when
docs/ holds no picture.

Usage: check_doc_pictures.py <source root>
"""
import os
import re
import sys

LINK = re.compile(r"\]\(([^)\s]+\.png)(?:#[^)]*)?\)")
SCRIPT_EXT = (".sh", ".cpp", ".py", ".h")


def pages(root):
    found = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    found += [os.path.join(docs, f) for f in sorted(os.listdir(docs)) if f.endswith(".md")]
    return [p for p in found if os.path.isfile(p)]


def linked(root):
    shown = set()
    for page in pages(root):
        with open(page, encoding="utf-8") as f:
            for m in LINK.finditer(f.read()):
                shown.add(os.path.normpath(os.path.join(os.path.dirname(page), m.group(1))))
    return shown


def script_text(root):
    texts = []
    for top in ("bench", "scripts"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(SCRIPT_EXT):
                    with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                        texts.append(f.read())
    return "\n".join(texts)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    docs = os.path.join(root, "docs")
    pictures = sorted(f for f in os.listdir(docs) if f.endswith(".png"))
    if not pictures:
        print("no pictures in docs/")
        return 2
    shown = linked(root)
    scripts = script_text(root)
    faults = []
    for picture in pictures:
        name = picture[:-len(".png")]
        if os.path.normpath(os.path.join(docs, picture)) not in shown:
            faults.append(f"docs/{picture}: no page shows it")
        base = name[:-len("-ja")] if name.endswith("-ja") else name
        if not re.search(r"(?<![A-Za-z0-9_-])(" + re.escape(name) + "|" + re.escape(base) + r")(?![A-Za-z0-9_])", scripts):
            faults.append(f"docs/{picture}: no picture script makes it")
    for f in faults:
        print(f)
    print(f"{len(pictures)} pictures, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
