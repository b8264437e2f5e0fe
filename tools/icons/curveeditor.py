#!/usr/bin/env python3
"""Draws the curve editor's key markers, handle marker, add-key marker and view tool icons.

The markers are white so the panel can tint them; run once after changing a shape; the PNGs are
checked in under resources/icons/timeline/CurveEditorUI.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw import OUT, png, render  # noqa: E402

WHITE = (255, 255, 255, 255)
GREEN = (76, 200, 96, 255)
LIGHT = (210, 210, 216, 255)
BLUE = (96, 150, 240, 255)


def diamond(c, r):
    return [(c, c - r), (c + r, c), (c, c + r), (c - r, c)]


def marker(name):
    if name == "KeyMarker":
        return (9, [("poly", diamond(4.5, 4.2), WHITE)])
    if name == "KeyMarkerSel":
        return (11, [("outline", diamond(5.5, 4.8), 1.3, WHITE)])
    if name == "CurveHandle":
        return (7, [("circle", 3.5, 3.5, 3.0, WHITE)])
    if name == "AddKeyMarker":
        return (11, [("rect", 4.6, 1, 6.4, 10, GREEN), ("rect", 1, 4.6, 10, 6.4, GREEN)])
    raise ValueError(name)


def lens(plus):
    shapes = [("ring", 9, 9, 4.2, 5.8, LIGHT), ("line", [(13, 13), (20, 20)], 2.6, LIGHT),
              ("rect", 6.5, 8.3, 11.5, 9.7, LIGHT)]
    if plus:
        shapes.append(("rect", 8.3, 6.5, 9.7, 11.5, LIGHT))
    return shapes


def tool(index):
    curve = [("line", [(3, 18), (8, 10), (13, 14), (21, 5)], 1.6, BLUE)]
    if index == 0:  # all keys
        return [("outline", [(2, 3), (22, 3), (22, 21), (2, 21)], 1.2, LIGHT)] + curve
    if index == 1:  # selected keys or the play range
        return curve + [("outline", [(6, 7), (16, 7), (16, 17), (6, 17)], 1.2, LIGHT)]
    if index in (2, 3):  # frames
        return lens(index == 2) + [("line", [(2, 22), (22, 22)], 1.4, BLUE)]
    if index in (4, 5):  # values
        return lens(index == 4) + [("line", [(22, 2), (22, 22)], 1.4, BLUE)]
    raise ValueError(index)


def main():
    base = os.path.join(OUT, "timeline", "CurveEditorUI")
    for name in ["KeyMarker", "KeyMarkerSel", "CurveHandle", "AddKeyMarker"]:
        size, shapes = marker(name)
        png(os.path.join(base, name + ".png"), (size, size), render((size, size), shapes))
    for i in range(6):
        png(os.path.join(base, "ToolBar24_%02d.png" % i), (24, 24), render((24, 24), tool(i)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
