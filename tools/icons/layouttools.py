#!/usr/bin/env python3
"""Draws the canvas panel's tool buttons and its five pointer cursors (simple art of our own),
found as ":/LayoutUI/<name>".

Run once after changing a shape; the PNGs are checked in under resources/icons/layouttools.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw import png, render  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "icons", "layouttools")

# The buttons sit on the grey canvas or the dark panel: light ink reads on both.
INK = (226, 226, 230, 255)
DARK = (30, 30, 34, 255)
GREY = (150, 150, 156, 255)
RED = (232, 80, 70, 255)
GREEN = (90, 200, 90, 255)
BLUE = (90, 140, 240, 255)
YELLOW = (240, 210, 60, 255)
ORANGE = (240, 150, 50, 255)
CYAN = (70, 210, 230, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)


def box(x0, y0, x1, y1, col=INK, w=1.4):
    return [("outline", [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], w, col)]


def grid(col=INK, step=6):
    shapes = box(3, 3, 21, 21, col)
    v = 3 + step
    while v < 21:
        shapes += [("line", [(v, 3), (v, 21)], 1.0, col), ("line", [(3, v), (21, v)], 1.0, col)]
        v += step
    return shapes


def magnifier(sign):
    shapes = [("ring", 10, 10, 5.2, 7.2, INK), ("line", [(15, 15), (21, 21)], 3, INK)]
    if sign in "+-":
        shapes.append(("line", [(7, 10), (13, 10)], 1.6, INK))
    if sign == "+":
        shapes.append(("line", [(10, 7), (10, 13)], 1.6, INK))
    if sign == "1":
        shapes.append(("line", [(9, 7.5), (10.5, 6.5), (10.5, 13.5)], 1.5, INK))
    return shapes


def bone(x0, y0, x1, y1, col=INK):
    # A long diamond from (x0, y0) to (x1, y1), fattest a quarter of the way.
    dx, dy = x1 - x0, y1 - y0
    mx, my = x0 + dx * 0.25, y0 + dy * 0.25
    nx, ny = -dy * 0.18, dx * 0.18
    pts = [(x0, y0), (mx + nx, my + ny), (x1, y1), (mx - nx, my - ny)]
    return [("poly", pts, col), ("outline", pts, 1.0, DARK)]


def lock(col=YELLOW):
    # A small padlock at the lower right.
    return [("ring", 17, 14, 2.2, 3.6, INK), ("rect", 12.5, 15, 21.5, 22, col),
            ("outline", [(12.5, 15), (21.5, 15), (21.5, 22), (12.5, 22)], 1.0, DARK)]


def blob(col):
    return [("circle", 10, 12, 7, col), ("ring", 10, 12, 6.4, 7.4, DARK)]


def arrows4(cx, cy, r, col=INK, w=1.6):
    s = r * 0.35
    return [("line", [(cx - r, cy), (cx + r, cy)], w, col),
            ("line", [(cx, cy - r), (cx, cy + r)], w, col),
            ("poly", [(cx + r + 1, cy), (cx + r - s, cy - s), (cx + r - s, cy + s)], col),
            ("poly", [(cx - r - 1, cy), (cx - r + s, cy - s), (cx - r + s, cy + s)], col),
            ("poly", [(cx, cy - r - 1), (cx - s, cy - r + s), (cx + s, cy - r + s)], col),
            ("poly", [(cx, cy + r + 1), (cx - s, cy + r - s), (cx + s, cy + r - s)], col)]


def bars(aligned_left):
    x = 6 if aligned_left else 12
    shapes = [("line", [(5, 3), (5, 21)], 1.4, RED)] if aligned_left else []
    for y, length in ((5, 12), (10.5, 8), (16, 14)):
        x0 = x if aligned_left else 20 - length
        shapes.append(("rect", x0, y, x0 + length, y + 3.5, INK))
    return shapes


ICONS = {
    # edit
    "ToolBar24_15": [("line", [(6, 18), (20, 18)], 2, RED), ("poly", [(22, 18), (17, 15), (17, 21)], RED),
                     ("line", [(6, 18), (6, 4)], 2, GREEN), ("poly", [(6, 2), (3, 7), (9, 7)], GREEN),
                     ("ring", 6, 18, 2, 3.4, INK)],
    "ToolBar24_30": [("outline", [(3, 4), (20, 6), (18, 20), (5, 18)], 1.3, INK),
                     ("line", [(3, 4), (18, 20)], 1.0, GREY), ("circle", 20, 6, 2.4, ORANGE),
                     ("circle", 3, 4, 1.6, INK), ("circle", 18, 20, 1.6, INK), ("circle", 5, 18, 1.6, INK)],
    "ToolBar24_35": bone(3, 21, 17, 7) + [("line", [(15, 4), (23, 4)], 2, GREEN),
                                          ("line", [(19, 0.5), (19, 8)], 2, GREEN)],
    # zoom
    "ToolBar24_00": magnifier("+"),
    "ToolBar24_14": magnifier("-"),
    "ToolBar24_38": magnifier("1"),
    # guide
    "ToolBar24_03": grid(),
    "ToolBar24_13": grid(GREY) + [("circle", 15, 15, 3, RED)],
    "ToolBar24_31": [("rect", 2, 8, 22, 16, INK)] + [("rect", x, 8, x + 1, 11 if i % 2 else 13, DARK)
                                                      for i, x in enumerate(range(4, 21, 3))],
    "ToolBar24_32": [("line", [(3, 3 + 3 * i), (3, 4.5 + 3 * i)], 1.6, CYAN) for i in range(6)]
    + [("line", [(3, 12), (21, 12)], 1.0, GREY), ("circle", 3, 12, 3, RED)],
    # align
    "ToolBar24_39": bars(True),
    "ToolBar24_40": bars(False) + [("line", [(3, 12), (9, 12)], 1.6, RED),
                                   ("poly", [(11, 12), (7, 9), (7, 15)], RED)],
    # view
    "ToolBar24_07": [("rect", 2, 2, 22, 22, (70, 70, 74, 255)), ("rect", 6, 6, 18, 18, (120, 120, 126, 255))]
    + box(6, 6, 18, 18, INK),
    "ToolBar24_10": [("line", [(4, 9), (4, 4), (9, 4)], 1.8, WHITE), ("line", [(15, 4), (20, 4), (20, 9)], 1.8, WHITE),
                     ("line", [(20, 15), (20, 20), (15, 20)], 1.8, WHITE), ("line", [(9, 20), (4, 20), (4, 15)], 1.8, WHITE)],
    "ToolBar24_04": [("line", [(4 + 4 * i, 4), (6 + 4 * i, 4)], 1.4, INK) for i in range(5)]
    + [("line", [(4 + 4 * i, 20), (6 + 4 * i, 20)], 1.4, INK) for i in range(5)]
    + [("line", [(4, 4 + 4 * i), (4, 6 + 4 * i)], 1.4, INK) for i in range(5)]
    + [("line", [(20, 4 + 4 * i), (20, 6 + 4 * i)], 1.4, INK) for i in range(5)],
    "ToolBar24_12": box(5, 5, 19, 19, GREEN) + [("rect", x - 2, y - 2, x + 2, y + 2, INK)
                                                for x in (5, 19) for y in (5, 19)],
    "ToolBar24_09": [("circle", 4 + 3.2 * i, 19 - 14 * (i / 5) ** 0.6, 1.3, INK if i % 5 else ORANGE)
                     for i in range(6)],
    "ToolBar24_25": bone(3, 20, 20, 4),
    "ToolBar24_26": [("circle", 12, 12, 9, BLUE), ("circle", 12, 12, 6, GREEN), ("circle", 12, 12, 3, RED)],
    "ToolBar24_23": [("rect", 3, 3, 21, 21, INK), ("circle", 12, 12, 5.5, DARK)],
    "ToolBar24_41": [("rect", 9, 3, 21, 11, GREY), ("rect", 6, 8, 18, 16, BLUE), ("rect", 3, 13, 15, 21, ORANGE)]
    + box(3, 13, 15, 21, DARK, 1.0),
    # lock
    "ToolBar24_36": [("line", [(6, 6), (17, 17)], 1.6, INK), ("circle", 6, 6, 3.5, ORANGE),
                     ("circle", 17, 17, 3.5, BLUE)],
    "ToolBar24_21": arrows4(8, 8, 6) + lock(),
    "ToolBar24_34": [("line", [(8, 2), (8, 14)], 1.4, INK), ("line", [(2, 8), (14, 8)], 1.4, INK),
                     ("ring", 8, 8, 2.5, 3.8, INK)] + lock(),
    "ToolBar24_22": [("ring", 8, 9, 5, 6.6, INK), ("rect", 8, 9, 16, 16, (0, 0, 0, 0)),
                     ("poly", [(13.6, 9), (10.6, 6), (16.6, 6)], INK)] + lock(),
    "ToolBar24_28": box(2, 2, 12, 12, INK) + [("rect", 2, 2, 7, 7, INK)] + lock(),
    "ToolBar24_24": [("rect", 2, 3, 14, 13, (120, 170, 230, 255)),
                     ("poly", [(2.5, 12.5), (6, 7), (9, 10), (13.5, 12.5)], GREEN)] + lock(),
    # weight
    "ToolBar24_27": blob(RED) + [("line", [(15, 4), (23, 4)], 2, INK), ("line", [(19, 0.5), (19, 8)], 2, INK)],
    "ToolBar24_42": blob(GREY) + [("line", [(15, 1), (22, 8)], 2, INK), ("line", [(15, 8), (22, 1)], 2, INK)],
    "ToolBar24_29": blob(ORANGE) + [("poly", [(18, 1), (13, 9), (17, 9), (14, 16), (21, 7), (17, 7)], YELLOW)],
    "ToolBar24_37": [("line", [(20, 2), (10, 14)], 3, (170, 120, 70, 255)),
                     ("poly", [(9, 12), (12, 15), (6, 21), (2, 22), (3, 18)], RED)],
    # settings
    "ToolBar24_17": grid(GREY, 9) + [("line", [(6, 18), (18, 6)], 1.6, YELLOW),
                                     ("poly", [(20, 4), (14, 5.5), (18.5, 10)], YELLOW)],
    "ToolBar24_18": grid(CYAN, 6),
    "ToolBar24_33": [("line", [(3, 6 + 0 * i), (21, 6)], 1.6, CYAN) for i in range(1)]
    + [("line", [(3 + 4 * i, 14), (5 + 4 * i, 14)], 1.6, CYAN) for i in range(5)]
    + [("ring", 16, 19, 1.6, 3.4, INK)],
    "ToolBar24_19": [("rect", 3, 3, 21, 21, (96, 96, 96, 255))] + box(3, 3, 21, 21, INK),
    "partIkNumChange": [("line", [(4, 19), (12, 11), (20, 5)], 1.4, INK), ("circle", 4, 19, 2.6, ORANGE),
                        ("circle", 12, 11, 2.6, ORANGE), ("circle", 20, 5, 2.6, RED)],
}


def pointer(glyph):
    # An arrow whose tip is the hot spot (5, 0), with a small sign beside it.
    arrow = [(5, 0), (5, 16), (8.6, 12.6), (11.4, 18.6), (13.8, 17.6), (11.2, 11.8), (16, 11.8)]
    shapes = [("outline", arrow, 2.2, BLACK), ("poly", arrow, WHITE)]
    return shapes + glyph


def outlined(shapes):
    # Each sign drawn in black and then thinner in white, to read on any background.
    out = []
    for s in shapes:
        if s[0] == "line":
            out.append(("line", s[1], s[2] + 1.6, BLACK))
        elif s[0] == "ring":
            out.append(("ring", s[1], s[2], s[3] - 0.8, s[4] + 0.8, BLACK))
        elif s[0] == "rect":
            out.append(("rect", s[1] - 0.8, s[2] - 0.8, s[3] + 0.8, s[4] + 0.8, BLACK))
        elif s[0] == "poly":
            out.append(("outline", s[1], 1.6, BLACK))
    return out + shapes


CURSORS = {
    "LoCursorMove": pointer(outlined(arrows4(23, 23, 6, WHITE, 1.4))),
    "LoCursorRot": pointer(outlined([("ring", 23, 23, 4.2, 5.6, WHITE),
                                     ("poly", [(28.5, 23), (25.5, 26.5), (31.5, 26.5)], WHITE)])),
    "LoCursorScale": pointer(outlined([("line", [(18, 28), (28, 18)], 1.4, WHITE),
                                       ("poly", [(30, 16), (24, 17.5), (28.5, 22)], WHITE),
                                       ("poly", [(16, 30), (17.5, 24), (22, 28.5)], WHITE)])),
    "LoCursorVertex": pointer(outlined([("rect", 20, 20, 26, 26, WHITE)])),
}


def main():
    for name, shapes in ICONS.items():
        png(os.path.join(OUT, name + ".png"), (24, 24), render((24, 24), shapes))
    for name, shapes in CURSORS.items():
        png(os.path.join(OUT, name + ".png"), (32, 32), render((32, 32), shapes))
    # The dot: its hot spot is its top-left pixel.
    png(os.path.join(OUT, "LoCursorDot.png"), (8, 8),
        render((8, 8), [("rect", 0, 0, 4, 4, BLACK), ("rect", 1, 1, 3, 3, WHITE)]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
