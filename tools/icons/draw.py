#!/usr/bin/env python3
"""Draws the editor's small catalogue icons as PNG files (simple art of our own).

Run once after changing a shape; the PNGs are checked in under resources/icons.
Only the standard library: shapes are rasterised with 4 x 4 supersampling.
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "icons")

INK = (40, 40, 48, 255)
PALE = (236, 236, 236, 255)
VARIANTS = [(222, 64, 58, 255), (240, 146, 40, 255), (236, 206, 50, 255), (76, 180, 76, 255),
            (60, 190, 210, 255), (64, 110, 224, 255), (160, 90, 210, 255)]


def png(path, size, pixels):
    w, h = size
    raw = b"".join(b"\x00" + bytes(c for px in pixels[y * w:(y + 1) * w] for c in px)
                   for y in range(h))
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def inside_poly(x, y, pts):
    c = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def seg_dist(x, y, a, b):
    (x1, y1), (x2, y2) = a, b
    dx, dy = x2 - x1, y2 - y1
    l2 = dx * dx + dy * dy
    t = 0 if l2 == 0 else max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / l2))
    return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy))


def hit(shape, x, y):
    kind = shape[0]
    if kind == "poly":
        return inside_poly(x, y, shape[1])
    if kind == "circle":
        _, cx, cy, r = shape[:4]
        return math.hypot(x - cx, y - cy) <= r
    if kind == "ring":
        _, cx, cy, r1, r2 = shape[:5]
        return r1 <= math.hypot(x - cx, y - cy) <= r2
    if kind == "rect":
        _, x0, y0, x1, y1 = shape[:5]
        return x0 <= x <= x1 and y0 <= y <= y1
    if kind == "line":  # polyline of a width
        _, pts, w = shape[:3]
        return any(seg_dist(x, y, pts[i], pts[i + 1]) <= w / 2 for i in range(len(pts) - 1))
    if kind == "outline":  # closed polygon's edge of a width
        _, pts, w = shape[:3]
        n = len(pts)
        return any(seg_dist(x, y, pts[i], pts[(i + 1) % n]) <= w / 2 for i in range(n))
    raise ValueError(kind)


def render(size, shapes, ss=4):
    w, h = size
    out = []
    for py in range(h):
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = px + (sx + 0.5) / ss
                    y = py + (sy + 0.5) / ss
                    col = (0, 0, 0, 0)
                    for s in shapes:
                        if hit(s, x, y):
                            col = s[-1]
                    a = col[3] / 255.0
                    acc[0] += col[0] * a
                    acc[1] += col[1] * a
                    acc[2] += col[2] * a
                    acc[3] += a
            n = ss * ss
            alpha = acc[3] / n
            if alpha > 0:
                out.append(tuple(int(round(acc[i] / acc[3])) for i in range(3))
                           + (int(round(alpha * 255)),))
            else:
                out.append((0, 0, 0, 0))
    return out


def filled(pts, col, ink=INK, width=1.4):
    return [("poly", pts, col), ("outline", pts, width, ink)]


def regular(cx, cy, r, n, start):
    return [(cx + r * math.cos(start + 2 * math.pi * i / n),
             cy + r * math.sin(start + 2 * math.pi * i / n)) for i in range(n)]


def star(cx, cy, ro, ri, n=5):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = -math.pi / 2 + math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def catalogue_shape(shape, col):
    c = 12.0
    if shape == "circle":
        return [("circle", c, c, 9.0, INK), ("circle", c, c, 7.8, col)]
    if shape == "cross":
        a, b = 3.5, 20.5
        return [("line", [(a, a), (b, b)], 6.0, INK), ("line", [(a, b), (b, a)], 6.0, INK),
                ("line", [(a, a), (b, b)], 3.6, col), ("line", [(a, b), (b, a)], 3.6, col)]
    if shape == "quad":
        return filled([(4, 4), (20, 4), (20, 20), (4, 20)], col)
    if shape == "quad-rot":
        return filled(regular(c, c, 10.0, 4, -math.pi / 2), col)
    if shape == "star":
        return filled(star(c, c + 0.8, 10.5, 4.4), col)
    if shape == "tri":
        return filled([(c, 3.0), (21.0, 20.0), (3.0, 20.0)], col)
    if shape == "tri-rev":
        return filled([(3.0, 4.0), (21.0, 4.0), (c, 21.0)], col)
    raise ValueError(shape)


def part_icon(name):
    blue = (80, 140, 220, 255)
    green = (90, 180, 90, 255)
    orange = (230, 150, 50, 255)
    grey = (160, 160, 170, 255)
    if name == "TreeIcon2":  # image part: a picture with a hill
        return filled([(2, 3), (14, 3), (14, 13), (2, 13)], PALE, width=1.2) + [
            ("poly", [(3, 12.4), (7, 7), (10, 10), (11.5, 8.5), (13.4, 12.4)], green),
            ("circle", 11, 5.5, 1.3, orange)]
    if name == "TreeIcon3":  # null part: an empty dashed frame (gaps erased)
        pts = [(3, 3), (13, 3), (13, 13), (3, 13)]
        gap = (0, 0, 0, 0)
        return ([("outline", pts, 1.3, grey)]
                + [("rect", x, 2, x + 1.5, 14, gap) for x in (5.2, 9.2)]
                + [("rect", 2, y, 14, y + 1.5, gap) for y in (5.2, 9.2)])
    if name == "treeinstance":  # two stacked frames
        return filled([(5, 2), (14, 2), (14, 10), (5, 10)], grey, width=1.2) + filled(
            [(2, 6), (11, 6), (11, 14), (2, 14)], blue, width=1.2)
    if name == "TreeIcon4":  # effect: a spark
        return filled(star(8, 8.4, 7.0, 2.6, 4), orange, width=1.1)
    if name == "treemask":  # mask: a frame with a round hole
        return [("rect", 2, 2, 14, 14, INK), ("rect", 3, 3, 13, 13, grey),
                ("circle", 8, 8, 3.6, INK), ("circle", 8, 8, 2.8, PALE)]
    if name == "treemesh":  # mesh: a triangulated square
        pts = [(2.5, 2.5), (13.5, 2.5), (13.5, 13.5), (2.5, 13.5)]
        return [("poly", pts, PALE), ("outline", pts, 1.1, blue),
                ("line", [(2.5, 13.5), (13.5, 2.5)], 1.1, blue),
                ("line", [(2.5, 2.5), (8, 8)], 1.1, blue)]
    if name == "treebone":  # armature: a long diamond
        return filled([(2.5, 13.5), (5, 6.5), (13.5, 2.5), (9.5, 11)], PALE, width=1.2)
    if name == "treejoint":  # joint: a ring around a pin
        return [("ring", 8, 8, 3.6, 6.2, INK), ("ring", 8, 8, 4.2, 5.6, orange),
                ("circle", 8, 8, 1.6, INK)]
    if name == "treebonepoint":  # bone point: a dot on a cross
        return [("line", [(8, 2), (8, 14)], 1.0, grey), ("line", [(2, 8), (14, 8)], 1.0, grey),
                ("circle", 8, 8, 3.2, INK), ("circle", 8, 8, 2.2, orange)]
    if name == "treeconstraint":  # constraint: two linked rings
        return [("ring", 5.5, 8, 2.0, 3.6, blue), ("ring", 10.5, 8, 2.0, 3.6, green)]
    if name == "treecamera":  # camera: a body and a lens cone
        return filled([(1.5, 4.5), (10, 4.5), (10, 11.5), (1.5, 11.5)], grey, width=1.2) + \
            filled([(10, 8), (14.5, 4.5), (14.5, 11.5)], grey, width=1.2)
    if name == "treetext":  # text: a capital T
        return [("rect", 2.5, 2.5, 13.5, 5, INK), ("rect", 6.8, 2.5, 9.2, 14, INK)]
    if name == "treeshape":  # shape: a square behind a circle
        return filled([(2, 2), (10, 2), (10, 10), (2, 10)], blue, width=1.1) + [
            ("circle", 10, 10, 4.6, INK), ("circle", 10, 10, 3.7, green)]
    if name == "treesound":  # audio: a speaker with a wave
        return filled([(2, 6), (5, 6), (9, 2.5), (9, 13.5), (5, 10), (2, 10)], grey,
                      width=1.1) + [("line", [(11, 5), (12.5, 8), (11, 11)], 1.2, INK)]
    if name == "treenines":  # nine-slice: a three by three grid
        return [("rect", 2, 2, 14, 14, PALE), ("outline", [(2, 2), (14, 2), (14, 14), (2, 14)],
                                                1.1, INK),
                ("line", [(6, 2), (6, 14)], 1.0, blue), ("line", [(10, 2), (10, 14)], 1.0, blue),
                ("line", [(2, 6), (14, 6)], 1.0, blue), ("line", [(2, 10), (14, 10)], 1.0, blue)]
    raise ValueError(name)


def folder(size, plus=False):
    s = size / 24.0
    def sc(pts):
        return [(x * s, y * s) for x, y in pts]
    yellow = (236, 190, 70, 255)
    shapes = filled(sc([(2, 5), (9, 5), (11, 7), (22, 7), (22, 20), (2, 20)]), yellow,
                    width=1.4 * s)
    shapes += filled(sc([(2, 20), (5, 10), (23, 10), (21, 20)]), (248, 214, 110, 255),
                     width=1.4 * s)
    if plus:
        shapes += [("circle", 17.5 * s, 16.5 * s, 5.5 * s, INK),
                   ("circle", 17.5 * s, 16.5 * s, 4.6 * s, (76, 180, 76, 255)),
                   ("rect", 15 * s, 15.8 * s, 20 * s, 17.2 * s, PALE),
                   ("rect", 16.8 * s, 14 * s, 18.2 * s, 19 * s, PALE)]
    return shapes


def enter():
    blue = (64, 110, 224, 255)
    return [("outline", [(9, 3), (21, 3), (21, 21), (9, 21)], 1.6, INK),
            ("line", [(2.5, 12), (14, 12)], 3.2, blue),
            ("poly", [(12, 6.5), (18, 12), (12, 17.5)], blue)]


def main():
    shapes = ["circle", "cross", "quad", "quad-rot", "star", "tri", "tri-rev"]
    for shape in shapes:
        for v, col in enumerate(VARIANTS):
            png(os.path.join(OUT, "imagestore", f"i-{shape}-{v}.png"), (24, 24),
                render((24, 24), catalogue_shape(shape, col)))
    for name in ["TreeIcon2", "TreeIcon3", "treeinstance", "TreeIcon4", "treemask", "treemesh",
                 "treebone", "treejoint", "treebonepoint", "treeconstraint", "treecamera",
                 "treetext", "treeshape", "treesound", "treenines"]:
        png(os.path.join(OUT, "parttypes", name + ".png"), (16, 16),
            render((16, 16), part_icon(name)))
    png(os.path.join(OUT, "common", "Enter_24.png"), (24, 24), render((24, 24), enter()))
    png(os.path.join(OUT, "common", "FolderOpen_24.png"), (32, 32), render((32, 32), folder(32)))
    png(os.path.join(OUT, "common", "FolderAdd_24.png"), (24, 24),
        render((24, 24), folder(24, plus=True)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
