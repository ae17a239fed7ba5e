#!/usr/bin/env python3
"""The include graph keeps one direction: every #include "..." of the tree
read, resolved to the folder it names, and checked against the rooms.

    include-graph.py SOURCE_DIR

Rooms, lowest first; a room includes its own level or a lower one only:
  0  engine/ (shared basics), then engine/profile/, then engine/hydraulics/,
     each using only the ones before it
  1  files/, report/, plot/, cases/, widgets/
  2  ui/, cli/, python/, app/ (nothing outside cli/ includes cli/)
  -  tests/, bench/, fuzz/ stand on everything; no room includes them
No two folders include each other, directly or around a loop; engine/,
files/ and cases/ include no Qt header.
"""
import os
import re
import sys

LEVELS = {
    "engine": 0, "engine/profile": 0, "engine/hydraulics": 0,
    "files": 1, "report": 1, "plot": 1, "cases": 1, "widgets": 1,
    "ui": 2, "cli": 2, "python": 2, "app": 2,
}
# Inside the engine, the order of its rooms.
ENGINE_ORDER = ["engine", "engine/profile", "engine/hydraulics"]
CONSUMERS = ("tests", "bench", "fuzz")
QT_FREE = ("engine", "files", "cases")
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def room_of(folder):
    """The room a folder belongs to: a listed room, a consumer, or None."""
    parts = folder.split("/")
    if parts[0] in CONSUMERS:
        return "/".join(parts[:2])
    for depth in (2, 1):
        name = "/".join(parts[:depth])
        if name in LEVELS:
            return name
    return None


def is_consumer(room):
    return room.split("/")[0] in CONSUMERS


def faults_of(source, target):
    """What is wrong with an arrow from room `source` to room `target`."""
    if is_consumer(target):
        return [] if is_consumer(source) else ["a room includes a test or a benchmark"]
    if is_consumer(source) or source == target:
        return []
    if LEVELS[target] > LEVELS[source]:
        return ["a lower room includes a higher one"]
    if target == "cli":
        return ["only cli/ includes cli/"]
    if source in ENGINE_ORDER and ENGINE_ORDER.index(target) > ENGINE_ORDER.index(source):
        return ["an engine room includes one after it"]
    return []


def sources(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        # Build trees and hidden folders hold no source of the project's own.
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        if rel == ".":
            continue
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(rel, name)


def resolve(root, including, included):
    """The included file's folder: beside the including file, else from the top."""
    for base in (os.path.dirname(including), ""):
        path = os.path.normpath(os.path.join(base, included))
        if os.path.isfile(os.path.join(root, path)):
            return os.path.dirname(path)
    return None  # a generated header, or one the build supplies


def find_cycle(edges):
    """One loop of folders as a list, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main(root):
    problems = []
    edges = {}
    count = 0
    for path in sources(root):
        source = room_of(os.path.dirname(path))
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, included = match.groups()
                close = '"' if kind == '"' else ">"
                where = f"{path}:{number}: #include {kind}{included}{close}"
                if kind == "<":
                    if source in QT_FREE and re.match(r"Q[A-Za-z]*(/|$)", included):
                        problems.append(f"{where}: {source}/ includes no Qt header")
                    continue
                folder = resolve(root, path, included)
                if folder is None:
                    continue
                count += 1
                if os.path.dirname(path) != folder:
                    edges.setdefault(os.path.dirname(path), set()).add(folder)
                target = room_of(folder)
                if source is None or target is None:
                    problems.append(f"{where}: a folder outside the rooms ({os.path.dirname(path)} -> {folder})")
                    continue
                for fault in faults_of(source, target):
                    problems.append(f"{where}: {source} -> {target}: {fault}")
    cycle = find_cycle(edges)
    if cycle:
        problems.append("folders include each other: " + " -> ".join(cycle))
    if count == 0:
        problems.append(f"no #include \"...\" found under {root}")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{count} includes, {len(edges)} folders: every arrow points down, no loop")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
