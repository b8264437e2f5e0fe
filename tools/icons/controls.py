#!/usr/bin/env python3
"""Draws the pictures of the editor's small controls (simple art of our own): the project
tree's rows, the alignment popup, the mesh and weight editors' tools, the effect editor's seed
buttons, the attribute panel's buttons and a few more, each at the size its control shows it.

Each lands in resources/icons/<layer>/<prefix>/<name>.png and is found as ":/<prefix>/<name>";
the layer is the lowest library whose widgets ask for it. Run once after changing a shape;
the PNGs are checked in.

The controls sit on light grounds (the plain style) and on dark ones (the editor's dark style,
the lists' grey rows): every shape is a light or mid-tone fill with a dark rim, or a light
stroke on a dark stroke, so it reads on both.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw import png, render, star  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "icons")

RIM = (28, 28, 34, 255)
LIGHT = (240, 240, 244, 255)
GREY = (168, 168, 176, 255)
RED = (226, 66, 58, 255)
GREEN = (80, 186, 80, 255)
BLUE = (74, 136, 236, 255)
YELLOW = (240, 200, 60, 255)
ORANGE = (242, 150, 44, 255)
PURPLE = (170, 110, 226, 255)
CYAN = (70, 200, 224, 255)
BROWN = (196, 140, 80, 255)
CLEAR = (0, 0, 0, 0)


def stroke(pts, w, col=LIGHT, rim=1.0):
    """A polyline of a colour on a dark rim rim pixels wider on each side."""
    return [("line", pts, w + 2 * rim, RIM), ("line", pts, w, col)]


def shape(pts, col, w=1.1):
    return [("poly", pts, col), ("outline", pts, w, RIM)]


def box(x0, y0, x1, y1, col, w=1.1):
    return shape([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], col, w)


def disc(cx, cy, r, col, w=1.0):
    return [("circle", cx, cy, r + w, RIM), ("circle", cx, cy, r, col)]


def arrow_head(tip, back, half, col):
    """A filled triangle pointing at tip from back, with a dark rim."""
    (tx, ty), (bx, by) = tip, back
    dx, dy = tx - bx, ty - by
    n = math.hypot(dx, dy)
    nx, ny = -dy / n * half, dx / n * half
    return shape([(tx, ty), (bx + nx, by + ny), (bx - nx, by - ny)], col, 1.0)


def double_arrow(a, b, col=LIGHT, w=1.6, head=3.0, half=2.6):
    (ax, ay), (bx, by) = a, b
    n = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / n, (by - ay) / n
    return (stroke([(ax + ux * head, ay + uy * head), (bx - ux * head, by - uy * head)], w, col)
            + arrow_head(a, (ax + ux * head, ay + uy * head), half, col)
            + arrow_head(b, (bx - ux * head, by - uy * head), half, col))


def cross(cx, cy, r, col=RED, w=2.2):
    return (stroke([(cx - r, cy - r), (cx + r, cy + r)], w, col)
            + stroke([(cx - r, cy + r), (cx + r, cy - r)], w, col)[1:])


def folder(s=1.0, open_=False):
    def sc(pts):
        return [(x * s, y * s) for x, y in pts]
    back = shape(sc([(1.5, 3), (6, 3), (7.5, 4.5), (14.5, 4.5), (14.5, 13.5), (1.5, 13.5)]), YELLOW)
    if not open_:
        return back + [("line", sc([(2, 6.2), (14, 6.2)]), 0.8 * s, RIM)]
    return back + shape(sc([(1.5, 13.5), (4, 7), (15.5, 7), (13.5, 13.5)]), (252, 224, 120, 255))


def film(x0, y0, x1, y1, col):
    """A film frame: a coloured card with sprocket holes along its top and bottom edges."""
    shapes = box(x0, y0, x1, y1, col)
    n = 3
    step = (x1 - x0) / n
    for i in range(n):
        cx = x0 + step * (i + 0.5)
        for y in (y0 + 1.6, y1 - 1.6):
            shapes.append(("rect", cx - 0.8, y - 0.7, cx + 0.8, y + 0.7, RIM))
    return shapes


def glyph_a(x0, y0, x1, y1, col=RIM, w=1.5):
    mx = (x0 + x1) / 2
    return [("line", [(x0, y1), (mx, y0), (x1, y1)], w, col),
            ("line", [(x0 + (mx - x0) * 0.45, y0 + (y1 - y0) * 0.62),
                      (x1 - (x1 - mx) * 0.45, y0 + (y1 - y0) * 0.62)], w * 0.9, col)]


def pencil(x0, y0, x1, y1):
    """A pencil from its tip (x0, y0) to its end (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    nx, ny = -uy * 2.0, ux * 2.0
    t = 3.6
    bx, by = x0 + ux * t, y0 + uy * t
    body = [(bx + nx, by + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (bx - nx, by - ny)]
    return shape(body, YELLOW, 1.0) + shape([(x0, y0), (bx + nx, by + ny), (bx - nx, by - ny)],
                                            (236, 206, 160, 255), 1.0)


def tree_icons():
    figure = (stroke([(8, 7.2), (8, 10.4)], 1.4) + stroke([(4.8, 8.2), (11.2, 8.2)], 1.3)
              + stroke([(8, 10.4), (6, 13)], 1.3) + stroke([(8, 10.4), (10, 13)], 1.3)
              + disc(8, 5.0, 1.7, LIGHT, 0.9))
    return {
        "TreeIcon16_Group": folder(),
        # An animation: a film frame with a play mark.
        "TreeIcon16_Animation": film(1.5, 2.5, 14.5, 13.5, BLUE)
        + shape([(6.2, 5.4), (11, 8), (6.2, 10.6)], LIGHT, 0.9),
        # The setup pose: a standing figure on the frame.
        "TreeIcon16_Animation_Setup": box(1.5, 1.5, 14.5, 14.5, GREEN) + figure,
        # A pack of animations: frames stacked behind each other.
        "TreeIcon16_AnimePack": film(5, 1, 15, 9, (120, 160, 230, 255))
        + film(1, 6, 11, 15, BLUE),
        # A cell map: a sheet cut into cells, one of them marked.
        "TreeIcon16_CellMap": box(1.5, 1.5, 14.5, 14.5, LIGHT)
        + [("rect", 8, 2, 14, 8, ORANGE), ("line", [(8, 2), (8, 14)], 1.0, RIM),
           ("line", [(2, 8), (14, 8)], 1.0, RIM)],
        # A character map: a sheet with a capital A.
        "TreeIcon16_CharMap": box(1.5, 1.5, 14.5, 14.5, LIGHT) + glyph_a(4, 3.8, 12, 12.6),
        "TreeIcon16_Effect": shape(star(8, 8.4, 7.2, 2.8, 4), ORANGE),
        # A sequence: frames in a row with an arrow on.
        "TreeIcon16_Sequence": box(0.8, 4, 5.4, 10, PURPLE) + box(5.7, 4, 10.3, 10, PURPLE)
        + box(10.6, 4, 15.2, 10, PURPLE) + stroke([(2, 13), (11.5, 13)], 1.2)
        + arrow_head((15, 13), (11.5, 13), 2.2, LIGHT),
        # A pack of sequences: rows of frames stacked.
        "TreeIcon16_SequencePack": box(3, 1.5, 15, 6.5, (200, 160, 236, 255))
        + [("line", [(7, 2), (7, 6)], 0.9, RIM), ("line", [(11, 2), (11, 6)], 0.9, RIM)]
        + box(1, 7, 13, 12, PURPLE)
        + [("line", [(5, 7.5), (5, 11.5)], 0.9, RIM), ("line", [(9, 7.5), (9, 11.5)], 0.9, RIM)]
        + stroke([(1.5, 14.2), (12.5, 14.2)], 1.0),
        # An image: a picture of a hill under the sun.
        "TreeIcon16_Image": box(1.5, 2.5, 14.5, 13.5, (150, 200, 240, 255))
        + [("poly", [(2, 13), (6.5, 7), (9.5, 10), (11, 8.5), (14, 13)], GREEN),
           ("outline", [(1.5, 2.5), (14.5, 2.5), (14.5, 13.5), (1.5, 13.5)], 1.1, RIM)]
        + disc(11, 5.6, 1.4, YELLOW, 0.7),
        "TreeIcon16_Edit": pencil(2, 14, 13.5, 2.5),
        "TreeIcon16_Delete": cross(8, 8, 4.6),
    }


def align_icons():
    # A red guide line and two bars lined up on it.
    def bars(vertical_guide, at, spans):
        shapes = []
        for (a0, a1), (b0, b1) in spans:
            if vertical_guide:
                shapes += box(a0, b0, a1, b1, LIGHT, 1.0)
            else:
                shapes += box(b0, a0, b1, a1, LIGHT, 1.0)
        g = [(at, 1), (at, 15)] if vertical_guide else [(1, at), (15, at)]
        return shapes + stroke(g, 1.4, RED, 0.6)
    return {
        "align-anchor-left": bars(True, 2.2, [((2.2, 13.5), (3, 6.5)), ((2.2, 9), (9.5, 13))]),
        "align-anchor-right": bars(True, 13.8, [((2.5, 13.8), (3, 6.5)), ((7, 13.8), (9.5, 13))]),
        "align-anchor-top": bars(False, 2.2, [((2.2, 13.5), (3, 6.5)), ((2.2, 9), (9.5, 13))]),
        "align-anchor-bottom": bars(False, 13.8, [((2.5, 13.8), (3, 6.5)), ((7, 13.8), (9.5, 13))]),
        "align-anchor-hcenter": bars(True, 8, [((2.5, 13.5), (3, 6.5)), ((5, 11), (9.5, 13))]),
        "align-anchor-vcenter": bars(False, 8, [((2.5, 13.5), (3, 6.5)), ((5, 11), (9.5, 13))]),
    }


def anchor_icons():
    """The anchor grid's nine boxes: a square with a dot where its anchor lies; the chosen
    one a larger blue square with a yellow dot."""
    icons = {}
    for h, hx in enumerate("LCR"):
        for v, vy in enumerate("TCB"):
            name = f"anchor{h}{v}_{hx}{vy}"
            off = [3.5, 8.0, 12.5]
            on = [2.5, 8.0, 13.5]
            icons[name] = box(3.5, 3.5, 12.5, 12.5, GREY) + disc(off[h], off[v], 1.6, LIGHT)
            icons[name + "_on"] = box(2.5, 2.5, 13.5, 13.5, BLUE) + disc(on[h], on[v], 2.2, YELLOW)
    return icons


def mesh(col=LIGHT):
    pts = [(3, 5), (12, 3), (20, 7), (19, 17), (10, 20), (4, 15)]
    inner = (11, 11)
    shapes = [("poly", pts, (90, 130, 200, 255)), ("outline", pts, 2.6, RIM)]
    for p in pts:
        shapes.append(("line", [p, inner], 2.4, RIM))
    shapes.append(("outline", pts, 1.0, col))
    for p in pts:
        shapes.append(("line", [p, inner], 0.9, col))
    return shapes


def curved_arrow(right):
    # A half turn over the top with its head pointing down at the start or the end.
    cx, cy, r = 12, 13, 7
    arc = [(cx + r * math.cos(math.pi + math.pi * t / 12), cy + r * math.sin(math.pi + math.pi * t / 12))
           for t in range(13)]
    if not right:
        arc = [(2 * cx - x, y) for x, y in arc]
    end = arc[-1]
    return stroke(arc[:-2], 2.2, LIGHT) + arrow_head((end[0], end[1] + 3.5), (end[0], end[1] - 2.5), 3.6,
                                                     LIGHT)


def pointer(x, y, s=1.0, col=LIGHT):
    pts = [(0, 0), (0, 11), (2.6, 8.6), (4.6, 13), (6.4, 12.2), (4.4, 8), (8, 8)]
    return shape([(x + px * s, y + py * s) for px, py in pts], col, 1.1)


def mesh_icons():
    corners = []
    for (x, y, dx, dy) in ((2, 2, 1, 1), (22, 2, -1, 1), (22, 22, -1, -1), (2, 22, 1, -1)):
        corners += stroke([(x + 6 * dx, y), (x, y), (x, y + 6 * dy)], 1.8)
    return {
        "ToolBar32_00": curved_arrow(False),
        "ToolBar32_01": curved_arrow(True),
        # The automatic mesh: a mesh with a spark.
        "ToolBar32_02": mesh() + shape(star(19, 5, 5, 1.8, 4), YELLOW, 1.0),
        # The manual mesh: a mesh and a pencil placing points.
        "ToolBar32_03": mesh() + pencil(13, 13, 22, 2),
        # Selection: a dashed frame and the pointer.
        "ToolBar32_04": [d for i in range(5) for d in stroke([(2 + 4 * i, 3), (4.5 + 4 * i, 3)], 1.4)]
        + [d for i in range(1, 5) for d in stroke([(3, 3 + 4 * i), (3, 5.5 + 4 * i)], 1.4)]
        + pointer(10, 8, 1.1),
        # Fit: four corners closing in on the cell.
        "ToolBar32_05": corners + box(8, 8, 16, 16, (90, 130, 200, 255)),
        # The background colour: a swatch over a checker.
        "ToolBar32_06": box(2, 2, 22, 22, (96, 96, 100, 255))
        + [("rect", 2 + 5 * i, 2 + 5 * j, 7 + 5 * i, 7 + 5 * j, (150, 150, 156, 255))
           for i in range(4) for j in range(4) if (i + j) % 2]
        + box(7, 7, 17, 17, (70, 170, 230, 255)),
    }


def brush(x0, y0, x1, y1):
    """A brush from its tip (x0, y0) to its handle's end (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    nx, ny = -uy, ux
    t = 6.0
    bx, by = x0 + ux * t, y0 + uy * t
    tuft = [(x0, y0), (bx + nx * 2.6, by + ny * 2.6), (bx - nx * 2.6, by - ny * 2.6)]
    return stroke([(bx, by), (x1, y1)], 2.4, BROWN) + shape(tuft, RED, 1.0)


def weight_icons():
    eye = ([("poly", [(2, 12), (7, 6.5), (12, 5), (17, 6.5), (22, 12), (17, 17.5), (12, 19),
                      (7, 17.5)], LIGHT),
            ("outline", [(2, 12), (7, 6.5), (12, 5), (17, 6.5), (22, 12), (17, 17.5), (12, 19),
                         (7, 17.5)], 1.3, RIM)]
           + disc(12, 12, 4.2, BLUE, 1.0) + [("circle", 12, 12, 1.8, RIM)])
    def sized(r):
        return [("ring", 12, 12, r - 1.6, r + 0.8, RIM), ("ring", 12, 12, r - 0.9, r, LIGHT),
                ("circle", 12, 12, 1.2, RED)]
    eraser = shape([(3, 15), (11, 7), (20, 14), (12, 22)], (236, 130, 150, 255), 1.2) + shape(
        [(3, 15), (7, 11), (16, 18), (12, 22)], LIGHT, 1.2)
    return {
        "view16": eye,
        "select16": pointer(7, 4, 1.3),
        "circleL24": sized(10),
        "circleM24": sized(6.5),
        "circleS24": sized(3.5),
        "paint24": brush(4, 20, 21, 3) + [("circle", 4, 21, 2.2, RED)],
        "erase24": eraser,
    }


def die(n):
    # A die's face with n pips: the seed buttons one to five.
    spots = {1: [(8, 8)], 2: [(5, 5), (11, 11)], 3: [(4.6, 4.6), (8, 8), (11.4, 11.4)],
             4: [(5, 5), (11, 5), (5, 11), (11, 11)],
             5: [(4.6, 4.6), (11.4, 4.6), (8, 8), (4.6, 11.4), (11.4, 11.4)]}[n]
    pts = [(3, 1.5), (13, 1.5), (14.5, 3), (14.5, 13), (13, 14.5), (3, 14.5), (1.5, 13), (1.5, 3)]
    return shape(pts, LIGHT, 1.2) + [("circle", x, y, 1.5, RIM) for x, y in spots]


def gear(cx, cy, ro, ri, teeth, col=LIGHT):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = ro if i % 4 in (1, 2) else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return shape(pts, col, 1.2) + [("circle", cx, cy, ri * 0.42 + 0.8, RIM),
                                   ("circle", cx, cy, ri * 0.42, (90, 90, 96, 255))]


def key_diamond(cx, cy, r, col):
    return shape([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], col, 1.2)


def attribute_icons():
    return {
        # Making keys: a key diamond with a plus.
        "icon_keymake": key_diamond(10, 13, 7.5, YELLOW) + stroke([(18, 2), (18, 10)], 1.8, GREEN)
        + stroke([(14, 6), (22, 6)], 1.8, GREEN)[1:],
        "icon_settings": gear(12, 12, 10, 7.2, 8),
        # Adjusting the rows' height: two lines pushed apart.
        "icon_adjustheight": stroke([(3, 3), (21, 3)], 1.6) + stroke([(3, 21), (21, 21)], 1.6)
        + double_arrow((12, 5.5), (12, 18.5), LIGHT, 1.8, 4.0, 3.4),
    }


def third_marks():
    # Dividing into thirds: a box cut in three.
    return box(1.5, 3.5, 14.5, 12.5, LIGHT) + [("rect", 5, 4, 6, 12, RIM),
                                               ("rect", 10, 4, 11, 12, RIM)]


def reload16():
    cx, cy, r = 8, 8.5, 5
    arc = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
           for a in range(-60, 211, 15)]
    end = arc[0]
    return stroke(arc, 1.8) + arrow_head((end[0] + 2.4, end[1] + 2.0), (end[0] - 0.6, end[1] - 2.6),
                                         3.0, LIGHT)


def flip(horizontal):
    # A shape and its mirror image across a dashed line.
    left = [(3, 18), (10, 18), (10, 5)]
    right = [(14, 18), (21, 18), (14, 5)]
    shapes = shape(left, BLUE, 1.2) + shape(right, LIGHT, 1.2)
    shapes += [("rect", 11, 1 + 4 * i, 13, 4 + 4 * i, RIM) for i in range(6)]
    shapes += [("rect", 11.5, 1.5 + 4 * i, 12.5, 3.5 + 4 * i, LIGHT) for i in range(6)]
    if horizontal:
        return shapes
    def turn(s):
        def t(p):
            return (p[1], p[0])
        if s[0] == "rect":
            return ("rect", s[2], s[1], s[4], s[3], s[5])
        if s[0] == "poly":
            return (s[0], [t(p) for p in s[1]], s[2])
        return (s[0], [t(p) for p in s[1]], s[2], s[3])
    return [turn(s) for s in shapes]


def item_height():
    # Rows of two heights and the arrow that changes them.
    return (box(2, 2.5, 14, 8, LIGHT, 1.1) + box(2, 11, 14, 21.5, LIGHT, 1.1)
            + double_arrow((19, 2.5), (19, 21.5), LIGHT, 1.8, 4.0, 3.4))


def error16():
    return disc(8, 8, 6.6, RED, 1.0) + [("line", [(5.2, 5.2), (10.8, 10.8)], 1.9, LIGHT),
                                        ("line", [(5.2, 10.8), (10.8, 5.2)], 1.9, LIGHT)]


def remove16():
    return disc(8, 8, 6.2, RED, 1.0) + [("rect", 4.4, 7, 11.6, 9, LIGHT)]


def combodrop_svg():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="9" height="10" viewBox="0 0 9 10">\n'
            '  <path d="M0.5 3 L8.5 3 L4.5 8 Z" fill="#e0e0e4" stroke="#1c1c22" stroke-width="0.8"'
            ' stroke-linejoin="round"/>\n</svg>\n')


def write(layer, prefix, name, size, shapes):
    png(os.path.join(OUT, layer, prefix, name + ".png"), (size, size), render((size, size), shapes))


def main():
    for name, shapes in align_icons().items():
        write("gui", "LayoutUI", name, 16, shapes)
    for name, shapes in anchor_icons().items():
        write("gui", "AnchorUI", name, 16, shapes)
    for name, shapes in tree_icons().items():
        write("views", "ProjectTreeUI", name, 16, shapes)
    # The mesh editor's tool panel shows them at 24 x 24.
    for name, shapes in mesh_icons().items():
        write("views", "MeshEditor", name, 24, shapes)
    # The weight dialog's buttons show every picture at 24 x 24.
    for name, shapes in weight_icons().items():
        write("views", "ManualWeightUI", name, 24, shapes)
    for n in range(1, 6):
        write("views", "EffectEditorUI", f"rnd{n}", 16, die(n))
    for name, shapes in attribute_icons().items():
        write("views", "Attribute", name, 24, shapes)
    write("views", "Attribute", "icon_dividetri", 16, third_marks())
    write("views", "LayoutUI", "ItemHeightChange", 24, item_height())
    write("views", "LayoutUI", "flip-horz", 24, flip(True))
    write("views", "LayoutUI", "flip-vert", 24, flip(False))
    write("views", "fmcUI", "nazonoIcon", 16, reload16())
    write("views", "consoleicons", "error16", 16, error16())
    write("views", "LayoutInfoUI", "Select", 16, folder(1.0, open_=True))
    write("views", "LayoutInfoUI", "Delete", 16, cross(8, 8, 4.6))
    write("views", "CellListUI", "ToolBar24_05", 16, remove16())
    svg = os.path.join(OUT, "views", "Style", "Style", "combodrop.svg")
    os.makedirs(os.path.dirname(svg), exist_ok=True)
    with open(svg, "w") as f:
        f.write(combodrop_svg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
