#!/usr/bin/env python3
"""Writes tests/fuzz/regressions/<target>/: small inputs that once crashed, hung or ran away
(re-made here by hand, byte for byte) and a few plain ones. The test build replays each folder
through its fuzz target's entry; `make fuzz` adds them to the seed corpus.

Run from anywhere: python3 tests/fuzz/make_regressions.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "regressions")


def put(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def groups(text):
    return "".join(part + "\n" for part in text.split("|"))


def dxf(entities, tables="", blocks=""):
    out = ""
    if tables:
        out += "0|SECTION|2|TABLES|" + tables + "|0|ENDSEC|"
    if blocks:
        out += "0|SECTION|2|BLOCKS|" + blocks + "|0|ENDSEC|"
    out += "0|SECTION|2|ENTITIES|" + entities + "|0|ENDSEC|0|EOF"
    return groups(out)


# ---- DXF: a dashed line type on an insert array; huge circles of an unknown line type ----
DASH = "0|TABLE|2|LTYPE|0|LTYPE|2|D|73|2|40|0.002|49|0.001|49|-0.001|0|ENDTAB"
put("dxf", "dashed-insert-array.dxf",
    dxf("0|INSERT|8|0|2|B|70|30000|71|30000|44|1|45|1", DASH,
        "0|BLOCK|2|B|10|0|20|0|0|LINE|8|0|6|D|10|0|20|0|11|1000|21|0|0|ENDBLK"))
put("dxf", "unknown-linetype-circles.dxf",
    dxf("|".join("0|CIRCLE|8|0|6|NOSUCH|10|%d|20|0|40|1e6" % i for i in range(24))))
put("dxf", "long-text-array.dxf",
    dxf("0|INSERT|8|0|2|B|70|30000|71|30000", "",
        "0|BLOCK|2|B|10|0|20|0|0|TEXT|8|0|1|" + "x" * 2000 + "|40|1|0|ENDBLK"))


# ---- pictures: a 66-byte BMP and an 8 KB TIFF declaring huge pictures ----
def bmp(w, h, bpp, pixels):
    off = 54
    head = b"BM" + struct.pack("<IIIIiiHHIIiiII", off + len(pixels), 0, off, 40, w, h, 1, bpp, 0,
                               len(pixels), 3937, 3937, 0, 0)
    return head + pixels


put("picture", "bmp-66-bytes.bmp", bmp(16000, 8000, 24, bytes(12)))
put("picture", "bmp-beyond-budget.bmp", bmp(16384, 16384, 32, bytes(12)))


def tiled_tiff(w, h, size):
    tile = 4096
    tiles = ((w + tile - 1) // tile) * ((h + tile - 1) // tile)
    entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 1, 1), (259, 3, 1, 1), (262, 3, 1, 1),
               (322, 4, 1, tile), (323, 4, 1, tile)]
    ifd_at = 8
    n = len(entries) + 2
    offsets_at = ifd_at + 2 + n * 12 + 4
    counts_at = offsets_at + tiles * 4
    data_at = counts_at + tiles * 4
    entries += [(324, 4, tiles, offsets_at), (325, 4, tiles, counts_at)]
    b = b"II*\0" + struct.pack("<I", ifd_at) + struct.pack("<H", n)
    for tag, typ, count, value in entries:
        b += struct.pack("<HHII", tag, typ, count, value)
    b += struct.pack("<I", 0)
    b += struct.pack("<I", data_at) * tiles + struct.pack("<I", 16) * tiles
    return b + bytes(max(size - len(b), 16))


put("picture", "tiff-8k-tiled.tif", tiled_tiff(16384, 16384, 8200))


# ---- job files: 60-100 bytes with infinite, NaN or far coordinates ----
LAYOUT = {1: "i", 7: "id", 18: "iidd", 25: "d", 27: "dd", 28: "dd"}


def job(records):
    out = b"MKJ1" + struct.pack("<HH", 1, 0)
    for tag, ints, ds in records:
        payload = b""
        ii = di = 0
        for c in LAYOUT[tag]:
            if c == "d":
                payload += struct.pack("<d", ds[di])
                di += 1
            else:
                payload += struct.pack("<i", ints[ii])
                ii += 1
        out += struct.pack("<HH", tag, len(payload)) + payload
    crc = zlib.crc32(out) & 0xFFFFFFFF
    return out + struct.pack("<HHII", 29, 8, len(records), crc)


INF = float("inf")
put("job_file", "infinite-move.hv", job([(27, [], [INF, 0.0]), (28, [], [1.0, 1.0])]))
put("job_file", "nan-line.hv", job([(27, [], [0.0, 0.0]), (28, [], [float("nan"), 1.0])]))
put("job_file", "far-line.hv", job([(27, [], [-1e300, 0.0]), (28, [], [1e300, 1e-300])]))
put("job_file", "tiny-speed.hv", job([(7, [0], [1e-313]), (27, [], [0.0, 0.0]), (28, [], [10.0, 0.0])]))


# ---- simulator requests: a job with a pen speed of 1e-313 started and run ----
def requests(items):
    out = b""
    for command, payload, step in items:
        out += struct.pack("<HH", command, len(payload)) + payload + bytes([step])
    return out


slow = job([(7, [0], [1e-313]), (27, [], [0.0, 0.0]), (28, [], [10.0, 0.0])])
put("sim", "tiny-speed-job.bin",
    requests([(19, struct.pack("<H", 4) + b"slow", 0), (20, slow, 0), (27, struct.pack("<i", 1), 9),
              (15, struct.pack("<i", 1), 255), (33, struct.pack("<i", 1), 0)]))
put("sim", "counter-past-its-field.bin",
    requests([(7, struct.pack("<d", 1e-313), 0), (8, struct.pack("<idd", 5, INF, 0.0) + struct.pack("<i", 3), 0),
              (34, struct.pack("<ii", 3, -5), 255)]))


# ---- simulator state files ----
def state(docs, current, travel, counters, version=b"MKSim 1.0.0", trailing=b""):
    out = b"MKSS" + struct.pack("<II", 1, len(docs))
    for name, data, ms in docs:
        out += struct.pack("<I", len(name)) + name + struct.pack("<I", len(data)) + data + struct.pack("<i", ms)
    out += struct.pack("<iI", current, 1) + struct.pack("<id", 0x1000, travel) + struct.pack("<I", 0)
    out += b"".join(struct.pack("<d", c) for c in counters)
    return out + struct.pack("<I", len(version)) + version + trailing


GOOD_JOB = job([(28, [], [1.0, 1.0])])
COUNTERS = [1000.0, 2000.0, 3000.0, 4.0, 5.0, 6.0, 7.0]
put("sim_state", "empty-document.bin", state([(b"a", b"", 0)], 1, 300.0, COUNTERS))
put("sim_state", "counter-beyond-its-type.bin", state([(b"a", GOOD_JOB, 10)], 1, 300.0, [1e300] + COUNTERS[1:]))
put("sim_state", "tiny-travel-speed.bin", state([(b"a", GOOD_JOB, 10)], 1, 1e-313, COUNTERS))
put("sim_state", "current-beyond-the-list.bin", state([(b"a", GOOD_JOB, 10)], 7, 300.0, COUNTERS))
put("sim_state", "good.bin", state([(b"a", GOOD_JOB, 10)], 1, 300.0, COUNTERS))

# ---- layer chunk: one version-6 record and a byte more ----
put("layer_chunk", "trailing-byte.bin", struct.pack("<ii", 6, 1) + bytes(156) + b"\0")
put("layer_chunk", "count-beyond-the-data.bin", struct.pack("<ii", 6, 0x7FFFFFFF) + bytes(156))

# ---- the .xls child's answer ----
put("xls_answer", "cut-text.bin", b"VLX1T" + struct.pack("<III", 0, 0, 0xFFFFFFF0) + b"hi")
put("xls_answer", "whole.bin", b"VLX1C" + struct.pack("<II", 0, 0) + b"D")

# ---- plain inputs of the other targets ----
put("protocol", "bad-crc.bin", b"\xA5\x5A\x00\x00\x01\x00\x02\x00" + struct.pack("<I", 2) + b"\x00\x00" +
    struct.pack("<I", 0))
put("protocol", "huge-length.bin", b"\xA5\x5A\x01\x00\x01\x00\x02\x00" + struct.pack("<I", 0xFFFFFFFF))
put("ini", "odd.ini", "\ufeff[a]\r\nk = \"v\"\r\n[A]\nk=second\n=x\n[\nnokey\nn= 12abc\n")
put("xlsx", "not-a-zip.xlsx", b"PK\x03\x04" + bytes(26))
put("shape_stream", "huge-count.bin", struct.pack("<i", 0x7FFFFFFF) + bytes(8))
put("project", "not-a-project.vlp", b"VLPJ" + struct.pack("<III", 1, 0xFFFFFFF0, 0))
put("library_files", "negative-version.bin", b"HVPL" + struct.pack("<i", -1))

# ---- SVG: small files that once ran away (uses of uses, shared rule blocks, tiny arcs drawn
# huge), numbers out of range and path data errors ----
def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="200mm" height="200mm" viewBox="0 0 200 200">'
            + body + "</svg>")


fan = '<defs><rect id="l0" width="1" height="1"/>'
for i in range(1, 9):
    fan += '<g id="l%d">' % i + ('<use href="#l%d"/>' % (i - 1)) * 10 + "</g>"
put("svg", "use-fan-out.svg", svg(fan + '</defs><use href="#l8"/>'))
put("svg", "use-chain.svg", svg('<rect id="u0" width="1" height="1"/>' +
                                "".join('<use id="u%d" href="#u%d"/>' % (i, i - 1) for i in range(1, 300))))
put("svg", "shared-rule-block.svg", svg("<style>" + ",".join([".a"] * 2000) + "{fill:red;color:" + "x" * 5000 +
                                        "}</style>" + '<rect class="a" width="1" height="1"/>' * 3))
put("svg", "many-classes.svg", svg('<style>.k1.k2{fill:red}</style><rect width="1" height="1" class="' +
                                   " ".join("k%d" % i for i in range(5000)) + '"/>'))
put("svg", "tiny-arcs.svg", svg('<g transform="scale(100000000000)"><path d="M0 0' +
                                " a0.001 0.001 0 1 1 0.0001 0 a0.001 0.001 0 1 1 -0.0001 0" * 200 + '"/></g>'))
put("svg", "out-of-range.svg", svg('<rect width="1e39" height="5"/><g transform="scale(1e39)"><rect width="5" '
                                   'height="5"/></g><path transform="scale(1e8)" d="M0 0 L1 0 L 100 0"/>'
                                   '<circle r="inf"/><polygon points="0 0 1e400 1 2 2"/>'
                                   '<svg width="1e-320" height="1" viewBox="0 0 1e-320 1"><rect width="1" '
                                   'height="1"/></svg>'))
put("svg", "path-errors.svg", svg('<path d="M 0 0 H 40#90"/><path d="M0 0 A 1 1 0 2 0 3 3"/>'
                                  '<path d="L 4 4"/><path d="M0 0 L1 1,,2 2 Z 5"/>'))
put("svg", "switch-and-use-of-svg.svg", svg('<switch><title>t</title><rect systemLanguage="en-GB, zh" '
                                            'width="1" height="1"/><rect width="2" height="2"/></switch>'
                                            '<defs><svg id="n" viewBox="0 0 1 1"><rect width="1" height="1"/>'
                                            '</svg></defs><use href="#n" width="1e39" height="-4"/>'))

# ---- PLT and DST: labels and escapes without their ends, numbers out of range, cut files ----
put("plt", "label-without-end.plt", "IN;PU0,0;PD10,10;LBno terminator PD99,99;PD")
put("plt", "escape-without-end.plt", "\x1b.I81;;17\x1b.N;19IN;PD1,1")
put("plt", "huge-numbers.plt", "IN;PU0,0;PD" + "9" * 500 + ",1;PR;PD40000000000,0,40000000000,0;SP99999999999;PD1,1;")
put("plt", "many-pens.plt", "IN;" + "".join("SP%d;PD%d,0;" % (i, i) for i in range(-3, 200)))
put("dst", "header-only.dst", b"LA:x\r" + b" " * 507)
put("dst", "cut-record.dst", b"LA:x\r" + b" " * 507 + b"\x01\x02\x03\x81\x42")
put("dst", "jumps-and-changes.dst", b"LA:x\r" + b" " * 507 + (b"\xff\xff\xbf" + b"\x00\x00\xc3" + b"\x05\x05\x83") * 50 +
    b"\x00\x00\xf3")
# ---- Illustrator: a Tf size past int range, numbers out of reach, a clipping run ----
put("ai", "tf-past-int.ai", "\x10%!PS-Adobe-3.0\n/_Helvetica 3000000000 Tf\n1 0 0 1 5 5 Tm\n(x) Tx\nU\n")
put("ai", "numbers-out-of-reach.ai",
    "\x10%!PS-Adobe-3.0\r\n0 0 m\r\n1e39 5 l\r\ninf nan l\r\n99999999999999999999 0 l\r\n5 5 l\r\nS\r\n"
    "1 0 0 1 1e39 -inf Tm\r\nnan Tf\r\n(a) Tx\r\nU\r\n")
put("ai", "clipping-run.ai", "\x03" + "0 0 m\n10 0 l\nh\nf\nQ\n20 0 m\n30 0 l\nS\n")


# ---- SHX: fonts laid out as the tests' generator does, and the texts drawn with them ----
def shx_big(glyphs):
    b = b"AutoCAD-86 bigfont 1.0\r\n\x1a".ljust(25, b"\0")
    b += struct.pack("<HHHHH", 8, len(glyphs), 1, 0xA1, 0xFE)
    data = len(b) + 8 * len(glyphs)
    for code, body in glyphs:
        b += struct.pack("<HHI", code, len(body), data)
        data += len(body)
    return b + b"".join(body for _, body in glyphs)


def shx_shapes(glyphs):
    b = b"AutoCAD-86 shapes 1.0\r\n\x1a".ljust(25, b"\0") + struct.pack("<HHH", len(glyphs), 0, 46) + bytes(46)
    for number, body in glyphs:
        b += struct.pack("<HH", number, len(body)) + body
    return b


def shx_input(big, shapes, mode, text):
    return struct.pack("<HHB", len(big), len(shapes), mode) + big + shapes + text


ARC = bytes([0, 0, 0, 10, 40, 0, 60, 2])
put("shx", "long-mtext.bin",
    shx_input(shx_big([(0xB0A1, ARC)]), shx_shapes([(65, bytes([0, 1, 8, 6, 0, 2, 0]))]), 0x80,
              b"\xb0\xa1" * 20000))
put("shx", "glyphs-ending-pen-down.bin",
    shx_input(shx_big([(0xB0A1, bytes([0, 0, 0, 8, 48, 0]))]), shx_shapes([(65, bytes([0, 1, 8, 6, 0]))]), 0,
              b"A\xb0\xa1A"))


# ---- CadImportPlus: nested inserts, entities out of reach, a polyline without its count ----
def nested_inserts(levels, copies, line=True):
    blocks = ["0|BLOCK|8|0|2|L0|70|0|10|0|20|0" + ("|0|LINE|8|0|10|0|20|0|11|1|21|0" if line else "") + "|0|ENDBLK"]
    for k in range(1, levels):
        inserts = "".join("|0|INSERT|8|0|2|L%d|10|%d|20|%d" % (k - 1, c * 2, k) for c in range(copies))
        blocks.append("0|BLOCK|8|0|2|L%d|70|0|10|0|20|0%s|0|ENDBLK" % (k, inserts))
    return dxf("0|INSERT|8|0|2|L%d|10|0|20|0" % (levels - 1), "", "|".join(blocks))


put("dxf_plus", "nested-inserts-ten-deep.dxf", nested_inserts(10, 7))
put("dxf_plus", "nested-inserts-of-nothing.dxf", nested_inserts(16, 8, False))
put("dxf_plus", "out-of-reach.dxf",
    dxf("0|LINE|8|0|10|1e39|20|0|11|1|21|0|0|CIRCLE|8|0|10|0|20|0|40|2e9|"
        "0|ELLIPSE|8|0|10|0|20|0|11|1e39|21|0|40|0.5|41|0|42|1|0|ARC|8|0|10|0|20|0|40|1e39|50|nan|51|inf"))
put("dxf_plus", "polyline-without-count.dxf", dxf("0|LWPOLYLINE|8|0|70|1|10|0|20|0|10|5|20|0|42|1|10|5|20|5"))
put("dxf_plus", "cut-in-half.dxf", dxf("0|LINE|8|0|10|0|20|0|11|1|21|0|0|LINE|8|0|10|0|20|5")[:-30])


# ---- the export and back: one shape of each kind (op, colour, coordinates as 16-bit eighths) ----
def trip(shapes):
    out = b""
    for op, rgb, coords in shapes:
        out += bytes([op]) + bytes(rgb) + b"".join(struct.pack("<h", c) for c in coords)
    return out


put("export_roundtrip", "each-kind.bin",
    trip([(0, (255, 0, 0), []), (0x80, (12, 34, 56), [3 * 256 + 4, 0, 0, 80, 0, 80, 80, 0, 80]),
          (1, (0, 0, 0), [8, 8, 160, 80]), (0x82, (128, 128, 128), [0, 0, 400, 200]),
          (3, (255, 255, 255), [0, 0, 10, 40, 30, 40, 40, 0]), (4, (1, 2, 3), [16, 16])]))
# A white and a black figure, which CadImport reads back into one group (both come back black).
put("export_roundtrip", "white-and-black-figures.bin", bytes.fromhex(
    "0000000000004500c5ff000000454500c50e004d4d4d4d4d4d4d4d4dffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff4d4d4d4d00000e450000454f4f"))
# Nested inserts the mutator made of the ten-deep ones: within the old insert budget of two million
# shapes, they ran past the fuzzing time limit; the budget now follows the drawing's size.
put("dxf_plus", "nested-inserts-within-two-million.dxf", bytes.fromhex(
    "300a53454354494f4e0a320a424c4f434b530a300a424c4f434b0a380a300a320a4c300a37300a300a31300a300a3230"
    "0a300a300a4c494e450a380a300a31300a300a32300a300a31310a310a32310a300a300a454e44424c4b0a300a424c4f"
    "434b0a380a300a320a4c310a37300a300a31300a300a32300a300a300a494e534552540a380a300a320a4c300a31300a"
    "300a32300a310a300a494e534552540a380a300a320a4c300a31300a320a32300a310a300a494e534552540a380a300a"
    "320a4c300a31300a340a32300a310a300a494e534552540a380a300a320a4c300a31300a360a32300a310a300a494e53"
    "4552540a380a300a320a4c300a31300a380a32300a310a300a494e534552540a380a300a320a4c300a31300a31300a32"
    "300a310a300a494e534552540a380a300a320a4c300a31300a31320a32300a310a300a454e44424c4b0a300a424c4f43"
    "4b0a380a300a320a4c320a37300a300a31300a300a32300a300a300a494e534552540a380a300a320a4c310a31300a30"
    "0a32300a320a300a494e534552540a380a300a320a4c310a31300a320a32300a320a300a494e534552540a380a300a32"
    "0a4c310a31300a340a32300a320a300a494e534552540a380a300a320a4c310a31300a360a32300a320a300a494e5345"
    "52540a380a300a320a4c310a31300a380a32300a320a300a494e534552540a380a300a320a4c310a31300a31300a3230"
    "0a320a300a494e534552540a380a300a320a4c310a31300a31320a32300a320a300a454e44424c4b0a300a424c4f434b"
    "0a380a300a320a4c330a37300a300a31300a300a32300a300a300a494e534552540a380a300a320a4c320a31300a300a"
    "32300a330a300a494e534552540a380a300a320a4c320a31300a320a32300a330a300a494e534552540a380a30000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000a320a4c320a31300a340a32300a330a300a494e"
    "534552540a380a300a320a4c320a31300a360a32300a330a300a494e534552540a380a300a320a4c320a31300a380a32"
    "300a330a300a494e534552540a380a300a320a4c320a31300a31300a32300a330a300a494e534552540a380a300a320a"
    "4c320a31300a31320a32300a330a300a454e44424c4b0a300a424c4f434b0a380a300a320a4c340a37300a300a31300a"
    "300a32300a300a300a494e534552540a380a300a320a4c330a31300a300a32300a340a300a494e534552540a380a300a"
    "320a4c330a31300a320a32300a340a300a494e534552540a380a300a320a4c330a31300a340a32300a340a300a494e53"
    "4552540a380a300a320a4c330a31300a360a32300a340a300a494e534552540a380a300a320a4c330a31300a380a3230"
    "0a340a300a494e534552540a380a300a320a4c330a31300a31300a32300a340a300a494e534552540a380a300a320a4c"
    "330a31300a31320a32300a340a300a454e44424c4b0a300a424c4f434b0a380a300a320a4c350a37300a300a31300a30"
    "0a32300a300a300a494e534552540a380a300a320a4c340a31300a300a32300a350a300a494e534552540a380a300a32"
    "0a4c340a31300a320a32300a350a300a494e534552540a380a300a320a4c340a31300a340a32300a350a300a494e5345"
    "52540a380a300a320a4c340a31300a360a32300a350a300a494e534552540a380a300a320a4c340a31300a380a32300a"
    "350a300a494e534552540a380a300a320a4c340a31300a31300a32300a350a300a494e534552540a380a300a320a4c34"
    "0a31300a31320a32300a350a300a454e44424c4b0a300a424c4f434b0a380a300a320a4c360a37300a300a31300a300a"
    "32300a300a300a494e534552540a380a300a320a4c350a31300a300a32300a360a300a494e534552540a380a300a320a"
    "4c350a31300a320a32300a360a300a494e534552540a380a300a320a4c350a31300a340a32300a360a300a494e534552"
    "540a380a300a320a4c350a31300a360a32300a360a300a494e534552540a380a300a320a4c350a31300a380a32300a36"
    "0a300a494e534552540a380a300a320a4c350a31300a31300a32300a360a300a494e534552540a380a300a320a4c350a"
    "31300a31320a32300a360a300a454e44424c4b0a300a424c4f434b0a380a300a0a32300a350a300a494e534552540a38"
    "0a300a320a4c340a31300a31300a32300a350a300a494e534552540a380a300a320a4c340a31300a31320a32300a350a"
    "300a454e44424c4b0a300a424c4f434b0a380a300a320a4c360a37300a300a31300a300a32300a300a300a494e534552"
    "540a380a300a320a4c350a31300a300a32300a360a300a494e534552540a380a300a320a4c350a31300a320a32300a36"
    "0a300a494e534552540a380a300a320a4c350a31300a340a32300a360a300a494e534552540a380a300a320a4c350a31"
    "300a360a32300a360a300a494e534552540a380a300a320a4c350a31300a380a32300a360a300a494e534552540a380a"
    "300a320a4c350a31300a31300a32300a360a300a494e534552540a380a300a320a4c350a31300a31320a32300a360a30"
    "0a454e44424c4b0a300a424c4f434b0a380a300a320a4c370a37300a300a31300a300a32300a300a300a494e53455254"
    "0a380a300a320a4c360a31300a300a32300a370a300a494e534552540a380a300a320a4c360a31300a320a32300a370a"
    "300a494e534552540a380a300a320a4c360a31300a340a32300a370a300a494e534552540a380a300a320a4c360a3130"
    "0a360a32300a370a300a494e534552540a380a300a320a4c360a31300a380a32300a370a300a494e534552540a380a30"
    "0a320a4c360a31300a31300a32300a370a300a494e534552540a380a300a320a4c360a31300a31320a32300a370a300a"
    "454e44424c4b0a300a424c4f434b0a380a300a320a4c380a37300a300a31300a300a32300a300a300a494e534552540a"
    "380a300a320a4c370a31300a300a32300a380a300a494e534552540a380a300a320a4c370a31300a320a32300a380a30"
    "0a494e534552540a380a300a320a4c370a31300a340a32300a380a300a494e534552540a380a30300a300a320a4c370a"
    "31300a360a32300a380a300a494e534552540a380a300a320a4c370a31300a380a32300a380a300a494e534552540a38"
    "0a300a320a4c370a31300a31300a32300a380a300a494e534552540a380a300a320a4c370a31300a31320a32300a380a"
    "300a454e44424c4b0a300a424c4f430a350a0a350a3234300a454e4b0a380a300a320a4c390a37300a300a31300a300a"
    "32300a300a300a494e534552540a380a30320a4c370a37300a300a31300a300a32300a300a300a494e534552540a380a"
    "300a320a4c360a31300a300a32300a370a300a494e534552540a380a300a320a4c360a31300a320a32300a370a300a49"
    "4e534552540a380a300a320a4c360a31300a340a32300a370a300a494e534552540a380a300a320a4c360a31300a360a"
    "32300a370a300a494e534552540a380a300a320a4c360a31300a380a32300a370a300a494e534552540a380a300a320a"
    "4c360a31300a31300a32300a370a300a494e534552540a380a300a320a4c360a31300a31320a32300a370a300a454e44"
    "424c4b0a300a424c4f434b0a380a300a320a4c380a37300a300a31300a300a32300a300a300a494e534552540a380a30"
    "0a320a4c370a31300a300a32300a380a300a494e534552540a380a300a320a4c370a31300a320a32300a380a300a494e"
    "534552540a380a300a320a4c370a31300a340a32300a380a300a494e534552540a380a30300a300a320a4c370a31300a"
    "360a32300a380a300a494e534552540a380a300a320a4c370a31300a380a32300a380a300a494e534552540a380a300a"
    "320a4c370a31300a31300a32300a380a300a494e534552540a380a300a320a4c370a31300a31320a32300a380a300a45"
    "4e44424c4b0a300a424c4f430a350a0a350a3234300a454e4b0a380a300a320a4c390a37300a300a31300a300a32300a"
    "300a300a494e534552540a380a300a32445345430a4c380a31300a300a32300a390a300a494e534552540a380a300a32"
    "0a4c380a31300a320a32300a390a0a300a320a4c370a31300a300a322c0a380a300a494e534552540a380a300a320a4c"
    "370a31300a320a32300a380a300a494e0a32300a390a300a494e534552540a380a300a320a4c380a31300a380a32300a"
    "390a300a0a300a454f46494e534552540a380a300a320a4c380a31300a0a0a350a3234300a454e445345430a300a454f"
    "4631300a32300a390a300a494e534552540a380a300a320a4c380a31300a31320a32300a390a300a454e44424c4b0a30"
    "0a0a454e445345430a300a53454354494f4e0a320a454e5449544945530a300a494e534552540a380a300a320a4c390a"
    "31300a300a32300a300a300a454e445345430a300a454f460a"
))


# ---- fourth pass: what fuzzing found, and inputs for the readers' new rules ----
# A version-4 library whose cut record holds 5 W beside a tube of seven powers: version 4 stores
# watts, which were once taken for the position of a power (5 W loaded as 150 W).
def lib_text(s):
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b


tubes = struct.pack("<iii", 1, 0, 7) + b"".join(struct.pack("<ii", w, 0) for w in (5, 40, 60, 80, 100, 130, 150))
cut = (struct.pack("<i", 1) + struct.pack("<diii", 3.0, 0, 5, 0) + lib_text("wood") + lib_text("") + lib_text("en") +
       struct.pack("<dddiid", 50.0, 20.0, 20.0, 20000, 0, 0.0) + lib_text("") * 3)
put("library_files", "v4-watts-beside-seven-powers.bin",
    b"HVPL" + struct.pack("<i", 4) + tubes + struct.pack("<i", 0) + cut + struct.pack("<i", 0))

# The simulator: a key-up of the last 32-bit number while a key is down (its press code overflowed).
put("sim", "key-up-of-the-last-number.bin",
    requests([(11, struct.pack("<i", 21), 0), (11, struct.pack("<i", 0x7FFFFFFF), 0),
              (12, struct.pack("<i", 0x7FFFFFFF), 1), (12, struct.pack("<i", 5), 1)]))

# SVG: one path of in-range cubics drawn huge, whose flattening passes the budget (it once held
# 2 GB for an 8 MB file before it was cut short); selectors with combinators and attributes; an
# ellipse radius of "auto"; compressed drawings, one holding far more than its size allows.
put("svg", "one-path-past-the-budget.svg",
    svg('<g transform="scale(1000000000)"><path d="M0 0' +
        " c0.002 0.003 -0.002 0.003 0.0001 0 c0.002 0.003 -0.002 0.003 -0.0001 0" * 400 + '"/></g>'))
put("svg", "combinators-and-attributes.svg",
    svg("<style>g.l rect{visibility:hidden} g > circle{fill:red} [data-x]{visibility:hidden} "
        "a b c d e f g h rect{fill:blue} ellipse[k~=b][k|=a]{fill:red} x:hover{fill:red} p+q{fill:red} "
        "[k=\"unclosed]{fill:red}</style>" + "<g class=\"l\">" * 40 + '<rect width="1" height="1"/>' +
        "</g>" * 40 + '<g><circle r="1"/></g><rect data-x="" width="1" height="1"/>'
        '<ellipse k="a-b b" rx="auto" ry="2"/><ellipse rx="auto" ry="auto"/>'))


def gz(data, members=1):
    out = b""
    step = max(1, (len(data) + members - 1) // members)
    for at in range(0, len(data), step):
        c = zlib.compressobj(9, zlib.DEFLATED, 16 + 15)
        out += c.compress(data[at:at + step]) + c.flush()
    return out


put("svg", "compressed-in-two-members.svgz",
    gz(svg('<rect width="5" height="5"/><circle cx="9" cy="9" r="3" stroke="red"/>').encode(), 2))
put("svg", "compressed-past-its-limit.svgz",
    gz(svg(" " * (20 << 20) + '<rect width="5" height="5"/>').encode()))
put("svg", "compressed-cut-off.svgz", gz(svg('<rect width="5" height="5"/>' * 50).encode())[:60])

# DXF (CadImport): a line type that says it has 42 elements and gives two, on an insert array
# (once 262,421 one-piece paths before the output budget stopped it).
put("dxf", "linetype-count-beyond-its-elements.dxf",
    dxf("0|INSERT|8|0|2|B|70|30000|71|30000|44|1|45|1",
        "0|TABLE|2|LTYPE|0|LTYPE|2|D|73|42|40|0.002|49|0.001|49|-0.001|0|ENDTAB",
        "0|BLOCK|2|B|10|0|20|0|0|LINE|8|0|6|D|10|0|20|0|11|1000|21|0|0|ENDBLK"))
# Values that are not finite numbers, per entity kind.
put("dxf", "not-finite-values.dxf",
    dxf("0|LINE|8|0|10|nan|20|0|11|1|21|0|0|CIRCLE|8|0|10|0|20|0|40|inf|0|ARC|8|0|10|0|20|0|40|1|50|1e999|51|9|"
        "0|LWPOLYLINE|8|0|90|2|10|0|20|0|42|-inf|10|1|20|1|0|TEXT|8|0|10|1e999|20|0|40|1|1|t|"
        "0|INSERT|8|0|2|B|10|0|20|0|41|NaN|0|LINE|8|0|10|0|20|0|11|1|21|1e-999",
        "", "0|BLOCK|2|B|10|inf|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|ENDBLK"))

# CadImportPlus read in pieces: a record before the first section, a block left open before it,
# a record inside the HEADER, a polyline with neither count nor vertices after one with both, and
# values that are not finite numbers.
LINES = "|".join("0|LINE|8|0|10|%d|20|0|11|%d|21|1" % (i, i + 1) for i in range(8))
put("dxf_plus", "record-before-the-first-section.dxf", groups("0|LINE|8|0|10|0|20|0|11|1|21|1") + dxf(LINES))
put("dxf_plus", "block-open-before-the-first-section.dxf", groups("0|BLOCK|8|0|2|OPEN|70|0") + dxf(LINES))
put("dxf_plus", "record-inside-the-header.dxf",
    groups("0|SECTION|2|HEADER|9|$INSUNITS|70|4|0|LINE|8|0|10|0|20|0|11|1|21|1|0|ENDSEC") + dxf(LINES))
put("dxf_plus", "polyline-without-count-or-vertices.dxf",
    dxf("0|LWPOLYLINE|8|0|90|3|10|0|20|0|10|5|20|0|10|5|20|5|0|LWPOLYLINE|8|0|70|0|0|LWPOLYLINE|8|0|" + LINES))
put("dxf_plus", "not-finite-values.dxf",
    dxf("0|LINE|8|0|10|nan|20|0|11|1|21|0|0|ELLIPSE|8|0|10|0|20|0|11|inf|21|0|40|0.5|41|0|42|1|"
        "0|POLYLINE|8|0|66|1|70|0|0|VERTEX|8|0|10|0|20|0|0|VERTEX|8|0|10|1e999|20|5|0|SEQEND|8|0|"
        "0|SPLINE|8|0|71|3|72|8|73|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|10|0|20|0|10|1|20|-nan|10|2|20|1|"
        "10|3|20|0|" + LINES, "", "0|BLOCK|2|B|10|inf|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|ENDBLK"))
# A header variable among the entities, which read in one go sets the drawing's unit (the fuzzer's
# find had a second HEADER section and its $INSUNITS among the records): read in one go.
put("dxf_plus", "header-variable-among-the-entities.dxf",
    dxf(LINES + "|0|ELLIPSE|8|0|10|0|20|0|11|5|21|0|40|0.5|41|0|42|1|9|$INSUNITS|70|1|" + LINES))
# Blank real values, which the library left unset (it took whatever its memory held: read in
# pieces on threads of their own, each time something else).
put("dxf_plus", "blank-real-values.dxf",
    dxf("|".join("0|LINE|8|0|10|%d|20|0|11|%d|21|1|0|LINE|8|0|10|%d|20|0|11||21|" % (i, i + 6, i) for i in range(12))))
