#!/usr/bin/env python3
"""Writes the installed configuration data from its readable sources.

Sources (UTF-8, LF) live under data/home/, laid out as the program's data home:
  data/home/<path>            -> <out>/<path>
  data/shared-ini/<path>      -> <out>/Ini/<path> and <out>/Inie/<path>
A folder named "<file>.d" is merged into <file>: INI files (.ini, .smg) section
by section in the order of the fragment names, other text files by concatenation.
Text files are written in code page 932 with CRLF line ends; other files
(pictures, help pages, and any file holding a NUL byte) are copied as they are.
It adds no content of its own: each file keeps the provenance its source states
(docs/installed-data.md lists them, with the example marker where it stands).

  gendata.py <data-dir> <out-dir> [--stamp FILE]   write the data
  gendata.py <data-dir> <out-dir> --check          exit 1 when <out-dir> differs
"""
import os
import sys

# Files of the INI form: their fragments merge section by section.
INI_EXT = {".ini", ".smg"}
TEXT_EXT = {".ini", ".mes", ".txt", ".csv", ".smg", ".cpf", ".csl", ".lst", ".def", ".cod", ".tbl", ".cfg", ".msg", ".mdl"}


def is_text(name):
    base = name[:-2] if name.endswith(".d") else name
    return os.path.splitext(base)[1].lower() in TEXT_EXT


def merge_ini(texts):
    order = []
    sections = {}
    head = []
    for text in texts:
        current = None
        for line in text.split("\n"):
            s = line.strip()
            if s.startswith("[") and "]" in s:
                name = s[1:s.index("]")].strip()
                key = name.lower()
                if key not in sections:
                    sections[key] = [line]
                    order.append(key)
                current = key
                continue
            if current is None:
                head.append(line)
            else:
                sections[current].append(line)
    out = [l for l in head]
    for key in order:
        body = sections[key]
        while len(body) > 1 and body[-1].strip() == "":
            body.pop()
        if out and out[-1].strip() != "":
            out.append("")
        out.extend(body)
    while out and out[-1].strip() == "":
        out.pop()
    return "\n".join(out) + "\n"


def collect(data_dir):
    """Returns {relative output path: [source paths]} (fragments sorted)."""
    files = {}

    def walk(src_root, dest_prefixes):
        for root, dirs, names in os.walk(src_root):
            dirs.sort()
            rel_root = os.path.relpath(root, src_root)
            if rel_root == ".":
                rel_root = ""
            parts = rel_root.split(os.sep) if rel_root else []
            frag = next((i for i, p in enumerate(parts) if p.endswith(".d")), None)
            for name in sorted(names):
                if name == ".keep":
                    # An empty folder the program expects to find.
                    for prefix in dest_prefixes:
                        d = os.path.join(prefix, rel_root) if prefix else rel_root
                        files.setdefault(os.path.join(d, ".keep"), [])
                    continue
                if name.startswith(".") or name.endswith("~"):
                    continue
                src = os.path.join(root, name)
                if frag is not None:
                    rel = os.path.join(*(parts[:frag] + [parts[frag][:-2]]))
                else:
                    rel = os.path.join(rel_root, name) if rel_root else name
                for prefix in dest_prefixes:
                    files.setdefault(os.path.join(prefix, rel) if prefix else rel, []).append(src)

    home = os.path.join(data_dir, "home")
    shared = os.path.join(data_dir, "shared-ini")
    if os.path.isdir(shared):
        walk(shared, ["Ini", "Inie"])
    if os.path.isdir(home):
        walk(home, [""])
    for k in files:
        files[k].sort(key=lambda p: (os.path.basename(p), p))
    return files


def is_binary_source(path):
    """A file holding a NUL byte is binary whatever its name (a template program's
    ".msg" circuit store is no message text)."""
    with open(path, "rb") as f:
        return b"\0" in f.read()


def check_keys_once(rel, sources, texts):
    """A message file made of fragments names each key once: the lookup takes
    one of two texts, so the other would never be shown where it is meant."""
    seen = {}
    for src, text in zip(sources, texts):
        for number, line in enumerate(text.split("\n"), 1):
            if "=" not in line or line.lstrip().startswith(";"):
                continue
            key = line.split("=", 1)[0].strip()
            if key in seen:
                raise SystemExit("%s: key %s is set twice: %s and %s:%d" % (rel, key, seen[key], src, number))
            seen[key] = "%s:%d" % (src, number)


def render(rel, sources):
    if not sources:
        return None
    if not is_text(rel) or (len(sources) == 1 and is_binary_source(sources[0])):
        if len(sources) != 1:
            raise SystemExit("binary file %s has %d sources" % (rel, len(sources)))
        with open(sources[0], "rb") as f:
            return f.read()
    texts = []
    for s in sources:
        with open(s, "r", encoding="utf-8") as f:
            t = f.read().replace("\r\n", "\n")
        if t and not t.endswith("\n"):
            t += "\n"
        texts.append(t)
    if os.path.splitext(rel)[1].lower() in INI_EXT and len(texts) > 1:
        text = merge_ini(texts)
    else:
        if os.path.splitext(rel)[1].lower() == ".txt" and len(texts) > 1:
            check_keys_once(rel, sources, texts)
        text = "".join(texts)
    try:
        return text.replace("\n", "\r\n").encode("cp932")
    except UnicodeEncodeError as e:
        raise SystemExit("%s: text has no code page 932 form: %s" % (rel, e))


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    data_dir, out_dir = argv[1], argv[2]
    check = "--check" in argv
    stamp = argv[argv.index("--stamp") + 1] if "--stamp" in argv else None
    files = collect(data_dir)
    bad = 0
    for rel, sources in sorted(files.items()):
        content = render(rel, sources)
        target = os.path.join(out_dir, rel)
        if content is None:
            if not check:
                os.makedirs(os.path.dirname(target), exist_ok=True)
            elif not os.path.isdir(os.path.dirname(target)):
                print("missing folder: " + os.path.dirname(rel))
                bad += 1
            continue
        old = None
        if os.path.exists(target):
            with open(target, "rb") as f:
                old = f.read()
        if check:
            if old != content:
                print("differs: " + rel)
                bad += 1
            continue
        if old == content:
            continue
        os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
        tmp = target + ".tmp"
        with open(tmp, "wb") as f:
            f.write(content)
        os.replace(tmp, target)
    if stamp and not check:
        with open(stamp, "w") as f:
            f.write("\n".join(sorted(files)) + "\n")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
