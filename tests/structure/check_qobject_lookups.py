#!/usr/bin/env python3
"""Every class of ours that the code looks up with findChild or findChildren
declares Q_OBJECT.

findChild<T*> and findChildren<T*> pick children by T's meta-object. A class
without Q_OBJECT has its base's meta-object, so the lookup also returns every
other child of that base (a search for one kind of dialog returns every
dialog) and the caller then uses them as objects of a type they are not. The
check reads every source file of the tree (the program, the libraries, the
tests), takes each type looked up that way, finds the class's declaration in
the tree and requires Q_OBJECT in its body. A type the tree does not declare
is accepted when it is Qt's (its name begins with Q) or a template parameter
of the file; any other is reported, as is a declaration without Q_OBJECT.
Prints each offence and exits 1 when there is one.

Usage: check_qobject_lookups.py <source root>
"""
import os
import re
import sys

SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc')
LOOKUP = re.compile(r'\bfindChild(?:ren)?\s*<\s*(?:const\s+)?((?:\w+\s*::\s*)*\w+)\s*(?:const\s*)?\*\s*>')
TEMPLATE = re.compile(r'\btemplate\s*<([^<>]*)>')
TEMPLATE_PARAM = re.compile(r'\b(?:typename|class)\s+(\w+)')


def strip_comments(text):
    """The text with comments and string literals blanked (line numbers kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def source_files(root):
    for dirpath, dirs, files in os.walk(root):
        if os.path.samefile(dirpath, root):
            dirs[:] = [d for d in dirs if not d.startswith('.') and not d.startswith('build')]
        dirs.sort()
        for fn in sorted(files):
            if fn.endswith(SOURCE_EXT):
                yield os.path.join(dirpath, fn)


def class_bodies(text, name):
    """The bodies (at their own depth only) of each definition of class name."""
    pattern = re.compile(r'\b(?:class|struct)\s+(?:\w+\s+)*?' + re.escape(name) + r'\b\s*(?:final\b\s*)?(?::[^;{}]*)?\{')
    bodies = []
    for m in pattern.finditer(text):
        depth, i, own = 1, m.end(), []
        while i < len(text) and depth:
            c = text[i]
            if c == '{':
                depth += 1
            elif c == '}':
                depth -= 1
            elif depth == 1:
                own.append(c)
            i += 1
        bodies.append(''.join(own))
    return bodies


def check(root):
    texts = {}
    for path in source_files(root):
        with open(path, encoding='utf-8', errors='replace') as f:
            texts[os.path.relpath(path, root)] = strip_comments(f.read())
    lookups = {}  # class name -> [(file, line)]
    for rel, text in texts.items():
        params = set()
        for t in TEMPLATE.finditer(text):
            params.update(TEMPLATE_PARAM.findall(t.group(1)))
        for m in LOOKUP.finditer(text):
            name = re.split(r'\s*::\s*', m.group(1))[-1]
            if name in params:
                continue
            lookups.setdefault(name, []).append((rel, text.count('\n', 0, m.start()) + 1))
    problems = []
    for name in sorted(lookups):
        declared = [(rel, body) for rel, text in texts.items() if name in text for body in class_bodies(text, name)]
        first = '%s:%d' % lookups[name][0]
        if not declared:
            if not name.startswith('Q'):
                problems.append(f'{first}: looks up {name}, which no file of the tree declares')
            continue
        for rel, body in declared:
            if not re.search(r'\bQ_OBJECT\b', body):
                uses = len(lookups[name])
                problems.append(f'{rel}: {name} lacks Q_OBJECT, yet {first} looks it up'
                                + (f' ({uses} lookups)' if uses > 1 else ''))
    return problems, len(lookups)


def main():
    problems, types = check(sys.argv[1])
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} class(es) looked up by type without Q_OBJECT')
        return 1
    print(f'each of the {types} types looked up with findChild or findChildren has its own meta-object')
    return 0


if __name__ == '__main__':
    sys.exit(main())
