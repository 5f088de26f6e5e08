#!/usr/bin/env python3
"""Draws Tintora's icon: the letters A, B and C in red, blue and grey.

The letters are blocks on a 16 x 16 grid, so every size that is a whole multiple
of 16 pixels (32, 48, 64, 128, 256) is drawn exactly, and the SVG scales to any
other. Writes the PNGs and the SVG into icons/, and the 32-pixel XPM the
executable compiles in beside this script; needs only Python.
"""
import pathlib
import struct
import zlib

LETTERS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
}
# Letter, colour and top-left grid cell: a staircase from top left to bottom right.
PLACES = [("A", (0xFF, 0x00, 0x00), (0, 0)), ("B", (0x00, 0x00, 0xFF), (5, 4)),
          ("C", (0x80, 0x80, 0x80), (10, 8))]
GRID = 16


def cells():
    for letter, colour, (left, top) in PLACES:
        for y, row in enumerate(LETTERS[letter]):
            for x, bit in enumerate(row):
                if bit == "1":
                    yield left + x, top + y, colour


def png(size):
    scale = size // GRID
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for cx, cy, (r, g, b) in cells():
        for y in range(cy * scale, (cy + 1) * scale):
            for x in range(cx * scale, (cx + 1) * scale):
                pixels[y][x] = (r, g, b, 255)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def xpm(size):
    """The main icon compiled into the executable: XPM is C, and Qt reads it
    without an image reader."""
    scale = size // GRID
    keys = {(0xFF, 0x00, 0x00): "r", (0x00, 0x00, 0xFF): "b", (0x80, 0x80, 0x80): "g"}
    rows = [["."] * size for _ in range(size)]
    for cx, cy, colour in cells():
        for y in range(cy * scale, (cy + 1) * scale):
            for x in range(cx * scale, (cx + 1) * scale):
                rows[y][x] = keys[colour]
    colours = [". c None"] + [f"{key} c #{r:02X}{g:02X}{b:02X}" for (r, g, b), key in keys.items()]
    lines = [f"{size} {size} {len(colours)} 1"] + colours + ["".join(row) for row in rows]
    body = ",\n".join(f'"{line}"' for line in lines)
    return ("/* XPM */\n/* The main icon: the letters A, B and C in red, blue and grey. */\n"
            f"static const char *const mainicon[] = {{\n{body}\n}};\n")


def svg():
    rects = "\n".join(
        f'  <rect x="{x}" y="{y}" width="1" height="1" fill="#{r:02X}{g:02X}{b:02X}"/>'
        for x, y, (r, g, b) in cells())
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            f'viewBox="0 0 {GRID} {GRID}" shape-rendering="crispEdges">\n'
            f'  <title>Tintora</title>\n{rects}\n</svg>\n')


if __name__ == "__main__":
    here = pathlib.Path(__file__).resolve().parent / "icons"
    here.mkdir(exist_ok=True)
    for size in (32, 48, 64, 128, 256):
        (here / f"tintora-{size}.png").write_bytes(png(size))
    (here / "tintora.svg").write_text(svg())
    (here.parent / "MAINICON.xpm").write_text(xpm(32))
