#!/usr/bin/env python3
"""Draws the pictures the editor's dark style sheet names: the number boxes' step arrows and
the check box and radio button indicators, in its text colour and, for disabled controls, its
disabled text colour, on a rim light enough to read on the dark ground. They land beside the
style sheet in apps/kelvora7/resources and are found as ":/brixolkvdarkstyle/<name>". Run
once after changing a shape; the PNGs are checked in.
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
FIELD = (30, 31, 36, 255)
RIM = (138, 141, 149, 255)
RIM_DISABLED = (85, 88, 95, 255)
S = 13


def main():
    up = [(0.0, 5.0), (4.5, 0.0), (9.0, 5.0)]
    down = [(0.0, 0.0), (4.5, 5.0), (9.0, 0.0)]
    for name, pts in (("spin_up", up), ("spin_down", down)):
        for suffix, col in (("", TEXT), ("_disabled", DISABLED)):
            png(os.path.join(OUT, name + suffix + ".png"), (W, H), render((W, H), [("poly", pts, col)]))
    for suffix, rim, ink in (("", RIM, TEXT), ("_disabled", RIM_DISABLED, DISABLED)):
        box = [("rect", 0.0, 0.0, 13.0, 13.0, rim), ("rect", 1.0, 1.0, 12.0, 12.0, FIELD)]
        tick = [("line", [(3.0, 6.8), (5.5, 9.3), (10.0, 3.8)], 1.8, ink)]
        bar = [("rect", 3.0, 5.5, 10.0, 7.5, ink)]
        ring = [("circle", 6.5, 6.5, 6.5, rim), ("circle", 6.5, 6.5, 5.5, FIELD)]
        dot = [("circle", 6.5, 6.5, 3.0, ink)]
        for name, shapes in (("check_off", box), ("check_on", box + tick), ("check_partial", box + bar),
                             ("radio_off", ring), ("radio_on", ring + dot)):
            png(os.path.join(OUT, name + suffix + ".png"), (S, S), render((S, S), shapes))


if __name__ == "__main__":
    main()
