#!/usr/bin/env python3
"""Draws the canvas's transform gizmo: eight 256 x 256 layers of one picture, white on
transparent, each handle filling the clickable rectangle the canvas tests for it.

Run once after changing a shape; the PNGs are checked in under resources/layoutui.
"""
import math
import os

from draw import png

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "layoutui")
SIZE = 256
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)

# (x, y, width, height) in the picture, origin top-left, as the canvas hit-tests them.
LAYERS = {
    "LayoutGizmoCenter": [(112, 112, 32, 32)],
    "LayoutGizmoTranslateX": [(239, 118, 18, 20), (147, 125, 93, 6)],
    "LayoutGizmoTranslateY": [(118, 0, 20, 18), (126, 16, 4, 93)],
    "LayoutGizmoScaleX": [(0, 118, 18, 20), (18, 126, 91, 4)],
    "LayoutGizmoScaleY": [(118, 237, 20, 18), (126, 147, 4, 90)],
    "LayoutGizmoScaleXY": [(50, 184, 22, 22), (27, 207, 22, 22), (2, 230, 22, 22)],
    "LayoutVertexHandle": [(124, 124, 8, 8)],
}


def layer(rects, ring=False):
    pixels = [CLEAR] * (SIZE * SIZE)
    for x0, y0, w, h in rects:
        # One pixel inside the rectangle: its border is no hit.
        for y in range(y0 + 1, min(y0 + h, SIZE)):
            for x in range(x0 + 1, min(x0 + w, SIZE)):
                pixels[y * SIZE + x] = WHITE
    if ring:
        # The rotation ring, between 68 and 84 pixels from the centre.
        for y in range(SIZE):
            for x in range(SIZE):
                if 71 <= math.hypot(x + 0.5 - 128, y + 0.5 - 128) <= 81:
                    pixels[y * SIZE + x] = WHITE
    return pixels


def main():
    for name, rects in LAYERS.items():
        png(os.path.join(OUT, name + ".png"), (SIZE, SIZE), layer(rects))
    png(os.path.join(OUT, "LayoutGizmoRotateZ.png"), (SIZE, SIZE), layer([], ring=True))


if __name__ == "__main__":
    main()
