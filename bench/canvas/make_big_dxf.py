#!/usr/bin/env python3
"""Writes a large generated DXF drawing for the user-interface stall measurement.

    make_big_dxf.py OUT.dxf [megabytes]   (default 25)

A cutting sheet of about 1000 x 700 mm: rows of parts, each a dense closed outline (an
LWPOLYLINE of 60 to 400 vertices, like a traced or engraved contour) with round holes (CIRCLE),
slots (LINE and ARC) and now and then a label (TEXT). Deterministic: the same size gives the same
file.
"""
import math
import random
import sys


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    limit = float(sys.argv[2]) * 1e6 if len(sys.argv) > 2 else 25e6
    rng = random.Random(17)
    parts = []
    size = 0

    def put(*pairs):
        nonlocal size
        text = "".join("%3d\n%s\n" % (c, v) for c, v in pairs)
        parts.append(text)
        size += len(text)

    def f(v):
        return "%.4f" % v

    put((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (9, "$INSUNITS"), (70, "4"),
        (0, "ENDSEC"))
    put((0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, "4"))
    for i in range(4):
        put((0, "LAYER"), (2, "L%d" % i), (70, "0"), (62, str(i + 1)), (6, "CONTINUOUS"))
    put((0, "ENDTAB"), (0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES"))

    cell = 13.0
    cols = int(1000 / cell)
    i = 0
    while size < limit:
        cx = (i % cols) * cell + cell / 2
        cy = (i // cols % int(700 / cell)) * cell + cell / 2
        cx += (i // (cols * int(700 / cell))) * 0.37  # later passes sit slightly aside
        layer = "L%d" % (i % 4)
        # The part's outline: a wobbly closed contour.
        n = rng.randint(60, 400)
        r0 = cell * 0.42
        waves = rng.randint(3, 9)
        amp = rng.uniform(0.03, 0.12)
        pairs = [(0, "LWPOLYLINE"), (8, layer), (90, str(n)), (70, "1")]
        for k in range(n):
            a = 2 * math.pi * k / n
            r = r0 * (1 + amp * math.sin(waves * a) + 0.01 * rng.random())
            pairs += [(10, f(cx + r * math.cos(a))), (20, f(cy + r * math.sin(a)))]
        put(*pairs)
        # Holes, a slot and now and then a label.
        for h in range(rng.randint(1, 3)):
            put((0, "CIRCLE"), (8, layer), (10, f(cx - 1 + h)), (20, f(cy)), (30, "0"), (40, f(0.3)))
        put((0, "LINE"), (8, layer), (10, f(cx - 1)), (20, f(cy + 1)), (30, "0"), (11, f(cx + 1)),
            (21, f(cy + 1)), (31, "0"))
        put((0, "ARC"), (8, layer), (10, f(cx)), (20, f(cy + 1.3)), (30, "0"), (40, f(0.3)), (50, "0"),
            (51, "180"))
        if i % 50 == 0:
            put((0, "TEXT"), (8, layer), (10, f(cx - 1.5)), (20, f(cy - 1.8)), (30, "0"), (40, "0.6"),
                (1, "P%d" % i))
        i += 1
    put((0, "ENDSEC"), (0, "EOF"))
    tmp = out + ".tmp"
    with open(tmp, "w", newline="\n") as fh:
        fh.write("".join(parts))
    import os
    os.replace(tmp, out)
    print("%s: %d parts, %.1f MB" % (out, i, size / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
