#!/usr/bin/env python3
"""Draws the arrows between the rooms of the framework and the game.

A room is a folder of App/ or game/; an arrow A -> B means a file of A includes
a header of B. Prints the arrows (with the files behind each when --why is
given) and exits 1 when the arrows make a loop, naming the rooms in it.

    tools/dev/room-graph.py [--why] [SOURCE_DIR]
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


def find_loop(edges):
    graph = {}
    for a, b in edges:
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
    source = rest[0] if rest else os.path.join(os.path.dirname(__file__), "..", "..")
    edges = arrows(source)
    for (a, b) in sorted(edges):
        line = f"{a} -> {b}"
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
