#!/usr/bin/env python3
"""Every picture and every local link that README.md and the pages of docs/
name exists.

A link is the target of a Markdown link or picture, [text](target) or
![text](target); web addresses and pure anchors are not files and are skipped,
and an anchor after a file name is cut off. Targets are relative to the page
that names them. Prints each missing target with its page and line; exit 1
when any is missing, 2 when there is nothing to check.
"""
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def pages(root):
    found = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    for dirpath, _, files in os.walk(docs):
        found += [os.path.join(dirpath, f) for f in sorted(files) if f.endswith(".md")]
    return [p for p in found if os.path.isfile(p)]


def targets(text):
    in_code = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            in_code = not in_code
            continue
        if in_code or line.startswith("    "):
            continue
        for m in LINK.finditer(line):
            yield number, m.group(1)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    checked = 0
    missing = []
    for page in pages(root):
        with open(page, encoding="utf-8") as f:
            text = f.read()
        for number, target in targets(text):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I) or target.startswith("#"):
                continue
            path = target.split("#", 1)[0]
            checked += 1
            full = os.path.normpath(os.path.join(os.path.dirname(page), path))
            if not os.path.exists(full):
                missing.append(f"{os.path.relpath(page, root)}:{number}: {target}")
    for m in missing:
        print("missing:", m)
    if checked == 0:
        print("no links found")
        return 2
    print(f"{checked} links, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
