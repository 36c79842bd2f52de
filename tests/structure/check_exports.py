#!/usr/bin/env python3
"""Each library exports exactly its export table.

For every library given: the dynamic symbols it defines (nm -D --defined-only)
are the names of deliverables/exports/<library>.txt, no more and no fewer; the
functions its sources mark with its export macro are those names too; and no
name stands in two tables (one exporter per function). Prints every difference
and exits 1 when there is one.

Usage: check_exports.py <source root> <library>=<path of the built library>...
"""
import os
import re
import subprocess
import sys

MACRO = {
    'NOLTFILE': 'NOLTFILE_EXPORT',
    'QvDCL': 'QVDCL_EXPORT',
    'QVDLL': 'QVDLL_EXPORT',
    'Dialog': 'DIALOG_EXPORT',
    'QvPrint': 'QVPRINT_EXPORT',
    'ConvertToTq': 'CONVERTTOTQ_EXPORT',
}
SOURCE_EXT = ('.h', '.cpp', '.c')
SKIP_DIRS = {'tests', 'bench', 'fuzz', 'build', '.git', 'tools', 'data', 'docs'}


def read_table(root, lib):
    names = []
    with open(os.path.join(root, 'deliverables', 'exports', lib + '.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                names.append(line)
    return names


def dynamic_symbols(path):
    out = subprocess.run(['nm', '-D', '--defined-only', path], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.strip()}


def marked_functions(root):
    """{macro: {function name: [file:line]}} of declarations marked with an export macro."""
    pattern = re.compile(r'^\s*(' + '|'.join(MACRO.values()) + r')\b.*?\b([A-Za-z_]\w*)\s*\(')
    marked = {m: {} for m in MACRO.values()}
    for dirpath, dirnames, files in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        if rel.split(os.sep)[0] in SKIP_DIRS or rel.startswith('build'):
            dirnames[:] = []
            continue
        for fn in files:
            if not fn.endswith(SOURCE_EXT) or os.path.join(rel, fn) == os.path.join('platform', 'export.h'):
                continue
            path = os.path.join(dirpath, fn)
            with open(path, encoding='utf-8', errors='replace') as f:
                for lineno, line in enumerate(f, 1):
                    m = pattern.match(line)
                    if m:
                        marked[m.group(1)].setdefault(m.group(2), []).append(f'{os.path.join(rel, fn)}:{lineno}')
    return marked


def main():
    root = sys.argv[1]
    libs = dict(arg.split('=', 1) for arg in sys.argv[2:])
    marked = marked_functions(root)
    problems = []
    owner = {}
    for lib in MACRO:
        table = read_table(root, lib)
        for name in table:
            if name in owner:
                problems.append(f'{name}: in the export tables of both {owner[name]} and {lib}')
            owner.setdefault(name, lib)
        dupes = {n for n in table if table.count(n) > 1}
        problems += [f'{lib}: {n} stands twice in its table' for n in sorted(dupes)]
        want = set(table)
        if lib in libs:
            have = dynamic_symbols(libs[lib])
            problems += [f'{lib}: exports {n}, which is not in its table' for n in sorted(have - want)]
            problems += [f'{lib}: does not export {n} of its table' for n in sorted(want - have)]
        mine = marked[MACRO[lib]]
        problems += [f'{lib}: {n} is marked {MACRO[lib]} ({", ".join(mine[n])}) but not in its table'
                     for n in sorted(set(mine) - want)]
        problems += [f'{lib}: {n} of its table is marked {MACRO[lib]} nowhere' for n in sorted(want - set(mine))]
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} difference(s) between the libraries and their export tables')
        return 1
    print('each library exports exactly its table')
    return 0


if __name__ == '__main__':
    sys.exit(main())
