#!/usr/bin/python3
"""seen.py VISION SEVERITY #RRGGBB: the colour as that deficiency sees it, from
the published matrices in tests/colour/vision-severity.json (Machado, Oliveira
and Fernandes 2009, as culori gives them), applied in linear sRGB; or, for
achromatopsia, that share of the way to its luminance grey. For the tests on a
real X server, apart from the program's own code."""

import json
import os
import sys


def linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def encoded(v):
    v = min(max(v, 0.0), 1.0)
    v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return round(v * 255)


vision, severity, colour = sys.argv[1], int(sys.argv[2]), sys.argv[3].lstrip("#")
rgb = [linear(int(colour[i:i + 2], 16)) for i in (0, 2, 4)]
if vision == "achromatopsia":
    grey = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]
    seen = [c + (grey - c) * severity / 100 for c in rgb]
else:
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "colour", "vision-severity.json")) as table:
        cases = json.load(table)["cases"]
    matrix = next(c["matrix"] for c in cases
                  if c["vision"] == vision and c["severity"] == severity)
    seen = [sum(m * c for m, c in zip(row, rgb)) for row in matrix]
print("#%02X%02X%02X" % tuple(encoded(v) for v in seen))
