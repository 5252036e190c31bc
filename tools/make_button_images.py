#!/usr/bin/env python3
"""Draws the four shared button faces (data/res/button/btn_common_*.png): a rounded face with a
3-pixel rim and a vertical shade, so nine-slice scaling keeps the rim at every button size."""
import os
import struct
import sys
import zlib

W, H = 48, 28


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(3))


def face(top, bottom, rim):
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            corner = (x in (0, W - 1)) and (y in (0, H - 1))
            if corner:
                row.append((0, 0, 0, 0))  # rounded look: the outermost corner pixel is clear
            elif x in (0, W - 1) or y in (0, H - 1):
                row.append(rim + (255,))
            elif x in (1, W - 2) or y in (1, H - 2):
                row.append(mix(rim, top, 0.5) + (255,))
            else:
                row.append(mix(top, bottom, (y - 2) / (H - 5)) + (255,))
        rows.append(row)
    return rows


def main(folder):
    os.makedirs(folder, exist_ok=True)
    faces = {
        "normal": ((0x3C, 0x9A, 0xE0), (0x1C, 0x6C, 0xB4), (0x14, 0x50, 0x88)),
        "over": ((0x5C, 0xB4, 0xF0), (0x2C, 0x84, 0xCC), (0x14, 0x50, 0x88)),
        "down": ((0x16, 0x5C, 0x9C), (0x22, 0x74, 0xBC), (0x0C, 0x38, 0x64)),
        "disable": ((0xB4, 0xB4, 0xB4), (0x96, 0x96, 0x96), (0x78, 0x78, 0x78)),
    }
    for name, (top, bottom, rim) in faces.items():
        png(os.path.join(folder, "btn_common_%s.png" % name), face(top, bottom, rim))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/res/button")
