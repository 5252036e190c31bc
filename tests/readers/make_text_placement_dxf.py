#!/usr/bin/python3
"""Writes a DXF drawing for looking at where imported texts stand: TEXTs in every horizontal (72)
and vertical (73) justification and MTEXTs at every attachment point (71), with letters that reach
below the base line (g, y, a comma, an underscore), MTEXT lines of different widths and lines
indented by spaces (a numbered note's hanging indent, TEXTs that start with spaces). Red LINEs
mark the base line each text's first line (and each further MTEXT line) should stand on, blue
crosses the point the drawing gives: each MTEXT line starts at it, is centred on it or ends at it
(an indented line as if its leading spaces were ink). A block holding a top-left MTEXT is inserted
mirrored (x scale -1, and by its extrusion) and scaled unevenly (y 3, the text turned by 30
degrees): its lines stand under one another, in their order read the way the text is drawn.
Plain Python, no library.

    tests/readers/make_text_placement_dxf.py OUT.dxf
"""
import math
import sys

out = []


def group(code, value):
    out.append(f"{code}\n{value}\n")


def line(x0, y0, x1, y1, colour):
    for c, v in ((0, "LINE"), (8, "0"), (62, colour), (10, x0), (20, y0), (11, x1), (21, y1)):
        group(c, v)


def cross(x, y, size=2.0):
    line(x - size, y, x + size, y, 5)
    line(x, y - size, x, y + size, 5)


def base_line(x, y, align, length, rotation=0.0, colour=1):
    """A base line of the given length through (x, y), from it, around it or up to it by align."""
    start = {0: 0.0, 1: -length / 2, 2: -length}[align]
    r = math.radians(rotation)
    dx, dy = math.cos(r), math.sin(r)
    line(x + start * dx, y + start * dy, x + (start + length) * dx, y + (start + length) * dy, colour)


def text(x, y, height, h_just, v_just, value, rotation=0.0):
    group(0, "TEXT")
    for c, v in ((8, "0"), (62, 7), (10, x), (20, y), (40, height), (50, rotation), (1, value),
                 (72, h_just), (11, x), (21, y), (73, v_just)):
        group(c, v)


def mtext(x, y, height, attach, value, factor=None):
    group(0, "MTEXT")
    for c, v in ((8, "0"), (62, 7), (10, x), (20, y), (40, height), (71, attach), (1, value)):
        group(c, v)
    if factor is not None:
        group(44, factor)


def insert(block, x, y, extra=()):
    group(0, "INSERT")
    for c, v in ((8, "0"), (2, block), (10, x), (20, y)) + tuple(extra):
        group(c, v)


def block_mtext_marks(x, y, sx, sy, mirrored, height, turn, lines):
    """The base lines of a block's top-left MTEXT at its origin, turned by turn, inserted at (x, y)
    scaled by sx, sy (mirrored: by its extrusion, x negated after the placement): the first line's
    point mapped, the next ones down the text as it is drawn, the step scaled as the height is."""
    def lin(px, py):
        qx, qy = px * sx, py * sy
        return (-qx, qy) if mirrored else (qx, qy)

    def apply(px, py):
        qx, qy = lin(px, py)
        return qx + (-x if mirrored else x), qy + y

    r = math.radians(turn)
    dx, dy = lin(math.cos(r), math.sin(r))
    drawn = math.degrees(math.atan2(dy, dx))
    ux, uy = lin(-math.sin(r), math.cos(r))
    scale = math.hypot(ux, uy)
    px, py = apply(height * math.sin(r), -height * math.cos(r))
    cross(*apply(0.0, 0.0))
    step = height * 5.0 / 3.0 * scale
    d = math.radians(drawn)
    for k in range(lines):
        base_line(px + k * step * math.sin(d), py - k * step * math.cos(d), 0, 60.0, drawn)


def main(path):
    mh = 8.0
    note = "\\P".join(["1 Hgy", "2 H,y H_g", "3 H_g H"])
    group(0, "SECTION")
    group(2, "BLOCKS")
    for name, turn in (("NOTE", 0.0), ("NOTE30", 30.0)):
        group(0, "BLOCK")
        for c, v in ((8, "0"), (2, name), (70, 0), (10, 0.0), (20, 0.0)):
            group(c, v)
        group(0, "MTEXT")
        for c, v in ((8, "0"), (62, 7), (10, 0.0), (20, 0.0), (40, mh), (50, turn), (71, 1), (1, note)):
            group(c, v)
        group(0, "ENDBLK")
    group(0, "ENDSEC")
    group(0, "SECTION")
    group(2, "ENTITIES")
    h = 10.0
    # TEXT: columns left, centre, right (72 = 0, 1, 2); rows base line, bottom, middle, top
    # (73 = 0-3). The reader's rule: a middle point is half the height above the base line, a
    # top point the whole height.
    words = ["Hgy H,_", "Hgy", "H, H_", "Hgyp_"]
    for col, h_just in enumerate((0, 1, 2)):
        for row, v_just in enumerate((0, 1, 2, 3)):
            x = 40.0 + col * 110.0 + (0 if h_just == 0 else 45.0 if h_just == 1 else 90.0)
            y = 300.0 - row * 40.0
            text(x, y, h, h_just, v_just, words[row])
            down = {0: 0.0, 1: 0.0, 2: h / 2, 3: h}[v_just]
            cross(x, y)
            base_line(x, y - down, h_just, 70.0)
    # A turned one: 30 degrees, left on its base line.
    text(380.0, 150.0, h, 0, 0, "Hgy H,_", 30.0)
    cross(380.0, 150.0)
    base_line(380.0, 150.0, 0, 75.0, 30.0)
    # MTEXT: three lines of different widths at every attachment point (71 = 1-9), 5/3 of the
    # height apart; the last one with the line-spacing factor 1.5.
    lines = ["Hgy", "H,y H_g Hgy", "H_g H"]
    for attach in range(1, 10):
        col, row = (attach - 1) % 3, (attach - 1) // 3
        x = 40.0 + col * 110.0 + (0 if col == 0 else 45.0 if col == 1 else 90.0)
        band_y = 100.0 - row * 80.0  # top, middle and bottom points in bands of their own
        factor = 1.5 if attach == 9 else None
        step = mh * 5.0 / 3.0 * (factor or 1.0)
        block = mh + 2 * step
        up = (0.0, block / 2, block)[row]
        first = band_y + up - mh
        mtext(x, band_y, mh, attach, "\\P".join(lines), factor)
        cross(x, band_y)
        for k in range(3):
            base_line(x, first - k * step, col, 70.0)
    # Indented lines, left, centred and right: a numbered note whose next line starts with two
    # non-breaking spaces ("\\~"), and a TEXT that starts with two spaces. The spaces count as ink:
    # a left line's ink starts their advance right of the point, a centred one's half of it.
    for col in range(3):
        x = 40.0 + col * 110.0 + (0 if col == 0 else 45.0 if col == 1 else 90.0)
        band_y = -140.0
        mtext(x, band_y, mh, 1 + col, "1. Hgy H\\P\\~\\~Hgy H")
        cross(x, band_y)
        for k in range(2):
            base_line(x, band_y - mh - k * mh * 5.0 / 3.0, col, 70.0)
        text(x, band_y - 50.0, h, col, 0, "  Hgy H")
        cross(x, band_y - 50.0)
        base_line(x, band_y - 50.0, col, 70.0)
    # The block of a numbered MTEXT: mirrored by an x scale of -1 and by its extrusion (drawn
    # turned by 180 degrees, its lines going up the page), and scaled by 3 along y with the text
    # turned by 30 degrees (drawn turned by 60, 2.6 times as high).
    insert("NOTE", 640.0, 260.0, ((41, -1.0),))
    block_mtext_marks(640.0, 260.0, -1.0, 1.0, False, mh, 0.0, 3)
    insert("NOTE", -640.0, 140.0, ((210, 0.0), (220, 0.0), (230, -1.0)))
    block_mtext_marks(-640.0, 140.0, 1.0, 1.0, True, mh, 0.0, 3)
    insert("NOTE30", 480.0, -40.0, ((42, 3.0),))
    block_mtext_marks(480.0, -40.0, 1.0, 3.0, False, mh, 30.0, 3)
    group(0, "ENDSEC")
    group(0, "EOF")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
