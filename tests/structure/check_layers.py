#!/usr/bin/env python3
"""Every include of the source folders goes down the layers of cmake/layers.txt.

A file may include headers of its own folder and of folders on lower layers;
folders of one layer include each other only through the peer export headers
that the layer table names. Includes that reach outside the layered folders
(tests, benchmarks, tools) are refused as well. Prints each offending include
and exits 1 when there is one.

Usage: check_layers.py <source root> [<layer table>]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.c')


def read_layers(path):
    ranks, peers = {}, {}
    rank = 0
    with open(path, encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            if words[0] == 'peer':
                peers.setdefault(words[1], set()).update(words[2:])
                continue
            for folder in words:
                ranks[folder] = rank
            rank += 1
    return ranks, peers


def top_folder(rel):
    return rel.split('/', 1)[0]


def resolve(root, including_dir, bracket, name):
    """The included file relative to root, or None for a system header."""
    if bracket == '"':
        local = os.path.normpath(os.path.join(including_dir, name))
        if os.path.exists(local):
            return os.path.relpath(os.path.realpath(local), os.path.realpath(root))
    candidate = os.path.join(root, name)
    if os.path.exists(candidate):
        return os.path.relpath(os.path.realpath(candidate), os.path.realpath(root))
    first = name.split('/', 1)[0]
    if bracket == '"' and os.path.isdir(os.path.join(root, first)):
        return os.path.normpath(name)  # a missing header of a folder of ours
    return None


def check(root, ranks, peers):
    problems = []
    for folder in sorted(ranks):
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for fn in sorted(files):
                if not fn.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(dirpath, fn)
                rel = os.path.relpath(path, root)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(root, dirpath, m.group(1), m.group(2))
                        if target is None or target.startswith('..'):
                            continue
                        tfolder = top_folder(target)
                        if tfolder == folder:
                            continue
                        if tfolder in ranks and ranks[tfolder] < ranks[folder]:
                            continue
                        if target in peers.get(folder, ()):
                            continue
                        if tfolder in ranks:
                            why = 'a higher layer' if ranks[tfolder] > ranks[folder] else 'a peer, not its export header'
                        else:
                            why = 'outside the layered folders'
                        problems.append(f'{rel}:{lineno}: includes {target} ({tfolder}: {why})')
    return problems


def unlayered_folders(root, ranks):
    """Top folders holding a unit of the build that the layer table forgets."""
    missing = []
    for name in sorted(os.listdir(root)):
        cm = os.path.join(root, name, 'CMakeLists.txt')
        if name in ranks or not os.path.isfile(cm):
            continue
        for dirpath, _, files in os.walk(os.path.join(root, name)):
            if 'CMakeLists.txt' in files:
                with open(os.path.join(dirpath, 'CMakeLists.txt'), encoding='utf-8') as f:
                    if 'kdtq_unit(' in f.read():
                        missing.append(name)
                        break
    return missing


def main():
    root = sys.argv[1]
    table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'cmake', 'layers.txt')
    ranks, peers = read_layers(table)
    problems = check(root, ranks, peers)
    problems += [f'{m}/: builds a unit but has no layer in {os.path.relpath(table, root)}'
                 for m in unlayered_folders(root, ranks)]
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} include(s) against the layers')
        return 1
    print('every include goes down the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
