#!/usr/bin/python3
"""Writes the DXF fixtures of the reader tests into fixtures/ (run by hand with Debian's
python3-ezdxf; the files are committed, the tests do not need ezdxf)."""
import math
import os

import ezdxf

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def r12():
    doc = ezdxf.new("R12")
    doc.header["$INSUNITS"] = 4  # millimetres (R12 ignores it, the reader may not)
    doc.layers.new("CUT", dxfattribs={"color": 1})
    doc.layers.new("MARK", dxfattribs={"color": 5})
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "CUT"})
    msp.add_circle((50, 50), 10, dxfattribs={"layer": "CUT"})
    msp.add_arc((50, 50), 20, 0, 90, dxfattribs={"layer": "MARK"})
    # A 2D polyline with one bulge (a half circle from (0,10) to (20,10)).
    pl = msp.add_polyline2d([(0, 10), (20, 10), (20, 30)], dxfattribs={"layer": "CUT"})
    pl.vertices[0].dxf.bulge = 1.0
    msp.add_text("R12 text", dxfattribs={"layer": "MARK", "height": 2.5}).set_pos((5, 5))
    blk = doc.blocks.new("SQUARE", base_point=(0, 0))
    blk.add_line((0, 0), (10, 0))
    blk.add_line((10, 0), (10, 10))
    blk.add_line((10, 10), (0, 10))
    blk.add_line((0, 10), (0, 0))
    msp.add_blockref("SQUARE", (200, 0), dxfattribs={"layer": "CUT"})
    msp.add_blockref("SQUARE", (300, 0), dxfattribs={"layer": "CUT", "rotation": 90, "xscale": 2, "yscale": 2})
    doc.saveas(os.path.join(HERE, "r12.dxf"))


def ac1027():
    doc = ezdxf.new("R2013")
    doc.header["$INSUNITS"] = 1  # inches
    doc.layers.new("CUT", dxfattribs={"color": 3})
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0, 0, 0), (4, 0, 0, 0, 1), (4, 2, 0, 0, 0), (0, 2)], format="xyseb",
                       dxfattribs={"layer": "CUT", "closed": True})
    msp.add_open_spline([(0, 0), (1, 2), (3, 2), (4, 0), (6, -1)], degree=3, dxfattribs={"layer": "CUT"})
    msp.add_ellipse((10, 0), major_axis=(2, 0), ratio=0.5, start_param=0, end_param=math.pi,
                    dxfattribs={"layer": "CUT"})
    msp.add_mtext("\\A1;{\\fArial|b0|i0|c0|p34;First}\\PSecond \u4e2d\u6587", dxfattribs={"char_height": 0.25}).set_location((1, 1))
    inner = doc.blocks.new("INNER")
    inner.add_circle((0, 0), 0.5, dxfattribs={"color": 0})  # by block
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("INNER", (1, 0), dxfattribs={"color": 0})  # by block as well
    outer.add_line((0, 0), (2, 0), dxfattribs={"layer": "0"})
    msp.add_blockref("OUTER", (20, 0), dxfattribs={"layer": "CUT", "color": 6})
    doc.saveas(os.path.join(HERE, "ac1027.dxf"))


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    r12()
    ac1027()
