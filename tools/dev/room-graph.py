#!/usr/bin/env python3
"""Draws the arrows between the rooms of the framework and the game.

A room is a folder of App/ or game/; an arrow A -> B means a file of A includes
a header of B. Prints the arrows (with the files behind each when --why is
given) and exits 1 when the arrows make a loop, naming the rooms in it.

A folder inside a room (App/render/software inside App/render) is a part of
that room kept in a folder of its own: arrows between the two are shown,
marked "(within)", but they never make a loop. The top of a tree is no such
room: App/audio -> App is an arrow like any other.

--tree App (or game) draws and checks only the rooms of that tree; the arrows
from them into the other tree are still read, so a room of game/ that an
App/ room included would show.

    tools/dev/room-graph.py [--why] [--tree App|game] [SOURCE_DIR]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Each tree, the folder its includes are relative to, and the name the room
# drawing gives it.
TREES = [("App", "App"), ("game", "game")]


def room_of(tree, relpath):
    """The room of a file: its folder below the tree; files at the top of App/
    form the room "App" (the application itself)."""
    folder = os.path.dirname(relpath)
    return f"{tree}/{folder}" if folder else tree


def collect(source):
    headers = {}   # include spelling -> room
    files = []     # (room, path)
    for tree, _ in TREES:
        top = os.path.join(source, tree)
        for dirpath, _, names in os.walk(top):
            for name in names:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, top)
                room = room_of(tree, rel)
                files.append((room, path, rel))
                if name.endswith(".h"):
                    headers[rel] = room
    return headers, files


def arrows(source):
    headers, files = collect(source)
    edges = {}
    for room, path, rel in files:
        text = open(path, encoding="utf-8", errors="replace").read()
        for spelled in INCLUDE.findall(text):
            target = headers.get(spelled)
            if target is None or target == room:
                continue
            edges.setdefault((room, target), set()).add(rel)
    return edges


def within(a, b):
    """True when one room is a folder inside the other. The top of a tree (the
    room "App", the application itself) holds no room: its arrows count."""
    tops = {t for t, _ in TREES}
    return (b not in tops and a.startswith(b + "/")) or (a not in tops and b.startswith(a + "/"))


def in_tree(room, tree):
    return room == tree or room.startswith(tree + "/")


def find_loop(edges):
    graph = {}
    for a, b in edges:
        if not within(a, b):
            graph.setdefault(a, set()).add(b)
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main(argv):
    why = "--why" in argv
    rest = [a for a in argv if a != "--why"]
    tree = None
    if "--tree" in rest:
        at = rest.index("--tree")
        if at + 1 >= len(rest) or rest[at + 1] not in [t for t, _ in TREES]:
            print("--tree wants one of: " + ", ".join(t for t, _ in TREES), file=sys.stderr)
            return 2
        tree = rest[at + 1]
        del rest[at:at + 2]
    source = rest[0] if rest else os.path.join(os.path.dirname(__file__), "..", "..")
    if not all(os.path.isdir(os.path.join(source, t)) for t, _ in TREES):
        print(f"{source}: not a source folder (no App/ and game/ in it)", file=sys.stderr)
        return 2
    edges = arrows(source)
    if tree:
        edges = {k: v for k, v in edges.items() if in_tree(k[0], tree)}
    for (a, b) in sorted(edges):
        line = f"{a} -> {b}"
        if within(a, b):
            line += "   (within)"
        if why:
            line += "   (" + ", ".join(sorted(edges[(a, b)])) + ")"
        print(line)
    loop = find_loop(edges)
    if loop:
        print("loop: " + " -> ".join(loop), file=sys.stderr)
        return 1
    print("no loops among the rooms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
