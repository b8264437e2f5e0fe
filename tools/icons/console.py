#!/usr/bin/env python3
"""Draws the info bar's 32 x 32 info icon (simple art of our own).

Run once after changing the shape; the PNG is checked in under resources/icons/console.
"""
import os
import sys

from draw import png, render

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "icons", "console")

BLUE = (52, 110, 200, 255)
WHITE = (250, 250, 250, 255)


def info32():
    return [
        ("circle", 16, 16, 14.5, BLUE),
        ("circle", 16, 9.5, 2.3, WHITE),
        ("rect", 14, 13.5, 18, 24.5, WHITE),
        ("rect", 12.5, 13.5, 14, 15, WHITE),
        ("rect", 12.5, 23, 19.5, 24.5, WHITE),
    ]


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "info32.png"), (32, 32), render((32, 32), info32()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
