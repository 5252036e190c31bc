#!/usr/bin/env python3
"""Include cycles of a source folder, a header and its source taken as one room.

    tools/include-cycles.py [FOLDER]      (default: src/canvas/core)

Reads the quoted includes of every .h and .cpp under FOLDER, resolves them against src/ and the
including file's own folder, and prints the rooms, the arrows between them and every cycle of
more than one room (strongly connected parts of the room graph). Exits with 1 when a cycle is
found, so it can stand in a check.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    return os.path.splitext(os.path.relpath(path, ROOT))[0]


def main():
    folder = os.path.join(ROOT, sys.argv[1] if len(sys.argv) > 1 else "src/canvas/core")
    files = []
    for base, _dirs, names in os.walk(folder):
        files += [os.path.join(base, n) for n in names if n.endswith((".h", ".cpp"))]
    inside = {os.path.normpath(f) for f in files}
    arrows = {}
    for f in files:
        with open(f, encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        src = room_of(f)
        arrows.setdefault(src, set())
        for inc in INCLUDE.findall(text):
            for cand in (os.path.join(os.path.dirname(f), inc), os.path.join(SRC, inc)):
                cand = os.path.normpath(cand)
                if cand in inside:
                    dst = room_of(cand)
                    if dst != src:
                        arrows[src].add(dst)
                    break

    # Tarjan's strongly connected parts, iteratively.
    index, low, on, stack, parts, counter = {}, {}, set(), [], [], [0]
    for start in sorted(arrows):
        if start in index:
            continue
        work = [(start, iter(sorted(arrows[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on.add(start)
        while work:
            node, it = work[-1]
            nxt = next(it, None)
            if nxt is not None:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on.add(nxt)
                    work.append((nxt, iter(sorted(arrows.get(nxt, ())))))
                elif nxt in on:
                    low[node] = min(low[node], index[nxt])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    top = stack.pop()
                    on.discard(top)
                    part.append(top)
                    if top == node:
                        break
                if len(part) > 1:
                    parts.append(sorted(part))

    print(f"rooms {len(arrows)}, arrows {sum(len(a) for a in arrows.values())}, "
          f"cycles {len(parts)}")
    for part in parts:
        print(f"cycle of {len(part)} rooms:")
        members = set(part)
        for room in part:
            inner = sorted(arrows[room] & members)
            print(f"  {room} -> {', '.join(inner)}")
    return 1 if parts else 0


if __name__ == "__main__":
    sys.exit(main())
