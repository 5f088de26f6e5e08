#!/usr/bin/env python3
"""The luminances at which white and black have the same WCAG 2 ratio, in
double arithmetic: contrast-color()'s tie, which goes to white. No reference
implementation exposes the tie, so it is worked out here from the definition
(ratio = (lighter + 0.05) / (darker + 0.05)); tests/colour/tst_colour.cpp
holds the values this prints."""
import math

middle = math.sqrt(0.0525) - 0.05  # (L + 0.05)^2 = 1.05 * 0.05
ties = []
for direction in (-1.0, 1.0):
    x = middle
    for _ in range(100000):
        if 1.05 / (x + 0.05) == (x + 0.05) / 0.05:
            ties.append(x)
        x = math.nextafter(x, direction)
for tie in sorted(set(ties)):
    print(tie.hex(), repr(tie))
