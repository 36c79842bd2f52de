#!/usr/bin/env python3
"""The program and its libraries look for libraries only beside themselves.

For every file given: its library search path (RUNPATH or RPATH, readelf -d)
holds only entries that start with $ORIGIN. An empty entry is the working
folder to the loader, and an absolute folder of the build machine is nothing
on another one: either lets a library be taken from where the program was not
installed. Prints every offending entry and exits 1 when there is one.

Usage: check_search_paths.py <path of a built program or library>...
"""
import re
import subprocess
import sys


def search_paths(path):
    out = subprocess.run(['readelf', '-d', path], check=True, capture_output=True, text=True).stdout
    return [m.group(1) for m in re.finditer(r'\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]', out)]


def main(files):
    bad = 0
    for path in files:
        for value in search_paths(path):
            for entry in value.split(':'):
                if not entry.startswith('$ORIGIN'):
                    print(f'{path}: search path entry {entry!r} in {value!r}')
                    bad += 1
    return 1 if bad else 0


if __name__ == '__main__':
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
