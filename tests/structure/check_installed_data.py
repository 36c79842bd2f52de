#!/usr/bin/env python3
"""The table of installed data in docs/installed-data.md is true to the data.

Every file the build installs into the data home (as tools/gendata.py writes
it) matches a row of the table; every row matches some file; a row's
provenance is documented, derived or example; and a file carries the example
marker in its first 4096 bytes exactly when its row names a place for it
(any marker column but "none..."). Prints each fault; exit 1 when there is
any, 2 when the table cannot be found.

  check_installed_data.py <source root>
"""
import fnmatch
import os
import re
import sys

MARKER = b"KDTQ-EXAMPLE-DATA"
WINDOW = 4096
PROVENANCES = ("documented", "derived", "example")


def table_rows(page):
    """[(line number, [patterns], provenance, marker)] of the table after "## The files",
    its columns found by the names of its heading row."""
    rows = []
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index("## The files")
    except ValueError:
        return rows
    columns = None
    for number, line in enumerate(lines[start:], start + 1):
        if not line.startswith("|") or line.startswith("|---"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if columns is None:
            # The heading row names the columns: files, provenance, example marker.
            if not all(name in cells for name in ("files", "provenance", "example marker")):
                return rows
            columns = (cells.index("files"), cells.index("provenance"), cells.index("example marker"), len(cells))
            continue
        files, provenance, marker, count = columns
        if len(cells) != count:
            rows.append((number, [], "", ""))
            continue
        patterns = re.findall(r"`([^`]+)`", cells[files])
        rows.append((number, patterns, cells[provenance], cells[marker]))
    return rows


def matches(pattern, rel):
    # "Ini*/" is the Ini/ and Inie/ folders; other stars stay within a name.
    for folder in (["Ini", "Inie"] if pattern.startswith("Ini*/") else [None]):
        p = folder + pattern[4:] if folder else pattern
        if fnmatch.fnmatchcase(rel, p) and rel.count("/") == p.count("/"):
            return True
    return False


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    sys.path.insert(0, os.path.join(root, "tools"))
    import gendata  # noqa: E402

    rows = table_rows(os.path.join(root, "docs", "installed-data.md"))
    if not rows:
        print("docs/installed-data.md: no table after '## The files'")
        return 2
    faults = []
    for number, patterns, provenance, marker in rows:
        if not patterns:
            faults.append("docs/installed-data.md:%d: a row without file names" % number)
        if provenance.split(" ")[0] not in PROVENANCES:
            faults.append("docs/installed-data.md:%d: provenance %r" % (number, provenance))
    files = gendata.collect(os.path.join(root, "data"))
    used = set()
    for rel, sources in sorted(files.items()):
        if os.path.basename(rel) == ".keep":
            continue  # an empty folder, no file
        found = [r for r in rows if any(matches(p, rel) for p in r[1])]
        if not found:
            faults.append("%s: installed but not in the table" % rel)
            continue
        if len(found) > 1:
            faults.append("%s: in %d rows of the table" % (rel, len(found)))
        number, _, provenance, marker = found[0]
        used.add(number)
        content = gendata.render(rel, sources) or b""
        has = MARKER in content[:WINDOW]
        wants = not marker.lower().startswith("none")
        if provenance.startswith("example") and wants and not has:
            faults.append("%s: example data without the marker in its first %d bytes" % (rel, WINDOW))
        if not wants and has:
            faults.append("%s: carries the marker, which its row says it does not" % rel)
        if not provenance.startswith("example") and has:
            faults.append("%s: %s data carries the example marker" % (rel, provenance.split(" ")[0]))
    for number, patterns, _, _ in rows:
        if patterns and number not in used:
            faults.append("docs/installed-data.md:%d: no installed file matches %s" % (number, patterns))
    for f in faults:
        print(f)
    print("%d installed files, %d rows, %d faults" % (len(files), len(rows), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
