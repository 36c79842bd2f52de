#!/usr/bin/env python3
"""The program's link line names each library once.

Usage: check_link_line.py <build.ninja> <program file name>

A static library listed twice means a unit that links one of its own layer or
above (the linker needs the repeat to resolve a circle), or a link list given
out of the layers' order; either way the layers no longer say what links what.
"""
import shlex
import sys


def link_libraries(ninja_text, program):
    lines = ninja_text.splitlines()
    for i, line in enumerate(lines):
        if not line.startswith("build ") or ":" not in line:
            continue
        outputs = line[len("build "):line.index(":")].split()
        if not any(o == program or o.endswith("/" + program) for o in outputs):
            continue
        for follow in lines[i + 1:]:
            if not follow.startswith(" "):
                break
            name, _, value = follow.strip().partition(" = ")
            if name == "LINK_LIBRARIES":
                return shlex.split(value)
        return []
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        libs = link_libraries(f.read(), sys.argv[2])
    if libs is None:
        print("no link step of %s in %s" % (sys.argv[2], sys.argv[1]))
        return 1
    # A library inside a --push-state group is an order to keep it loaded
    # (whatever links NOLTFILE also loads QvDCL), not a second naming.
    named, group = [], False
    for item in libs:
        if item.startswith("-Wl,--push-state"):
            group = True
        elif item.startswith("-Wl,--pop-state"):
            group = False
        elif not item.startswith("-") and not group:
            named.append(item)
    if not named:
        print("the link step of %s names no library" % sys.argv[2])
        return 1
    seen, twice = set(), []
    for lib in named:
        if lib in seen and lib not in twice:
            twice.append(lib)
        seen.add(lib)
    for lib in twice:
        print("named more than once: %s" % lib)
    if not twice:
        print("%d libraries, each named once" % len(named))
    return 1 if twice else 0


if __name__ == "__main__":
    sys.exit(main())
