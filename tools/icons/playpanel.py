#!/usr/bin/env python3
"""Draws the canvas's on-screen play panel: the button and tab atlas and the two mode
buttons (simple art of our own). Texts use the canvas's own bitmap font, glfont.png.

  LoAnimToolBar.png  128 x 64: row 0 sixteen-pixel buttons at x = 16 (first frame),
                     32 (previous), 48 (stop), 64 (play), 80 (next), 96 (last),
                     112 (loop); rows 16, 32 and 48 the play, information and
                     frame-rate tabs, 128 x 16 each.
  mode_setup.png     128 x 32, the button in its top-left 80 x 24.
  mode_anm.png       128 x 32, the button in its top-left 122 x 24.

The canvas tints the buttons grey, so they are white with a dark edge; the sides are
powers of two because the canvas uploads them as they are.
Run once after changing a shape; the PNGs are checked in under resources/layoutui.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from draw import INK, ROOT, filled, png, render  # noqa: E402

OUT = os.path.join(ROOT, "resources", "layoutui")
WHITE = (255, 255, 255, 255)
TAB = (46, 46, 50, 235)
TAB_EDGE = (150, 150, 156, 255)


def read_png(path):
    """RGBA pixels of an 8-bit RGBA, non-interlaced PNG (the font image)."""
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, depth, kind, _, _, lace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and kind == 6 and lace == 0, path
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, [tuple(rows[y][x * 4:x * 4 + 4]) for y in range(h) for x in range(w)]


FONT_W, FONT = read_png(os.path.join(OUT, "glfont.png"))


def over(dst, src):
    """src over dst, both straight RGBA."""
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    a = sa + da * (1 - sa)
    if a == 0:
        return (0, 0, 0, 0)
    return tuple(int(round((src[i] * sa + dst[i] * da * (1 - sa)) / a)) for i in range(3)) + (
        int(round(a * 255)),)


def text(pixels, width, x0, y0, string, colour=WHITE):
    """Writes the string in the 8 x 16 font with its top-left cell corner at (x0, y0)."""
    for n, ch in enumerate(string):
        code = max(32, ord(ch))
        cx, cy = (code % 16) * 8, ((code - 32) // 16) * 16
        for y in range(16):
            for x in range(8):
                glyph = FONT[(cy + y) * FONT_W + cx + x]
                if glyph[3] == 0:
                    continue
                px, py = x0 + n * 8 + x, y0 + y
                i = py * width + px
                pixels[i] = over(pixels[i], colour[:3] + (glyph[3] * colour[3] // 255,))


def paste(pixels, width, x0, y0, size, cell):
    w, h = size
    for y in range(h):
        for x in range(w):
            pixels[(y0 + y) * width + x0 + x] = cell[y * w + x]


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def button(name):
    """One 16 x 16 button: white shapes with a dark edge."""
    def tri(x0, x1, y0, y1, right):
        tip, back = (x1, x0) if right else (x0, x1)
        return filled([(back, y0), (tip, (y0 + y1) / 2), (back, y1)], WHITE, width=1.3)

    def bar(x):
        return filled(box(x, 3.5, x + 2.2, 12.5), WHITE, width=1.2)

    if name == "first":
        return bar(2.5) + tri(5.5, 13.5, 3.5, 12.5, right=False)
    if name == "previous":
        return tri(2.5, 10, 3.5, 12.5, right=False) + bar(11.3)
    if name == "stop":
        return filled(box(4, 4, 12, 12), WHITE, width=1.3)
    if name == "play":
        return tri(4, 13, 3, 13, right=True)
    if name == "next":
        return bar(2.5) + tri(6, 13.5, 3.5, 12.5, right=True)
    if name == "last":
        return tri(2.5, 10.5, 3.5, 12.5, right=True) + bar(11.3)
    if name == "loop":
        # A ring open at the upper right, its arrow head at the top pointing clockwise.
        gap = (0, 0, 0, 0)
        head = [(7.5, 0.6), (12.6, 3.4), (7.5, 6.2)]
        return [("ring", 8, 8.6, 3.0, 6.0, INK), ("ring", 8, 8.6, 3.8, 5.2, WHITE),
                ("poly", [(8, 8.6), (8, 0), (16, 0), (16, 8.6)], gap),
                ("poly", head, INK), ("poly", [(8.3, 1.9), (11.0, 3.4), (8.3, 4.9)], WHITE)]
    raise ValueError(name)


def tab(label, hanging):
    """A 128 x 16 tab: a trapezoid with its long edge on the frame's side, labelled. The
    first four columns stay clear, so the view's corner pixel keeps its background."""
    long_edge, short_edge = (0.5, 15.5) if hanging else (15.5, 0.5)
    right = 20 + 8 * len(label) + 16
    pts = [(4, long_edge), (right, long_edge), (right - 8, short_edge), (12, short_edge)]
    cells = render((128, 16), [("poly", pts, TAB), ("outline", pts, 1.0, TAB_EDGE)])
    text(cells, 128, 20, 0, label)
    return cells


def mode_button(size, label, fill):
    w, h = 128, 32
    bw, bh = size
    pixels = render((w, h), [("poly", box(1, 1, bw - 1, bh - 1), fill),
                             ("outline", box(1, 1, bw - 1, bh - 1), 1.5, WHITE)])
    text(pixels, w, (bw - 8 * len(label)) // 2, (bh - 16) // 2, label)
    return pixels


def main():
    atlas = [(0, 0, 0, 0)] * (128 * 64)
    for k, name in enumerate(["first", "previous", "stop", "play", "next", "last", "loop"]):
        paste(atlas, 128, 16 + 16 * k, 0, (16, 16), render((16, 16), button(name)))
    for row, (label, hanging) in enumerate([("PLAY", False), ("INFO", False), ("FPS", True)]):
        paste(atlas, 128, 0, 16 * (row + 1), (128, 16), tab(label, hanging))
    png(os.path.join(OUT, "LoAnimToolBar.png"), (128, 64), atlas)
    png(os.path.join(OUT, "mode_setup.png"), (128, 32),
        mode_button((80, 24), "SETUP", (150, 62, 62, 255)))
    png(os.path.join(OUT, "mode_anm.png"), (128, 32),
        mode_button((122, 24), "ANIMATION", (52, 96, 150, 255)))


if __name__ == "__main__":
    main()
