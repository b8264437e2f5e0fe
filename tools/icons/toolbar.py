#!/usr/bin/env python3
"""Draws the main toolbar's six buttons and the logo of the logo bar (simple art of our own).

Run once after changing a shape; the PNGs are checked in under resources/toolbar.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw import INK, PALE, ROOT, filled, png, render  # noqa: E402

OUT = os.path.join(ROOT, "resources", "toolbar")
BLUE = (64, 110, 224, 255)
YELLOW = (236, 206, 50, 255)
GREEN = (76, 180, 76, 255)
ORANGE = (240, 146, 40, 255)


def page():
    return filled([(6, 3), (15, 3), (19, 7), (19, 21), (6, 21)], PALE) + [
        ("line", [(15, 3), (15, 7), (19, 7)], 1.2, INK)]


def folder():
    return (filled([(3, 7), (9, 7), (11, 9), (20, 9), (20, 19), (3, 19)], YELLOW)
            + filled([(5, 11), (22, 11), (20, 19), (3, 19)], ORANGE))


def disk(x, y, s):
    k = s / 16.0
    return (filled([(x, y), (x + 13 * k, y), (x + 16 * k, y + 3 * k), (x + 16 * k, y + 16 * k),
                    (x, y + 16 * k)], BLUE)
            + [("rect", x + 3 * k, y + 1 * k, x + 11 * k, y + 5 * k, PALE),
               ("rect", x + 3 * k, y + 9 * k, x + 13 * k, y + 15 * k, PALE)])


def arrow(right):
    pts = [(4, 12), (11, 5), (11, 9), (19, 9), (19, 15), (11, 15), (11, 19)]
    if right:
        pts = [(24 - x, y) for x, y in pts]
    return filled(pts, GREEN)


def logo():
    # "K7" in blocks on a dark tile.
    k = [(6, 5), (9, 5), (9, 11), (14, 5), (18, 5), (12, 12), (18, 19), (14, 19), (9, 13),
         (9, 19), (6, 19)]
    seven = [(20, 5), (30, 5), (30, 8), (25, 19), (21, 19), (26, 8), (20, 8)]
    return ([("rect", 1, 1, 35, 23, (57, 57, 57, 255))] + filled(k, ORANGE, width=1.0)
            + filled(seven, ORANGE, width=1.0))


def mark():
    # The render watermark: "K7" and a bar in the leftmost 85 pixels of a 128 x 32 strip.
    k = [(4, 3), (10, 3), (10, 13), (20, 3), (28, 3), (16, 16), (28, 29), (20, 29), (10, 19),
         (10, 29), (4, 29)]
    seven = [(31, 3), (50, 3), (50, 8), (41, 29), (34, 29), (43, 8), (31, 8)]
    return (filled(k, ORANGE, width=1.2) + filled(seven, ORANGE, width=1.2)
            + [("rect", 55, 20, 82, 28, PALE)])


def main():
    icons = {
        "MainToolBar01.png": ((24, 24), page()),
        "MainToolBar02.png": ((24, 24), folder()),
        "MainToolBar03.png": ((24, 24), disk(4, 4, 16)),
        "MainToolBar06.png": ((24, 24), disk(7, 7, 14) + disk(2, 2, 14)),
        "MainToolBar04.png": ((24, 24), arrow(False)),
        "MainToolBar05.png": ((24, 24), arrow(True)),
        "kvlogo.png": ((36, 24), logo()),
        "kvmark.png": ((128, 32), mark()),
    }
    for name, (size, shapes) in icons.items():
        png(os.path.join(OUT, name), size, render(size, shapes))


if __name__ == "__main__":
    main()
