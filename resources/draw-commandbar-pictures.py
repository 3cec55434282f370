#!/usr/bin/env python3
"""Draws the menu bar's system-command strip (mdi-buttons.bmp: restore,
minimise, maximise and close, 16 x 16 each, the glyphs of a maximised
document window's caption buttons) and the icon strips that the command-bar
tests show on their buttons and menu items: eight 16 x 16 pictures (page, folder, disk, scissors, copy,
clipboard, printer, help) side by side, one strip per state the image
manager keeps (normal, hot, checked, pressed), into commandbars/ next to
this script. Magenta 255 0 255 is the transparent colour. Every picture has
a flat centre of a key colour of its own, different in each strip, so that a
look at pixel (7, 9) of a drawn icon tells which picture and which state was
drawn. Run it from anywhere; it rewrites the files."""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "commandbars")
MAGENTA = (255, 0, 255)
INK = (40, 40, 48)
PAPER = (250, 250, 244)
GREY = (150, 150, 156)
SIZE = 16
STATES = ["normal", "hot", "checked", "pressed"]
NAMES = ["page", "folder", "disk", "scissors", "copy", "clipboard", "printer", "help"]
KEY_POINT = (7, 9)

# The PNG writer of the toolkit's own pictures.
_spec = importlib.util.spec_from_file_location("toolkit_pictures", os.path.join(HERE, "draw-toolkit-pictures.py"))
_toolkit = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_toolkit)
write_png = _toolkit.write_png


def key_color(image, state):
    """The flat centre colour of picture `image` in strip `state`."""
    return (24 + image * 28, 40 + state * 60, 224 - image * 20)


class Icon:
    def __init__(self):
        self.px = [[MAGENTA] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Inclusive corners."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def box(self, x0, y0, x1, y1, inside, edge=INK):
        self.fill(x0, y0, x1, y1, edge)
        self.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def disc(self, cx, cy, r, inside, edge=INK):
        for y in range(SIZE):
            for x in range(SIZE):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r - 1:
                    self.put(x, y, inside)
                elif d <= r:
                    self.put(x, y, edge)


def page(key):
    i = Icon()
    i.box(3, 1, 12, 14, key)
    i.fill(10, 1, 12, 1, MAGENTA)
    i.fill(12, 2, 12, 3, MAGENTA)
    i.line(9, 1, 12, 4, INK)
    i.fill(9, 2, 9, 4, INK)
    i.fill(9, 4, 11, 4, INK)
    for y in (5, 12):
        i.line(5, y, 10, y, PAPER)
    return i


def folder(key):
    i = Icon()
    i.box(1, 3, 6, 5, (236, 200, 90))
    i.box(1, 5, 14, 13, key)
    i.line(2, 6, 13, 6, (236, 200, 90))
    return i


def disk(key):
    i = Icon()
    i.box(1, 1, 14, 14, key)
    i.box(4, 1, 11, 5, GREY)
    i.fill(9, 2, 10, 4, INK)
    i.put(14, 1, MAGENTA)
    i.line(13, 1, 14, 2, INK)
    i.box(3, 11, 12, 14, PAPER)
    return i


def scissors(key):
    i = Icon()
    i.line(3, 1, 10, 12, GREY)
    i.line(4, 1, 11, 12, GREY)
    i.line(12, 1, 5, 12, GREY)
    i.line(11, 1, 4, 12, GREY)
    i.disc(3.5, 12.5, 3.2, MAGENTA)
    i.disc(11.5, 12.5, 3.2, MAGENTA)
    i.disc(7.5, 9, 3.0, key)
    return i


def copy(key):
    i = Icon()
    i.box(1, 1, 9, 11, PAPER)
    i.line(3, 4, 7, 4, GREY)
    i.box(5, 5, 14, 15, key)
    i.line(7, 13, 12, 13, PAPER)
    return i


def clipboard(key):
    i = Icon()
    i.box(1, 2, 14, 15, (176, 120, 64))
    i.box(3, 4, 12, 14, key)
    i.box(5, 1, 10, 4, GREY)
    return i


def printer(key):
    i = Icon()
    i.box(4, 1, 11, 6, PAPER)
    i.box(1, 6, 14, 13, key)
    i.box(4, 11, 11, 15, PAPER)
    i.put(12, 8, (80, 200, 80))
    return i


def help_icon(key):
    i = Icon()
    i.disc(7.5, 7.5, 7.6, key)
    white = (255, 255, 255)
    i.fill(7, 3, 10, 3, white)
    i.fill(11, 4, 11, 5, white)
    i.fill(10, 6, 10, 7, white)
    i.fill(9, 8, 9, 9, white)
    i.fill(6, 4, 6, 4, white)
    i.fill(9, 11, 10, 12, white)
    return i


DRAW = [page, folder, disk, scissors, copy, clipboard, printer, help_icon]


def write_bmp(path, pixels):
    """pixels: rows of (r, g, b) tuples; written as a bottom-up 24-bit BMP."""
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    rows = b""
    for row in reversed(pixels):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        rows += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(rows), 0, 0, 14 + len(header))
    with open(path, "wb") as f:
        f.write(file_header + header + rows)


def window_frame(i, x0, y0, x1, y1):
    """A window outline with a two-pixel title bar (inclusive corners)."""
    i.fill(x0, y0, x1, y0 + 1, INK)
    i.fill(x0, y1, x1, y1, INK)
    i.fill(x0, y0, x0, y1, INK)
    i.fill(x1, y0, x1, y1, INK)


def restore_glyph():
    i = Icon()
    window_frame(i, 5, 2, 13, 9)
    i.fill(3, 6, 10, 13, MAGENTA)
    window_frame(i, 2, 6, 10, 13)
    return i


def minimize_glyph():
    i = Icon()
    i.fill(3, 11, 10, 12, INK)
    return i


def maximize_glyph():
    i = Icon()
    window_frame(i, 2, 2, 13, 13)
    return i


def close_glyph():
    i = Icon()
    for k in range(9):
        for w in (0, 1):
            i.put(3 + k + w, 3 + k, INK)
            i.put(12 - k - w, 3 + k, INK)
    return i


def draw_mdi_buttons():
    """The system-command strip: restore, minimise, maximise, close."""
    glyphs = [restore_glyph(), minimize_glyph(), maximize_glyph(), close_glyph()]
    strip = [[MAGENTA] * (SIZE * len(glyphs)) for _ in range(SIZE)]
    for n, icon in enumerate(glyphs):
        for y in range(SIZE):
            for x in range(SIZE):
                strip[y][n * SIZE + x] = icon.px[y][x]
    write_bmp(os.path.join(OUT, "mdi-buttons.bmp"), strip)


def main():
    os.makedirs(OUT, exist_ok=True)
    for state, name in enumerate(STATES):
        strip = [[MAGENTA] * (SIZE * len(DRAW)) for _ in range(SIZE)]
        for n, draw in enumerate(DRAW):
            key = key_color(n, state)
            icon = draw(key)
            kx, ky = KEY_POINT
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    assert icon.px[ky + dy][kx + dx] == key, (NAMES[n], name, kx + dx, ky + dy)
            for y in range(SIZE):
                for x in range(SIZE):
                    strip[y][n * SIZE + x] = icon.px[y][x]
        assert strip[0][0] == MAGENTA
        write_png(os.path.join(OUT, "icons-%s.png" % name), strip)
    draw_mdi_buttons()


if __name__ == "__main__":
    main()
