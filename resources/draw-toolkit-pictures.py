#!/usr/bin/env python3
"""Draws the pictures of the toolkit's controls that the resource script
embeds: the theme pictures in theme/ (PNG, frames stacked vertically, magenta
255 0 255 where the control shows through) and the toolkit's cursors in
cursors/ (monochrome .cur files). Run it from anywhere; it rewrites the files
next to it. Every frame of a theme picture has a flat centre colour of its
own, so that a look at one pixel tells which frame was drawn."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MAGENTA = (255, 0, 255)


def write_png(path, pixels):
    """pixels: rows of (r, g, b) tuples; written as 8-bit RGB."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def blend(a, b, t):
    return tuple(int(round(x * (1 - t) + y * t)) for x, y in zip(a, b))


def canvas(width, height, fill=MAGENTA):
    return [[fill] * width for _ in range(height)]


# ---------------------------------------------------------------------------
# Push button: 5 frames of 30 x 22 (normal, hot, pressed, disabled, default);
# a 1-pixel border, a 3-pixel lighter ring, a flat centre, corners cut.
PUSH_FRAMES = [
    ((112, 112, 112), (221, 221, 221)),  # normal
    ((60, 127, 177), (190, 230, 253)),   # hot
    ((44, 98, 139), (150, 205, 240)),    # pressed
    ((173, 178, 181), (244, 244, 244)),  # disabled
    ((38, 160, 218), (205, 232, 247)),   # default button
]


def push_button():
    w, h = 30, 22
    rows = []
    for border, centre in PUSH_FRAMES:
        frame = canvas(w, h, centre)
        ring = blend(centre, (255, 255, 255), 0.5)
        for y in range(h):
            for x in range(w):
                edge = min(x, y, w - 1 - x, h - 1 - y)
                if edge == 0:
                    frame[y][x] = border
                elif edge < 4:
                    frame[y][x] = ring
        for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            frame[y][x] = MAGENTA
        rows += frame
    return rows


# ---------------------------------------------------------------------------
# Check box: 12 frames of 13 x 13. Base 0 normal, 1 hot, 2 hot and pressed,
# 3 disabled; + 4 checked, + 8 indeterminate.
CHECK_BORDERS = [(28, 81, 128), (60, 127, 177), (44, 98, 139), (188, 188, 188)]
CHECK_FILLS = [
    (246, 246, 246), (222, 240, 252), (196, 229, 250), (236, 236, 236),
    (240, 246, 236), (214, 236, 230), (186, 222, 226), (230, 232, 226),
    (246, 240, 226), (224, 236, 214), (200, 224, 204), (234, 230, 222),
]


def check_box():
    rows = []
    for index, fill in enumerate(CHECK_FILLS):
        base, mark = index % 4, index // 4
        frame = canvas(13, 13, fill)
        border = CHECK_BORDERS[base]
        ink = (160, 160, 160) if base == 3 else (33, 33, 33)
        for i in range(13):
            frame[0][i] = frame[12][i] = frame[i][0] = frame[i][12] = border
        if mark == 1:
            # A check mark two pixels thick from (3, 6) down to (5, 8) and up to (9, 4).
            for x, y in ((3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)):
                frame[y][x] = ink
                frame[y - 1][x] = ink
        elif mark == 2:
            for y in range(4, 9):
                for x in range(4, 9):
                    frame[y][x] = ink
        rows += frame
    return rows


# ---------------------------------------------------------------------------
# Radio button: 8 frames of 13 x 13, the same bases; + 4 checked (a dot).
RADIO_FILLS = [
    (246, 246, 246), (222, 240, 252), (196, 229, 250), (236, 236, 236),
    (240, 246, 236), (214, 236, 230), (186, 222, 226), (230, 232, 226),
]


def radio_button():
    rows = []
    for index, fill in enumerate(RADIO_FILLS):
        base, checked = index % 4, index >= 4
        frame = canvas(13, 13)
        border = CHECK_BORDERS[base]
        ink = (160, 160, 160) if base == 3 else (33, 33, 33)
        for y in range(13):
            for x in range(13):
                d = ((x - 6) ** 2 + (y - 6) ** 2) ** 0.5
                if d <= 5.0:
                    frame[y][x] = fill
                elif d <= 6.4:
                    frame[y][x] = border
                if checked and d <= 2.3:
                    frame[y][x] = ink
        rows += frame
    return rows


# ---------------------------------------------------------------------------
# Tooltip frame: one frame of 9 x 9, a border around a transparent inside.
def tooltip_frame():
    frame = canvas(9, 9)
    for i in range(9):
        frame[0][i] = frame[8][i] = frame[i][0] = frame[i][8] = (90, 110, 150)
    return frame


# ---------------------------------------------------------------------------
# Cursors, 32 x 32 monochrome: '#' black, 'o' white, anything else clear.
ARROW = [
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o# #oo#",
    "##  #oo#",
    "#    #oo#",
    "     #oo#",
    "      ##",
]

BOX_PLUS = [
    "###########",
    "#ooooooooo#",
    "#oooo#oooo#",
    "#oooo#oooo#",
    "#oo#####oo#",
    "#oooo#oooo#",
    "#oooo#oooo#",
    "#ooooooooo#",
    "###########",
]

BOX = [
    "###########",
    "#ooooooooo#",
    "#ooooooooo#",
    "#ooooooooo#",
    "#ooooooooo#",
    "#ooooooooo#",
    "#ooooooooo#",
    "#ooooooooo#",
    "###########",
]

SPLIT_H = [
    "     ##  ##     ",
    "     #o##o#     ",
    "   # #o##o# #   ",
    "  ## #o##o# ##  ",
    " #o###o##o###o# ",
    "#oooooo##oooooo#",
    " #o###o##o###o# ",
    "  ## #o##o# ##  ",
    "   # #o##o# #   ",
    "     #o##o#     ",
    "     ##  ##     ",
]

# Resizing a control's width while customising: a bar with an arrow to
# each side.
RESIZE_WIDTH = [
    "       ###       ",
    "       #o#       ",
    "   #   #o#   #   ",
    "  ##   #o#   ##  ",
    " #o#####o#####o# ",
    "#ooooooooooooooo#",
    " #o#####o#####o# ",
    "  ##   #o#   ##  ",
    "   #   #o#   #   ",
    "       #o#       ",
    "       ###       ",
]

HAND = [
    "     ##",
    "    #oo#",
    "    #oo#",
    "    #oo#",
    "    #oo###",
    "    #oo#oo###",
    "    #oo#oo#oo##",
    " ## #oo#oo#oo#o#",
    "#oo##oooooooo#o#",
    "#ooo#ooooooooooo#",
    " #oo#ooooooooooo#",
    "  #oooooooooooo#",
    "  #oooooooooooo#",
    "   #ooooooooooo#",
    "   #oooooooooo#",
    "    #ooooooooo#",
    "    #ooooooooo#",
    "    ###########",
]


def place(grid, art, left, top):
    for y, line in enumerate(art):
        for x, ch in enumerate(line):
            if ch in "#o":
                grid[top + y][left + x] = ch


def no_drop():
    grid = [[" "] * 32 for _ in range(32)]
    cx = cy = 15.5
    for y in range(32):
        for x in range(32):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            on_slash = abs((x - cx) - (y - cy)) < 2.2 and d < 11
            if 10 <= d <= 13.5 or on_slash:
                grid[y][x] = "#"
            elif 9 <= d < 10 or 13.5 < d <= 14.5:
                grid[y][x] = "o"
    return grid, (16, 16)


def cursor_grid(*parts):
    grid = [[" "] * 32 for _ in range(32)]
    for art, left, top in parts:
        place(grid, art, left, top)
    return grid


def transpose(art):
    width = max(len(line) for line in art)
    padded = [line.ljust(width) for line in art]
    return ["".join(padded[y][x] for y in range(len(padded))) for x in range(width)]


def write_cur(path, grid, hotspot):
    """A one-image .cur file: 1-bit XOR picture (white where 'o') and AND mask
    (0 where '#' or 'o'), rows bottom-up."""
    size = 32

    def row_bytes(bits):
        out = bytearray()
        for i in range(0, size, 8):
            value = 0
            for b in bits[i:i + 8]:
                value = (value << 1) | b
            out.append(value)
        return bytes(out)

    xor_rows, and_rows = [], []
    for y in reversed(range(size)):
        xor_rows.append(row_bytes([1 if grid[y][x] == "o" else 0 for x in range(size)]))
        and_rows.append(row_bytes([0 if grid[y][x] in "#o" else 1 for x in range(size)]))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


# ---------------------------------------------------------------------------
# Tab pictures. Ribbon tab: 6 frames of 24 x 24 (normal, hot, pressed,
# selected, selected and hot, selected with the focus), drawn with 5-pixel
# margins. Access tab: 4 frames of 48 x 24 (normal, hot, selected, selected
# and hot) with margins 5, 10, 22, 10: a slanted trailing edge. Toolbar
# buttons: 4 frames of 22 x 22 (hot, pressed, checked, checked and hot),
# margins 8. Ribbon groups: one 32 x 32 frame of a page, margins 8.
RIBBON_TAB_FRAMES = [
    ((190, 200, 220), (236, 240, 248)),  # normal
    ((150, 180, 220), (214, 228, 246)),  # hot
    ((110, 140, 190), (190, 208, 236)),  # pressed
    ((120, 130, 160), (250, 250, 252)),  # selected
    ((90, 120, 180), (244, 248, 255)),   # selected and hot
    ((70, 100, 170), (232, 240, 255)),   # selected with the focus
]
ACCESS_TAB_FRAMES = [
    ((170, 170, 176), (226, 226, 230)),  # normal
    ((150, 160, 190), (210, 220, 240)),  # hot
    ((111, 112, 116), (255, 255, 255)),  # selected
    ((90, 110, 160), (246, 250, 255)),   # selected and hot
]
TOOLBAR_FRAMES = [
    ((196, 160, 80), (255, 231, 162)),   # hot
    ((160, 120, 60), (251, 200, 120)),   # pressed
    ((180, 140, 70), (255, 215, 140)),   # checked
    ((150, 110, 50), (254, 190, 110)),   # checked and hot
]


def framed(w, h, border, centre, round_top=True):
    frame = canvas(w, h, centre)
    for y in range(h):
        for x in range(w):
            if min(x, y, w - 1 - x, h - 1 - y) == 0:
                frame[y][x] = border
    if round_top:
        for x, y in ((0, 0), (w - 1, 0)):
            frame[y][x] = MAGENTA
    return frame


def ribbon_tab():
    rows = []
    for border, centre in RIBBON_TAB_FRAMES:
        frame = framed(24, 24, border, centre)
        for x in range(24):  # open towards the page
            frame[23][x] = centre if 0 < x < 23 else border
        rows += frame
    return rows


def access_tab():
    rows = []
    for border, centre in ACCESS_TAB_FRAMES:
        w, h = 48, 24
        frame = framed(w, h, border, centre)
        for y in range(h):  # the trailing edge slants out over 22 pixels
            edge = w - 22 + (y * 22) // h
            for x in range(edge + 1, w):
                frame[y][x] = MAGENTA
            frame[y][min(edge, w - 1)] = border
        rows += frame
    return rows


def toolbar_buttons():
    rows = []
    for border, centre in TOOLBAR_FRAMES:
        rows += framed(22, 22, border, centre)
    return rows


def ribbon_groups():
    return framed(32, 32, (160, 170, 190), (243, 245, 250), round_top=False)


# ---------------------------------------------------------------------------
# The skinned frame's caption and edges (two frames each: active, inactive).
# Probe pixels that tell the frames apart (x, y within a frame):
# FRAMETOPLEFT and FRAMETOPRIGHT (6, 15), FRAMETOPCENTER (4, 15),
# FRAMEBOTTOMLEFT and FRAMEBOTTOMRIGHT (4, 3), FRAMECAPTIONBUTTON and
# FRAMECAPTIONCLOSEBUTTON (12, 10), the glyphs their centre pixel.
CAPTION_TOP = [((227, 236, 248), (191, 210, 235)), ((235, 237, 240), (214, 219, 226))]
FRAME_EDGE = [(59, 90, 130), (150, 160, 175)]    # outermost line
FRAME_LIGHT = [(245, 249, 255), (248, 248, 250)]  # line inside it
CAPTION_BASE = [(160, 185, 220), (195, 200, 210)]  # caption's bottom line


def caption_column(width, frame, round_side):
    """A caption-high column; round_side 'left' or 'right' rounds that top
    corner (magenta outside), None keeps it square."""
    top, bottom = CAPTION_TOP[frame]
    rows = canvas(width, 30)
    for y in range(30):
        colour = blend(top, bottom, y / 29)
        for x in range(width):
            rows[y][x] = colour
        rows[y] = list(rows[y])
    for x in range(width):
        rows[0][x] = FRAME_EDGE[frame]
        rows[1][x] = FRAME_LIGHT[frame]
        rows[29][x] = CAPTION_BASE[frame]
    if round_side:
        # The outer corner: 4, 2, 1, 1 pixels cut on the first four rows.
        for y, cut in enumerate((4, 2, 1, 1)):
            for i in range(cut):
                x = i if round_side == "left" else width - 1 - i
                rows[y][x] = MAGENTA
            edge = cut if round_side == "left" else width - 1 - cut
            rows[y][edge] = FRAME_EDGE[frame]
        for y in range(4, 29):
            x = 0 if round_side == "left" else width - 1
            rows[y][x] = FRAME_EDGE[frame]
            rows[y][1 if round_side == "left" else width - 2] = FRAME_LIGHT[frame]
    return rows


def frame_top(width, round_side):
    return caption_column(width, 0, round_side) + caption_column(width, 1, round_side)


def frame_bottom(right):
    rows = []
    for frame in range(2):
        f = canvas(8, 8, blend(FRAME_LIGHT[frame], CAPTION_BASE[frame], 0.5))
        for y in range(8):
            for x in range(8):
                ox = 7 - x if right else x
                if ox + (7 - y) < 3:
                    f[y][x] = MAGENTA
                elif ox + (7 - y) == 3 or ox == 0 or y == 7:
                    f[y][x] = FRAME_EDGE[frame]
        rows += f
    return rows


def status_edge(light):
    top, bottom = ((250, 252, 255), (214, 226, 242)) if light else ((196, 212, 234), (150, 172, 204))
    return [[blend(top, bottom, y / 22) for _ in range(16)] for y in range(23)]


def caption_button_face(close):
    rows = []
    faces = [((255, 246, 190), (255, 214, 120)), ((250, 180, 90), (240, 140, 60))]
    if close:
        faces = [((240, 120, 100), (200, 40, 30)), ((190, 50, 40), (150, 20, 15))]
    for top, bottom in faces:
        f = canvas(25, 21)
        for y in range(21):
            for x in range(25):
                corner = (x in (0, 24)) and (y in (0, 20))
                if corner:
                    continue
                edge = x in (0, 24) or y in (0, 20)
                gloss = blend(top, (255, 255, 255), 0.35) if y < 10 else bottom
                f[y][x] = blend(top, bottom, 0.8) if edge else blend(gloss, bottom, y / 40)
        rows += f
    return rows


# Glyph colours of the five frames: normal, hot (or pressed outside),
# pressed, disabled, and a spare one the frame never asks for.
GLYPH_COLOURS = [(40, 60, 90), (20, 40, 120), (10, 20, 60), (160, 165, 175), (0, 0, 0)]


def caption_glyph(kind, size):
    rows = []
    m = size // 4  # margin
    for colour in GLYPH_COLOURS:
        f = canvas(size, size)
        lo, hi = m, size - 1 - m
        thick = max(1, size // 8)

        def dot(x, y):
            if 0 <= x < size and 0 <= y < size:
                f[y][x] = colour

        if kind == "CLOSE":
            for i in range(lo, hi + 1):
                for t in range(thick + 1):
                    dot(i + t, i)
                    dot(hi - (i - lo) + t, i)
        elif kind == "MINIMIZE":
            for x in range(lo, hi + 1):
                for t in range(thick + 1):
                    dot(x, hi - t)
        elif kind == "MAXIMIZE":
            for i in range(lo, hi + 1):
                dot(i, lo)
                dot(i, lo + thick)
                dot(i, hi)
                dot(lo, i)
                dot(hi, i)
        else:  # RESTORE: two boxes
            d = max(2, size // 6)
            for i in range(lo + d, hi + 1):
                dot(i, lo)
                dot(hi, i - d)
            for i in range(lo, hi - d + 1):
                dot(i, lo + d)
                dot(i, lo + d + thick)
                dot(i, hi)
                dot(lo, i + d)
                dot(hi - d, i + d)
        rows += f
    return rows


def main():
    theme = os.path.join(HERE, "theme")
    write_png(os.path.join(theme, "RibbonTab.png"), ribbon_tab())
    write_png(os.path.join(theme, "AccessTab.png"), access_tab())
    write_png(os.path.join(theme, "ToolbarButtons22.png"), toolbar_buttons())
    write_png(os.path.join(theme, "RibbonGroups.png"), ribbon_groups())
    write_png(os.path.join(theme, "PushButton.png"), push_button())
    write_png(os.path.join(theme, "ToolbarButtonCheckBox.png"), check_box())
    write_png(os.path.join(theme, "ToolbarButtonRadioButton.png"), radio_button())
    write_png(os.path.join(theme, "TooltipFrame.png"), tooltip_frame())
    write_png(os.path.join(theme, "FrameTopLeft.png"), frame_top(12, "left"))
    write_png(os.path.join(theme, "FrameTopRight.png"), frame_top(12, "right"))
    write_png(os.path.join(theme, "FrameTopCenter.png"), frame_top(8, None))
    write_png(os.path.join(theme, "FrameBottomLeft.png"), frame_bottom(False))
    write_png(os.path.join(theme, "FrameBottomRight.png"), frame_bottom(True))
    write_png(os.path.join(theme, "StatusBarLight.png"), status_edge(True))
    write_png(os.path.join(theme, "StatusBarDark.png"), status_edge(False))
    write_png(os.path.join(theme, "FrameCaptionButton.png"), caption_button_face(False))
    write_png(os.path.join(theme, "FrameCaptionCloseButton.png"), caption_button_face(True))
    for kind in ("CLOSE", "MINIMIZE", "MAXIMIZE", "RESTORE"):
        for size in (13, 17, 23):
            write_png(os.path.join(theme, "FrameCaption%s%d.png" % (kind.capitalize(), size)), caption_glyph(kind, size))

    cursors = os.path.join(HERE, "cursors")
    write_cur(os.path.join(cursors, "drag-copy.cur"), cursor_grid((ARROW, 0, 0), (BOX_PLUS, 12, 18)), (0, 0))
    write_cur(os.path.join(cursors, "drag-move.cur"), cursor_grid((ARROW, 0, 0), (BOX, 12, 18)), (0, 0))
    grid, hotspot = no_drop()
    write_cur(os.path.join(cursors, "no-drop.cur"), grid, hotspot)
    write_cur(os.path.join(cursors, "split-horizontal.cur"), cursor_grid((SPLIT_H, 8, 10)), (15, 15))
    write_cur(os.path.join(cursors, "split-vertical.cur"), cursor_grid((transpose(SPLIT_H), 10, 8)), (15, 15))
    write_cur(os.path.join(cursors, "resize-width.cur"), cursor_grid((RESIZE_WIDTH, 7, 10)), (15, 15))
    write_cur(os.path.join(cursors, "hand.cur"), cursor_grid((HAND, 6, 0)), (11, 0))


if __name__ == "__main__":
    main()
