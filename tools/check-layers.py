#!/usr/bin/env python3
"""Checks that every library includes only the layers it may use.

The layers and what each may use are read from cmake/KvOptions.cmake (KV_LAYERS and
KV_LAYER_USES_<layer>), the same graph that builds each library's include root. Every
include in src/<layer> and in its tests under tests/<layer> is listed, in whichever spelling
it reaches a file of src/<layer>: '#include "<layer>/..."', '#include <<layer>/...>' or a path
relative to the including file ("../shell/x.h"); one that reaches a layer the graph does not
allow fails the check.

Where a layer lists its folders from the top down (KV_LAYER_FOLDERS_<layer>), its folders are
floors too: a file in src/<layer>/<folder> or tests/<layer>/<folder> includes only its own
folder and the folders listed after it, every folder of the layer is listed, and the headers at
the layer's root (its install function) are included only from the top folder.

A layer's modules (src/<layer>/modules/<name>) are built apart from it and opened at run
time: each links none of the layers, so it may include only its floor's headers (the
interface it fills) and its own folder, and nothing else includes a module's files.

  tools/check-layers.py            # a summary per library, then every refused include
  tools/check-layers.py --list     # also every include, file by file
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.MULTILINE)
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")


def read_graph():
    text = open(os.path.join(ROOT, "cmake", "KvOptions.cmake"), encoding="utf-8").read()
    layers = re.search(r"^set\(KV_LAYERS ([^)]*)\)", text, re.MULTILINE).group(1).split()
    uses = {layer: [] for layer in layers}
    for name, value in re.findall(r"^set\(KV_LAYER_USES_(\w+) ([^)]*)\)", text, re.MULTILINE):
        uses[name] = [u for u in value.replace('"', " ").split() if u]
    for layer, used in uses.items():
        for u in used:
            if u not in layers:
                sys.exit(f"check-layers: {layer} uses the unknown layer {u}")
    folders = {}
    for name, value in re.findall(r"^set\(KV_LAYER_FOLDERS_(\w+) ([^)]*)\)", text, re.MULTILINE):
        if name not in layers:
            sys.exit(f"check-layers: folders of the unknown layer {name}")
        folders[name] = value.split()
    return layers, uses, folders


def folder_refusals(layer, order, includes):
    """The includes of a layer's files that go up its folders, or into a folder it does not list.

    includes: (path, line, text, named, header) as includes_under gives them."""
    refused, top = [], os.path.join(ROOT, "src", layer)
    for path, line, text, named, header in includes:
        if named != layer:
            continue
        parts = path.split(os.sep)
        # src/<layer>/<folder>/... or tests/<layer>/<folder>/...; a file at the root is above all.
        if len(parts) < 4:
            continue
        here = parts[2]
        target = header.split("/")
        if here not in order:
            refused.append(f"{path}:{line}: {text}: the folder {layer}/{here} is not in KV_LAYER_FOLDERS_{layer}")
            continue
        if len(target) == 2:
            if os.path.isfile(os.path.join(top, target[1])) and here != order[0]:
                refused.append(f"{path}:{line}: {text}: only {layer}/{order[0]} includes the root of kv_{layer}")
            continue
        there = target[1]
        if there not in order:
            refused.append(f"{path}:{line}: {text}: the folder {layer}/{there} is not in KV_LAYER_FOLDERS_{layer}")
        elif order.index(there) < order.index(here):
            refused.append(f"{path}:{line}: {text}: {layer}/{here} may not include {layer}/{there}, a folder above it")
    return refused


def visible(layer, uses):
    seen, todo = {layer}, [layer]
    while todo:
        for u in uses[todo.pop()]:
            if u not in seen:
                seen.add(u)
                todo.append(u)
    return seen


def includes_under(folder, skip=()):
    for base, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if os.path.join(base, d) not in skip)
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                header = header_of(path, m.group(1), m.group(2))
                if header is None:
                    continue
                line = text.count("\n", 0, m.start()) + 1
                yield os.path.relpath(path, ROOT), line, m.group(0).strip(), header.split("/")[0], header


def header_of(path, quoted, angled):
    """The header an include reaches, as '<layer>/...' under src; None for one outside src.

    A quoted name is looked for next to the including file first, as the compiler does; then
    either spelling under src. A name found nowhere (a generated header) counts as written."""
    name = quoted if quoted is not None else angled
    src = os.path.join(ROOT, "src")
    places = [os.path.dirname(path)] if quoted is not None else []
    for base in places + [src]:
        found = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(found):
            inside = os.path.relpath(found, src)
            return None if inside.startswith("..") else inside.replace(os.sep, "/")
    return name if re.match(r"[a-z]+/", name) else None


def modules_of(layer):
    folder = os.path.join(ROOT, "src", layer, "modules")
    if not os.path.isdir(folder):
        return []
    return [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if os.path.isdir(os.path.join(folder, n))]


def main(argv):
    show_all = "--list" in argv
    layers, uses, folders = read_graph()
    refused = []
    for layer in layers:
        allowed = visible(layer, uses)
        modules = modules_of(layer)
        counts = {}
        for top in ("src", "tests"):
            folder = os.path.join(ROOT, top, layer)
            if not os.path.isdir(folder):
                continue
            found = list(includes_under(folder, modules))
            if layer in folders:
                refused += folder_refusals(layer, folders[layer], found)
            for path, line, text, named, header in found:
                if named not in layers:
                    continue  # a system header or a test helper folder such as support/
                counts[named] = counts.get(named, 0) + 1
                if show_all:
                    print(f"{path}:{line}: {text}")
                if named not in allowed:
                    refused.append(f"{path}:{line}: {text}: kv_{layer} may not use kv_{named}")
                elif header.startswith(f"{named}/modules/"):
                    refused.append(f"{path}:{line}: {text}: kv_{layer} may not use a module's files")
        summary = ", ".join(f"{n} {counts[n]}" for n in layers if n in counts) or "none"
        print(f"kv_{layer} (may use {', '.join(sorted(allowed - {layer})) or 'nothing'}): {summary}")
        if layer in folders:
            print(f"folders of kv_{layer}, each above the next: {' > '.join(folders[layer])}")
        for module in modules:
            name = os.path.basename(module)
            own = f"{layer}/modules/{name}/"
            counts = {}
            for path, line, text, named, header in includes_under(module):
                if named not in layers:
                    continue
                counts[named] = counts.get(named, 0) + 1
                if show_all:
                    print(f"{path}:{line}: {text}")
                if named != layer:
                    refused.append(f"{path}:{line}: {text}: the module {name} may not use kv_{named}")
                elif header.startswith(f"{layer}/modules/") and not header.startswith(own):
                    refused.append(f"{path}:{line}: {text}: the module {name} may not use another module's files")
            summary = ", ".join(f"{n} {counts[n]}" for n in layers if n in counts) or "none"
            print(f"module {name} of kv_{layer} (may use its floor's headers only): {summary}")
    for r in refused:
        print(r, file=sys.stderr)
    if refused:
        print(f"check-layers: {len(refused)} include(s) cross the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
