#!/usr/bin/env python3
"""Draws the step arrows of the number boxes under the editor's dark style sheet, in its text
colour and its disabled text colour. They land beside the style sheet in
apps/kelvora7/resources and are found as ":/brixolkvdarkstyle/<name>". Run once after
changing a shape; the PNGs are checked in.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw import png, render  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "apps", "kelvora7", "resources")

TEXT = (220, 220, 220, 255)
DISABLED = (122, 125, 133, 255)
W, H = 9, 5


def main():
    up = [(0.0, 5.0), (4.5, 0.0), (9.0, 5.0)]
    down = [(0.0, 0.0), (4.5, 5.0), (9.0, 0.0)]
    for name, pts in (("spin_up", up), ("spin_down", down)):
        for suffix, col in (("", TEXT), ("_disabled", DISABLED)):
            png(os.path.join(OUT, name + suffix + ".png"), (W, H), render((W, H), [("poly", pts, col)]))


if __name__ == "__main__":
    main()
