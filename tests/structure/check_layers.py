#!/usr/bin/env python3
"""Every include of the source folders goes down the layers of cmake/layers.txt.

A layered folder is a top folder (`common`) or a folder inside one
(`app/circuit`); a file belongs to the longest layered folder that holds it. A
file may include headers of its own folder and of folders on lower layers;
folders of one layer include each other only through the peer export headers
that the layer table names. The table's "pending" lines name the includes up or
sideways that the program's folders still make while their code moves down:
each is allowed to the folder it names, and one that no file makes any more is
reported, so the list only shrinks. Includes that reach outside the layered
folders (tests, benchmarks, tools) are refused as well, and so is a folder that
builds a unit without a line of its own in the table. Prints each offence and
exits 1 when there is one.

Usage: check_layers.py <source root> [<layer table>]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.c')


class Layers:
    def __init__(self, path):
        self.ranks, self.peers, self.pending = {}, {}, {}
        self.pending_links = {}
        rank = 0
        with open(path, encoding='utf-8') as f:
            for line in f:
                words = line.split('#', 1)[0].split()
                if not words:
                    continue
                if words[0] == 'peer':
                    self.peers.setdefault(words[1], set()).update(words[2:])
                    continue
                if words[0] == 'pending':
                    self.pending.setdefault(words[1], set()).update(words[2:])
                    continue
                if words[0] == 'pending-link':
                    self.pending_links.setdefault(words[1], set()).update(words[2:])
                    continue
                for folder in words:
                    self.ranks[folder] = rank
                rank += 1

    def folder_of(self, rel):
        """The longest layered folder holding the file rel, or None."""
        best = None
        for folder in self.ranks:
            if rel == folder or rel.startswith(folder + '/'):
                if best is None or len(folder) > len(best):
                    best = folder
        return best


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


def check(root, layers):
    problems = []
    used_pending = set()
    for folder in sorted(layers.ranks):
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for fn in sorted(files):
                if not fn.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(dirpath, fn)
                rel = os.path.relpath(path, root)
                if layers.folder_of(rel) != folder:
                    continue  # a file of a layered folder inside this one
                with open(path, encoding='utf-8', errors='replace') as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(root, dirpath, m.group(1), m.group(2))
                        if target is None or target.startswith('..'):
                            continue
                        tfolder = layers.folder_of(target)
                        if tfolder == folder:
                            continue
                        ranks = layers.ranks
                        if tfolder in ranks and ranks[tfolder] < ranks[folder]:
                            continue
                        if target in layers.peers.get(folder, ()):
                            continue
                        if target in layers.pending.get(folder, ()):
                            used_pending.add((folder, target))
                            continue
                        if tfolder in ranks:
                            why = 'a higher layer' if ranks[tfolder] > ranks[folder] else 'a peer, not its export header'
                        else:
                            why = 'outside the layered folders'
                        problems.append(f'{rel}:{lineno}: includes {target} ({tfolder or target}: {why})')
    for folder in sorted(layers.pending):
        for header in sorted(layers.pending[folder]):
            if (folder, header) not in used_pending:
                problems.append(f'pending {folder} {header}: no file of {folder} includes it up or sideways any more;'
                                ' remove the line')
    return problems


def unlayered_folders(root, layers):
    """Folders building a unit that have no line of their own in the table."""
    missing = []
    for dirpath, dirs, files in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        if rel == '.':
            dirs[:] = [d for d in dirs if not d.startswith('.') and not d.startswith('build')]
            continue
        if 'CMakeLists.txt' not in files:
            continue
        with open(os.path.join(dirpath, 'CMakeLists.txt'), encoding='utf-8') as f:
            if 'kdtq_unit(' not in f.read():
                continue
        if rel not in layers.ranks:
            missing.append(rel)
    return missing


def check_links(root, layers):
    """A pending link names two layered folders, the second not lower than the first."""
    problems = []
    for folder, used in sorted(layers.pending_links.items()):
        for u in sorted(used):
            if folder not in layers.ranks or u not in layers.ranks:
                problems.append(f'pending-link {folder} {u}: not two layered folders')
            elif layers.ranks[u] < layers.ranks[folder]:
                problems.append(f'pending-link {folder} {u}: {u} is a lower layer; remove the line')
    return problems


def main():
    root = sys.argv[1]
    table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'cmake', 'layers.txt')
    layers = Layers(table)
    problems = check(root, layers)
    problems += [f'{m}/: builds a unit but has no layer in {os.path.relpath(table, root)}'
                 for m in unlayered_folders(root, layers)]
    problems += check_links(root, layers)
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} offence(s) against the layers')
        return 1
    print('every include goes down the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
