#!/usr/bin/env python3
"""Draws the pictures of the toolkit's controls that the resource script
embeds: the theme pictures in theme/ (PNG, frames stacked vertically, magenta
255 0 255 where the control shows through), the application menu's pin
buttons in commandbars/ and the toolkit's cursors in cursors/ (monochrome
.cur files). Run it from anywhere; it rewrites the files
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


# ---------------------------------------------------------------------------
# The Office 2007 command-bar look: the MDI workspace's corner, the in-ribbon
# gallery's buttons and its own scroll bars, the slider and the progress
# bar. Probe pixels that tell the frames apart (x, y within a frame) are
# listed in PROBES; the tests read them.
PROBES = {
    "WorkspaceTopLeft": (2, 2),
    "ControlGalleryUp": (1, 1), "ControlGalleryDown": (1, 1), "ControlGalleryPopup": (1, 1),
    "ControlGalleryScrollArrowGlyphs": (4, 4), "ControlGalleryScrollArrowGlyphsDark": (4, 4),
    "ControlGalleryScrollVerticalLight": (8, 16), "ControlGalleryScrollVerticalDark": (8, 16),
    "ControlGalleryScrollHorizontalLight": (16, 8), "ControlGalleryScrollHorizontalDark": (16, 8),
    "ControlGalleryScrollArrowsVerticalLight": (1, 1), "ControlGalleryScrollArrowsVerticalDark": (1, 1),
    "ControlGalleryScrollArrowsHorizontalLight": (1, 1), "ControlGalleryScrollArrowsHorizontalDark": (1, 1),
    "ControlGalleryScrollThumbVertical": (2, 2), "ControlGalleryScrollThumbVerticalDark": (2, 2),
    "ControlGalleryScrollThumbHorizontal": (2, 2), "ControlGalleryScrollThumbHorizontalDark": (2, 2),
    "ControlGalleryScrollThumbGripperVertical": (1, 1), "ControlGalleryScrollThumbGripperHorizontal": (1, 1),
    "SliderTrack": (8, 1), "SliderTick": (0, 2),
    "SliderUp": (8, 3), "SliderDown": (8, 3), "SliderThumb": (5, 3),
    "ProgressTrack": (6, 6), "ProgressChunk": (10, 4),
    # backstage and application-menu pictures
    "BackstageTopBorder": (4, 0), "BackstageMenuBackground": (8, 8),
    "BackstageMenuCommand": (16, 13), "BackstageMenuPage": (16, 18), "BackstagePageNotch": (7, 8),
    # command-bar pictures of the ribbon look
    "PopupBarFrame": (8, 8), "MorePopupBarFrame": (8, 8),
    "ToolbarFaceHorizontal": (8, 13), "ToolbarFaceVertical": (13, 8),
    "ToolbarButtons50": (25, 25), "MenuCheckedItem": (11, 11),
    "MenuSelectedItem22": (11, 11), "MenuSelectedItem54": (27, 27),
    "MenuSelectedDisabledItem22": (11, 11), "MenuSelectedDisabledItem54": (27, 27),
    "MenuSplitItem": (20, 20), "MenuSplitDropDown": (4, 20), "MenuPopupGlyph": (1, 4),
    "MenuItemCheckMark": (8, 8),
    "PopupBarResizeGripperFace": (8, 4), "PopupBarResizeGripperHeight": (1, 1),
    "PopupBarResizeGripperWidth": (6, 6),
    "ToolbarButtonDropDownGlyph": (2, 1),
    "ToolbarExpandButtonHorizontal": (6, 4), "ToolbarExpandButtonVertical": (4, 6),
    "StatusBarDevider": (1, 11), "StatusBarSeparator": (0, 10), "StatusBarGripper": (9, 9),
    "StatusBarSwitches": (9, 9),
    "ToolbarButtonsComboDropDown": (7, 11),
    "ToolbarButtonSpinArrowsVertical": (8, 5), "ToolbarButtonSpinArrowGlyphs": (2, 1),
    "ToolbarButtonsSplit22": (11, 11), "ToolbarButtonsSplit50": (25, 25),
    "ToolbarButtonsSplitDropDown22": (6, 6), "ToolbarButtonsSplitDropDown50": (25, 6),
    "ToolbarButtonsGroupedSplitLeft": (11, 11), "ToolbarButtonsGroupedSplitCenter": (11, 11),
    "ToolbarButtonsGroupedSplitDropDownRight": (6, 6), "ToolbarButtonsGroupedSplitDropDownCenter": (6, 6),
    "ToolbarButtonsGroupedSingle": (11, 11), "ToolbarButtonsGroupedLeft": (11, 11),
    "ToolbarButtonsGroupedRight": (11, 11), "ToolbarButtonsGroupedCenter": (11, 11),
}


def gradient_face(w, h, border, top, bottom, round_corners=True):
    """A button face: a one-pixel border, a glossy upper half fading into the
    lower colour, corners rounded off (magenta)."""
    f = canvas(w, h)
    gloss = blend(top, (255, 255, 255), 0.45)
    for y in range(h):
        t = y / max(1, h - 1)
        upper = blend(gloss, top, t * 2) if t < 0.5 else blend(top, bottom, (t - 0.5) * 2)
        for x in range(w):
            f[y][x] = upper
    for y in range(h):
        for x in range(w):
            if min(x, y, w - 1 - x, h - 1 - y) == 0:
                f[y][x] = border
    if round_corners:
        for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            f[y][x] = MAGENTA
    return f


def triangle(f, cx, cy, direction, size, colour):
    """A filled arrow head pointing 'up', 'down', 'left' or 'right' with its
    base size * 2 - 1 pixels long, centred at (cx, cy)."""
    for i in range(size):
        half = i
        row = {"up": cy - size // 2 + i, "down": cy + size // 2 - i}.get(direction)
        col = {"left": cx - size // 2 + i, "right": cx + size // 2 - i}.get(direction)
        for d in range(-half, half + 1):
            x, y = (cx + d, row) if row is not None else (col, cy + d)
            if 0 <= y < len(f) and 0 <= x < len(f[0]):
                f[y][x] = colour


def workspace_top_left():
    """The corner of the MDI workspace: a sky gradient with a soft light
    spot at the top left, its last column the plain gradient that stretches
    to the right."""
    w, h = 64, 40
    top, bottom = (196, 212, 234), (170, 190, 220)
    f = canvas(w, h)
    for y in range(h):
        base = blend(top, bottom, y / (h - 1))
        for x in range(w):
            d = ((x / 48.0) ** 2 + (y / 30.0) ** 2) ** 0.5
            f[y][x] = blend((236, 242, 250), base, min(1.0, d)) if x < w - 1 else base
    return f


# Gallery buttons: normal, another part active, hot, pressed, disabled.
GALLERY_BUTTON_FRAMES = [
    ((160, 178, 204), (226, 234, 245), (206, 219, 238)),
    ((140, 165, 200), (236, 242, 252), (212, 226, 246)),
    ((196, 160, 80), (255, 240, 190), (255, 214, 120)),
    ((160, 120, 60), (251, 210, 140), (248, 180, 90)),
    ((190, 196, 204), (240, 242, 245), (232, 234, 238)),
]
GALLERY_GLYPH = [(60, 80, 110), (40, 60, 100), (40, 40, 40), (20, 20, 20), (170, 175, 185)]


def gallery_button(h, kind):
    rows = []
    for i, (border, top, bottom) in enumerate(GALLERY_BUTTON_FRAMES):
        f = gradient_face(15, h, border, top, bottom)
        f[1][1] = blend(border, top, 0.5)
        cx, cy = 7, h // 2
        if kind == "up":
            triangle(f, cx, cy, "up", 4, GALLERY_GLYPH[i])
        elif kind == "down":
            triangle(f, cx, cy, "down", 4, GALLERY_GLYPH[i])
        else:  # the popup: a bar over a down arrow
            for x in range(cx - 3, cx + 4):
                f[cy - 3][x] = GALLERY_GLYPH[i]
            triangle(f, cx, cy + 1, "down", 4, GALLERY_GLYPH[i])
        rows += f
    return rows


def arrow_glyphs(dark):
    """Sixteen 9 x 9 cells: up, down, left, right arrows, each normal,
    active, a spare and disabled."""
    if dark:
        inks = [(236, 240, 246), (255, 255, 255), (200, 200, 200), (120, 128, 140)]
    else:
        inks = [(86, 102, 128), (30, 50, 90), (60, 60, 60), (176, 182, 192)]
    rows = []
    for direction in ("up", "down", "left", "right"):
        for ink in inks:
            f = canvas(9, 9)
            triangle(f, 4, 4, direction, 4, ink)
            rows += f
    return rows


def scroll_track(vertical, dark):
    """The bar's background (frame 0) and a pressed page region (frame 1):
    a channel with darker side lines."""
    w, h = (17, 32) if vertical else (32, 17)
    faces = [((226, 230, 238), (244, 246, 250)), ((190, 200, 214), (206, 214, 226))]
    if dark:
        faces = [((96, 104, 116), (120, 128, 140)), ((70, 76, 88), (88, 96, 108))]
    rows = []
    for edge, centre in faces:
        f = canvas(w, h)
        for y in range(h):
            for x in range(w):
                across = x if vertical else y
                span = w if vertical else h
                if across in (0, span - 1):
                    f[y][x] = edge
                else:
                    f[y][x] = blend(edge, centre, min(1.0, min(across, span - 1 - across) / 4))
        rows += f
    return rows


# Arrow buttons and thumbs: normal, bar active, hot, pressed.
SCROLL_FACES_LIGHT = [
    ((170, 182, 200), (240, 244, 250), (220, 228, 240)),
    ((150, 168, 196), (246, 249, 254), (214, 225, 242)),
    ((110, 150, 200), (226, 240, 255), (176, 210, 248)),
    ((80, 118, 170), (190, 214, 244), (140, 180, 230)),
]
SCROLL_FACES_DARK = [
    ((60, 66, 76), (150, 158, 170), (120, 128, 140)),
    ((50, 56, 66), (170, 178, 190), (130, 138, 150)),
    ((40, 70, 110), (170, 200, 236), (110, 150, 200)),
    ((30, 50, 90), (130, 160, 210), (80, 110, 170)),
]


def scroll_arrows(vertical, dark):
    faces = SCROLL_FACES_DARK if dark else SCROLL_FACES_LIGHT
    rows = []
    for border, top, bottom in faces:
        f = gradient_face(17, 17, border, top, bottom)  # the gloss runs down the button either way
        f[1][1] = blend(border, top, 0.6)
        rows += f
    return rows


def scroll_thumb(vertical, dark):
    """A rounded thumb with a gloss along its length; frames normal, hot,
    pressed."""
    w, h = (17, 24) if vertical else (24, 17)
    faces = (SCROLL_FACES_DARK if dark else SCROLL_FACES_LIGHT)[1:]
    rows = []
    for border, top, bottom in faces:
        f = canvas(w, h)
        gloss = blend(top, (255, 255, 255), 0.4)
        for y in range(h):
            for x in range(w):
                across, span = (x, w) if vertical else (y, h)
                t = across / (span - 1)
                f[y][x] = blend(gloss, top, t * 2) if t < 0.5 else blend(top, bottom, (t - 0.5) * 2)
                if min(x, y, w - 1 - x, h - 1 - y) == 0:
                    f[y][x] = border
        for x, y in ((0, 0), (1, 0), (0, 1), (w - 1, 0), (w - 2, 0), (w - 1, 1),
                     (0, h - 1), (1, h - 1), (0, h - 2), (w - 1, h - 1), (w - 2, h - 1), (w - 1, h - 2)):
            f[y][x] = MAGENTA
        f[2][2] = blend(gloss, (255, 255, 255), 0.5)
        rows += f
    return rows


def thumb_gripper(vertical):
    """Four grooves across the thumb (a dark line over a light one)."""
    inks = [((110, 126, 150), (255, 255, 255)), ((60, 100, 160), (240, 248, 255)), ((40, 70, 120), (220, 234, 250))]
    rows = []
    for dark, light in inks:
        f = canvas(8, 8)
        for i in (0, 2, 4, 6):
            for j in range(1, 7):
                if vertical:
                    f[i][j], f[i + 1][j] = dark, light
                else:
                    f[j][i], f[j][i + 1] = dark, light
        f[1][1] = dark
        rows += f
    return rows


def slider_track():
    """A sunken groove: a dark line over a light one, between two greys."""
    colours = [(160, 170, 186), (110, 122, 140), (190, 198, 210), (255, 255, 255), (214, 220, 230)]
    return [[c] * 16 for c in colours]


def slider_tick():
    return [[(110, 122, 140)] for _ in range(5)]


def slider_button(plus):
    """A round button with a minus (or plus) sign: normal, hot, pressed."""
    faces = [((120, 136, 160), (248, 250, 253), (210, 220, 234)),
             ((196, 160, 80), (255, 246, 204), (255, 214, 120)),
             ((160, 120, 60), (251, 212, 150), (244, 176, 90))]
    rows = []
    for border, top, bottom in faces:
        f = canvas(16, 16)
        for y in range(16):
            for x in range(16):
                d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
                if d <= 6.3:
                    f[y][x] = blend(top, bottom, y / 15)
                elif d <= 7.5:
                    f[y][x] = border
        for x in range(4, 12):
            f[7][x] = f[8][x] = (40, 50, 70)
        if plus:
            for y in range(4, 12):
                f[y][7] = f[y][8] = (40, 50, 70)
        f[3][8] = blend(top, (255, 255, 255), 0.2)
        rows += f
    return rows


def slider_thumb():
    """A pentagon pointing down: normal, hot, pressed."""
    faces = [((100, 116, 140), (250, 252, 255), (200, 212, 230)),
             ((196, 160, 80), (255, 244, 200), (255, 210, 110)),
             ((160, 120, 60), (250, 206, 140), (240, 170, 80))]
    rows = []
    for border, top, bottom in faces:
        f = canvas(11, 16)
        for y in range(16):
            cut = max(0, y - 10)  # the point: rows 11 to 15 narrow by one a side
            for x in range(cut, 11 - cut):
                edge = x in (cut, 10 - cut) or y == 0 or (y == 15)
                f[y][x] = border if edge else blend(top, bottom, y / 15)
        f[3][5] = blend(top, (255, 255, 255), 0.3)
        rows += f
    return rows


def progress_track():
    """The progress bar's trough: a grey frame with rounded corners around a
    light inside that darkens towards the top."""
    f = canvas(12, 12)
    for y in range(12):
        for x in range(12):
            edge = min(x, y, 11 - x, 11 - y)
            if edge == 0:
                f[y][x] = (140, 150, 166)
            elif edge == 1:
                f[y][x] = (200, 206, 216)
            else:
                f[y][x] = blend((222, 226, 232), (246, 248, 250), y / 11)
    for x, y in ((0, 0), (11, 0), (0, 11), (11, 11)):
        f[y][x] = MAGENTA
    return f


def progress_chunk():
    """The filled part: a glossy green bar whose last four columns are its
    glowing end, fading out to the right."""
    w, h = 24, 8
    top, bottom = (160, 230, 140), (40, 160, 40)
    f = canvas(w, h)
    for y in range(h):
        body = blend(blend(top, (255, 255, 255), 0.3), top, y * 2 / h) if y < h // 2 else blend(top, bottom, (y - h // 2) / (h // 2))
        for x in range(w - 4):
            f[y][x] = body
        for i in range(4):  # the glow: bright, then fading into the trough
            f[y][w - 4 + i] = blend((220, 255, 200), (236, 242, 236), i / 3)
    return f


# ---------------------------------------------------------------------------
# ribbon pictures: the ribbon's tab row, groups, collapsed groups, contextual
# tabs and headers, the quick-access area and its buttons, the group-row
# scroll buttons, the system button (a round orb and a file tab) and the
# application menu. Probe pixels that tell the frames apart are in
# RIBBON_PROBES; the tests read them.
CONTEXT_COLOURS = {
    "Blue": (90, 140, 220), "Yellow": (230, 190, 40), "Green": (90, 170, 70), "Red": (210, 70, 60),
    "Purple": (150, 90, 190), "Cyan": (60, 180, 200), "Orange": (235, 140, 40),
}
RIBBON_PROBES = {
    "ContextTabHeader": (8, 10), "ContextTabBackground": (8, 12), "ContextTabClient": (16, 16),
    "ContextTab": (12, 12), "ContextTabGreenGroupClient": (16, 16), "ContextTabGreenGroupPopupBackground": (3, 16),
    "ContextTabGroupClient": (16, 16), "ContextTabGroupCaption": (16, 8),
    "ContextTabSeparator": (0, 11), "RibbonTabSeparator": (0, 11), "RibbonTabBackgroundDwm": (20, 50),
    "RibbonQuickAccessFrame": (8, 13), "RibbonQuickAccessArea": (20, 13), "RibbonQuickAccessAreaDwm": (20, 13),
    "RibbonQuickAccessButton": (2, 3), "RibbonQuickAccessMore": (2, 3), "RibbonOptionButton": (2, 2),
    "RibbonGroupsScrollLeft": (6, 30), "RibbonGroupsScrollRight": (6, 30),
    "RibbonGroupsScrollLeftGlyph": (2, 4), "RibbonGroupsScrollRightGlyph": (2, 4),
    "RibbonSystemMenuButton": (11, 11), "RibbonSystemMenu": (16, 32),
    "FrameSystemButton": (20, 8), "FrameSystemButton52": (26, 10), "FileButton": (28, 4), "FileButton7": (28, 4),
    "SystemIconSeparator": (0, 8), "RibbonGroupClient": (16, 16), "RibbonGroupCaption": (16, 8),
    "RibbonGroupSeparator": (1, 30), "RibbonGroupPopupBackground": (16, 16), "RibbonGroupQuickAccess": (11, 5),
    "RibbonGroupButton": (21, 10), "RibbonGroupButtonIcon": (10, 1),
}
# Button states: border, top and bottom of the face.
RIBBON_BUTTON_STATES = [
    ((170, 185, 210), (240, 245, 252), (214, 226, 244)),  # normal
    ((196, 160, 80), (255, 244, 200), (255, 214, 120)),   # hot
    ((160, 120, 60), (250, 206, 140), (240, 170, 80)),    # pressed or popped up
    ((150, 110, 50), (254, 196, 110), (250, 160, 60)),    # checked and hot
    ((196, 200, 208), (244, 245, 247), (232, 234, 238)),  # disabled
]


def tint(colour, t):
    return blend(colour, (255, 255, 255), t)


def state_faces(w, h, states, round_corners=True):
    rows = []
    for border, top, bottom in states:
        rows += gradient_face(w, h, border, top, bottom, round_corners)
    return rows


def context_header(colour):
    """The header over a contextual group of tabs: a strong top strip fading
    into a light tint."""
    f = canvas(16, 20)
    for y in range(20):
        c = colour if y < 4 else blend(tint(colour, 0.45), tint(colour, 0.85), (y - 4) / 15)
        for x in range(16):
            f[y][x] = blend(colour, c, 0.5) if x in (0, 15) and y >= 4 else c
    return f


def context_background(colour):
    f = canvas(16, 24)
    for y in range(24):
        for x in range(16):
            f[y][x] = blend(tint(colour, 0.7), tint(colour, 0.95), y / 23)
    return f


def context_client(colour):
    return framed(32, 32, tint(colour, 0.3), tint(colour, 0.9), round_top=False)


def context_tab(colour, frames, h):
    """Contextual tab faces open towards the page: 3 frames (hot, selected,
    selected with the focus) or 5 (normal, hot, pressed, selected, selected
    and hot)."""
    shades = [0.75, 0.55, 0.35] if frames == 3 else [0.9, 0.7, 0.5, 0.4, 0.25]
    rows = []
    for i, t in enumerate(shades):
        border, centre = blend(colour, (0, 0, 0), 0.15 + 0.05 * i), tint(colour, t)
        f = framed(24, h, border, centre)
        for x in range(1, 23):
            f[h - 1][x] = centre
        rows += f
    return rows


def group_client(base, frames=2, w=32, h=32):
    """A group's body: a light rounded panel, the highlighted frame lighter."""
    rows = []
    for i in range(frames):
        top, bottom = tint(base, 0.93 if i == 0 else 0.99), tint(base, 0.78 if i == 0 else 0.88)
        rows += gradient_face(w, h, blend(base, (255, 255, 255), 0.35 + 0.15 * i), top, bottom)
    return rows


def group_caption(base):
    rows = []
    for i in range(2):
        top, bottom = tint(base, 0.6 if i == 0 else 0.7), tint(base, 0.45 if i == 0 else 0.55)
        f = gradient_face(32, 17, tint(base, 0.3 + 0.1 * i), top, bottom)
        rows += f
    return rows


def vertical_line(h, colour, w=1):
    f = canvas(w, h)
    for y in range(h):
        fade = abs(y - h / 2) / (h / 2)
        for x in range(w):
            f[y][x] = blend(colour if x == w // 2 else tint(colour, 0.6), (255, 255, 255), fade * 0.8)
    return f


def tab_background_dwm():
    f = canvas(40, 60)
    for y in range(60):
        for x in range(40):
            f[y][x] = blend((150, 180, 220), (214, 228, 246), y / 59)
    return f


def quick_access_area(glass):
    """The rounded band behind the quick-access commands in the caption."""
    edge, top, bottom = ((120, 150, 200), (220, 232, 248), (190, 210, 238)) if not glass else \
        ((90, 110, 150), (200, 214, 236), (160, 180, 214))
    f = gradient_face(40, 26, edge, top, bottom)
    for y in (0, 1, 24, 25):
        for x in (0, 1, 38, 39):
            f[y][x] = MAGENTA
    return f


def glyph_button(w, h, frames, glyph):
    rows = []
    states = RIBBON_BUTTON_STATES[:frames - 1] + [RIBBON_BUTTON_STATES[4]] if frames == 5 else \
        RIBBON_BUTTON_STATES[:frames]
    for i, (border, top, bottom) in enumerate(states):
        f = gradient_face(w, h, border, top, bottom)
        ink = (150, 155, 165) if frames == 5 and i == 4 else (30, 50, 90)
        glyph(f, ink)
        rows += f
    return rows


def customize_glyph(f, ink):
    cx, cy = len(f[0]) // 2, len(f) // 2
    for x in range(cx - 2, cx + 3):
        f[cy - 3][x] = ink
    triangle(f, cx, cy + 1, "down", 3, ink)


def more_glyph(f, ink):
    cx, cy = len(f[0]) // 2, len(f) // 2
    for dy in range(-2, 3):
        d = 2 - abs(dy)
        f[cy + dy][cx - 3 + d] = ink
        f[cy + dy][cx + d] = ink


def option_glyph(f, ink):
    for i in range(5):
        f[4 + i][4 + i] = ink
    for i in range(3):
        f[8][6 + i] = ink
        f[6 + i][8] = ink


def scroll_button(left):
    rows = []
    for border, top, bottom in RIBBON_BUTTON_STATES[:3]:
        f = gradient_face(13, 60, border, top, bottom)
        rows += f
    return rows


def scroll_glyph(left):
    rows = []
    for ink in [(60, 80, 120), (30, 50, 90), (10, 20, 50)]:
        f = canvas(5, 9)
        triangle(f, 2, 4, "left" if left else "right", 3, ink)
        for y in range(9):  # a stem keeps the probe column inked
            if f[y][2] == MAGENTA and 2 <= y <= 6:
                f[y][2] = ink
        rows += f
    return rows


def system_menu():
    """The application menu: a light band, a white page with its border, a
    darker band for the bottom buttons."""
    f = canvas(32, 64, (214, 226, 244))
    for y in range(64):
        for x in range(32):
            if min(x, y, 31 - x, 63 - y) == 0:
                f[y][x] = (120, 140, 170)
            elif 17 <= y < 36 and 5 <= x < 27:
                f[y][x] = (255, 255, 255) if min(x - 5, y - 17, 26 - x, 35 - y) > 0 else (160, 175, 200)
            elif y >= 36:
                f[y][x] = blend((214, 226, 244), (180, 200, 230), (y - 36) / 27)
    return f


def orb(size):
    """The round system button: a glossy disc, blue when idle, warm when hot
    and deep orange when pressed."""
    faces = [((50, 80, 150), (150, 190, 240)), ((190, 110, 30), (255, 210, 120)), ((150, 70, 10), (240, 150, 60))]
    rows = []
    r = size / 2.0 - 0.5
    for rim, inner in faces:
        f = canvas(size, size)
        for y in range(size):
            for x in range(size):
                d = ((x - r) ** 2 + (y - r) ** 2) ** 0.5
                if d <= r:
                    c = blend(inner, rim, d / r)
                    if y < size / 2:
                        c = blend(c, (255, 255, 255), 0.45 * (1 - y / (size / 2)))
                    f[y][x] = rim if d > r - 1 else c
        rows += f
    return rows


def file_button(frames):
    """The file tab: 3 frames (normal, hot, pressed) or 7 (normal, hot,
    popped, popped and hot, keyboard, disabled, a spare)."""
    faces = [((30, 70, 150), (90, 140, 220), (40, 90, 180)), ((40, 90, 170), (130, 180, 250), (60, 120, 210)),
             ((20, 50, 120), (60, 100, 180), (30, 70, 150)), ((25, 60, 135), (80, 120, 200), (35, 80, 165)),
             ((50, 100, 180), (150, 200, 255), (90, 150, 230)), ((120, 130, 150), (190, 196, 210), (160, 170, 190)),
             ((35, 80, 160), (110, 160, 235), (50, 105, 195))]
    rows = []
    for border, top, bottom in faces[:frames] if frames == 7 else [faces[0], faces[1], faces[2]]:
        rows += gradient_face(56, 23, border, top, bottom)
    return rows


def icon_separator():
    f = canvas(2, 16)
    for y in range(16):
        f[y][0], f[y][1] = (110, 130, 160), (250, 252, 255)
    return f


def group_separator():
    f = canvas(3, 60)
    for y in range(60):
        fade = abs(y - 30) / 30.0
        f[y][0] = blend((250, 252, 255), (220, 230, 244), fade)
        f[y][1] = blend((150, 170, 200), (220, 230, 244), fade)
        f[y][2] = blend((250, 252, 255), (220, 230, 244), fade)
    return f


def popup_strip(colour):
    """A narrow popup background: coloured edges around a light tint."""
    return [[colour if x in (0, 5) else tint(colour, 0.85 - 0.2 * y / 31) for x in range(6)] for y in range(32)]


def group_button_icon():
    f = gradient_face(20, 20, (150, 170, 200), (255, 255, 255), (220, 230, 244))
    return f


def draw_ribbon_pictures(theme):
    for name, colour in CONTEXT_COLOURS.items():
        write_png(os.path.join(theme, "ContextTab%sHeader.png" % name), context_header(colour))
        write_png(os.path.join(theme, "ContextTab%sBackground.png" % name), context_background(colour))
        write_png(os.path.join(theme, "ContextTab%sClient.png" % name), context_client(colour))
        if name == "Orange":
            write_png(os.path.join(theme, "ContextTabFaceOrange.png"), context_tab(colour, 5, 24))
        elif name != "Cyan":
            write_png(os.path.join(theme, "ContextTabFace%s.png" % name), context_tab(colour, 3, 23))
    green = CONTEXT_COLOURS["Green"]
    write_png(os.path.join(theme, "ContextTabGreenGroupClient.png"), group_client(green))
    write_png(os.path.join(theme, "ContextTabGreenGroupPopupBackground.png"), popup_strip(green))
    neutral = (150, 160, 180)
    write_png(os.path.join(theme, "ContextTabGroupClient.png"), group_client(neutral))
    write_png(os.path.join(theme, "ContextTabGroupCaption.png"), group_caption(neutral))
    write_png(os.path.join(theme, "ContextTabSeparator.png"), vertical_line(22, (150, 110, 60)))
    write_png(os.path.join(theme, "RibbonSeparatorTab.png"), vertical_line(22, (120, 140, 170)))
    write_png(os.path.join(theme, "RibbonDwmTabBackground.png"), tab_background_dwm())
    write_png(os.path.join(theme, "RibbonQuickAccessFrame.png"),
              gradient_face(16, 26, (140, 165, 200), (228, 236, 248), (200, 216, 238), False))
    write_png(os.path.join(theme, "RibbonQuickAccessArea.png"), quick_access_area(False))
    write_png(os.path.join(theme, "RibbonQuickAccessGlassArea.png"), quick_access_area(True))
    write_png(os.path.join(theme, "RibbonQuickAccessButton.png"), glyph_button(13, 22, 5, customize_glyph))
    write_png(os.path.join(theme, "RibbonQuickAccessMore.png"), glyph_button(13, 22, 4, more_glyph))
    write_png(os.path.join(theme, "RibbonOptionButton.png"), glyph_button(15, 14, 4, option_glyph))
    for side, left in (("Left", True), ("Right", False)):
        write_png(os.path.join(theme, "RibbonScrollButton%s.png" % side), scroll_button(left))
        write_png(os.path.join(theme, "RibbonScrollGlyph%s.png" % side), scroll_glyph(left))
    write_png(os.path.join(theme, "RibbonApplicationMenuButton.png"), state_faces(22, 22, RIBBON_BUTTON_STATES[:2]))
    write_png(os.path.join(theme, "RibbonSystemMenu.png"), system_menu())
    write_png(os.path.join(theme, "FrameSystemButton.png"), orb(40))
    write_png(os.path.join(theme, "FrameSystemButton52.png"), orb(52))
    write_png(os.path.join(theme, "FileButton.png"), file_button(3))
    write_png(os.path.join(theme, "FileButton7.png"), file_button(7))
    write_png(os.path.join(theme, "SystemIconSeparator.png"), icon_separator())
    ribbon = (110, 140, 190)
    write_png(os.path.join(theme, "RibbonGroupClient.png"), group_client(ribbon))
    write_png(os.path.join(theme, "RibbonGroupCaption.png"), group_caption(ribbon))
    write_png(os.path.join(theme, "RibbonGroupDivider.png"), group_separator())
    write_png(os.path.join(theme, "RibbonGroupPopupBackground.png"),
              framed(32, 32, (140, 160, 195), (232, 240, 250), round_top=False))
    write_png(os.path.join(theme, "RibbonGroupQuickAccess.png"), state_faces(22, 22, RIBBON_BUTTON_STATES[:3]))
    write_png(os.path.join(theme, "RibbonGroupButton.png"), state_faces(42, 66, RIBBON_BUTTON_STATES[:3]))
    write_png(os.path.join(theme, "RibbonGroupIconFrame.png"), group_button_icon())


# ---------------------------------------------------------------------------
# command-bar pictures of the ribbon look: popup and tool-bar faces, button
# states (plain, split and grouped buttons), menu items and their marks, the
# status bar's parts and switches, combo and spin buttons. Button states are
# glossy faces; each state of a picture has its own colours (PROBES).
BUTTON_STATES = {
    "normal": ((160, 178, 204), (236, 242, 250), (214, 226, 242)),
    "hot": ((196, 160, 80), (255, 240, 190), (255, 214, 120)),
    "pressed": ((160, 120, 60), (251, 210, 140), (248, 180, 90)),
    "checked": ((180, 140, 70), (255, 224, 160), (254, 200, 120)),
    "checkedhot": ((150, 110, 50), (254, 200, 130), (250, 170, 80)),
    "disabled": ((190, 196, 204), (240, 242, 245), (232, 234, 238)),
    "other": ((200, 180, 120), (255, 248, 224), (255, 236, 190)),
    "open": ((140, 110, 60), (248, 196, 120), (240, 160, 70)),
    "disabledhot": ((176, 170, 150), (246, 242, 228), (236, 230, 212)),
}


def button_strip(w, h, states, round_corners=True):
    rows = []
    for state in states:
        border, top, bottom = BUTTON_STATES[state]
        rows += gradient_face(w, h, border, top, bottom, round_corners)
    return rows


def popup_bar_frame(more):
    """A popup's background: a grey-blue border around a white page; the
    popup that shows more items is a shade bluer."""
    inside = (236, 242, 250) if more else (250, 250, 250)
    f = framed(16, 16, (134, 134, 134), inside, round_top=False)
    for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
        f[y][x] = MAGENTA
    for i in range(1, 15):
        f[1][i] = f[i][1] = (255, 255, 255)
    return f


def toolbar_face(vertical):
    """A docked tool bar: a light-to-mid blue band across the bar with
    rounded ends."""
    w, h = (26, 16) if vertical else (16, 26)
    light, dark, border = (227, 239, 255), (173, 209, 255), (111, 157, 217)
    f = canvas(w, h)
    for y in range(h):
        for x in range(w):
            if min(x, y, w - 1 - x, h - 1 - y) == 0:
                f[y][x] = border
            else:
                f[y][x] = blend(light, dark, (x / (w - 1)) if vertical else (y / (h - 1)))
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        f[y][x] = MAGENTA
    return f


def menu_checked_item():
    return button_strip(22, 22, ["checked", "disabled"], round_corners=False)


def menu_selected_item(size, disabled):
    return gradient_face(size, size, *BUTTON_STATES["disabledhot" if disabled else "hot"])


def menu_popup_glyph():
    rows = []
    for ink in ((0, 0, 0), (141, 141, 141)):
        f = canvas(5, 9)
        for y in range(9):
            for x in range(5 - abs(4 - y)):
                if x < 5:
                    f[y][x] = ink
        rows += f
    return rows


def menu_checked_item_mark():
    """A check mark (enabled, disabled) and a radio dot (enabled, disabled)
    on a light square."""
    rows = []
    for kind, ink, back in (("check", (33, 33, 33), (255, 230, 160)), ("check", (150, 150, 150), (236, 236, 236)),
                            ("radio", (20, 40, 90), (255, 224, 150)), ("radio", (160, 164, 170), (230, 230, 230))):
        f = canvas(16, 16)
        for y in range(1, 15):
            for x in range(1, 15):
                f[y][x] = back
        if kind == "check":
            for x, y in ((4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)):
                for d in range(3):
                    f[y - d][x] = ink
        else:
            for y in range(16):
                for x in range(16):
                    if ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5 <= 3.2:
                        f[y][x] = ink
        rows += f
    return rows


def resize_gripper_face():
    return [[blend((250, 250, 250), (221, 231, 238), y / 7)] * 16 for y in range(8)]


def resize_gripper_dots(w, h, triangle_shape):
    """Raised 2 x 2 dots: a row (height gripper) or a corner triangle."""
    f = canvas(w, h)
    for y in range(0, h - 1, 3):
        for x in range(0, w - 1, 3):
            if triangle_shape and x + y < w - 2:
                continue
            f[y + 1][x + 1] = (255, 255, 255)
            f[y][x] = (115, 132, 156)
    return f


def dropdown_glyph():
    rows = []
    for ink in ((0, 0, 0), (21, 66, 139), (80, 80, 80), (141, 141, 141)):
        f = canvas(5, 4)
        for y in range(3):
            for x in range(y, 5 - y):
                f[y][x] = ink
        rows += f
    return rows


def status_devider():
    cols = [(172, 193, 222), (255, 255, 255), (100, 128, 170), (150, 175, 210)]
    return [list(cols) for _ in range(23)]


def status_separator():
    return [[(150, 175, 210), (255, 255, 255)] for _ in range(20)]


def status_gripper():
    """Six raised dots in a triangle at the bottom-right corner."""
    f = canvas(12, 12)
    for row in range(3):
        for i in range(row + 1):
            x, y = 9 - 4 * i, 9 - 4 * (2 - row)
            f[y + 1][x + 1] = f[y + 2][x + 2] = (255, 255, 255)
            f[y][x] = f[y][x + 1] = f[y + 1][x] = (86, 125, 176)
    return f


def status_switches():
    """Six states (normal, checked, pressed, hot, hot and checked, disabled),
    each four 19-pixel parts: first, middle, last and a lone switch."""
    rows = []
    for state in ("normal", "checked", "pressed", "hot", "checkedhot", "disabled"):
        border, top, bottom = BUTTON_STATES[state]
        frame = [[None] * 76 for _ in range(18)]
        for part in range(4):  # each part a shade of its own
            shade = lambda c: blend(c, (255, 255, 255), 0.12 * part)
            face = gradient_face(19, 18, border, shade(top), shade(bottom), round_corners=False)
            left_round, right_round = part in (0, 3), part in (2, 3)
            for y in (0, 17):
                if left_round:
                    face[y][0] = MAGENTA
                if right_round:
                    face[y][18] = MAGENTA
            for y in range(18):
                for x in range(19):
                    frame[y][part * 19 + x] = face[y][x]
        rows += frame
    return rows


def spin_arrow_glyphs():
    inks = [(86, 102, 128), (30, 50, 90), (60, 60, 60), (176, 182, 192)]
    rows = []
    for direction in ("up", "down", "left", "right"):
        for ink in inks:
            f = canvas(5, 3)
            for y in range(3):
                for x in range(5):
                    if direction == "up" and abs(x - 2) <= y:
                        f[y][x] = ink
                    elif direction == "down" and abs(x - 2) <= 2 - y:
                        f[y][x] = ink
                    elif direction == "left" and 1 <= x <= 3 and abs(y - 1) <= x - 1:
                        f[y][x] = ink
                    elif direction == "right" and 1 <= x <= 3 and abs(y - 1) <= 3 - x:
                        f[y][x] = ink
            rows += f
    return rows


# Split buttons. Command part: hot over it, pressed, checked, checked and
# hot, disabled but active, the other part hot (or open). Drop-down part:
# hot over it (or pressed), the open state, checked, disabled but active,
# the other part hot.
SPLIT_STATES = ["hot", "pressed", "checked", "checkedhot", "disabledhot", "other"]
SPLIT_DROP_STATES = ["hot", "pressed", "open", "disabledhot", "other"]


def split_drop(w, h, states):
    """A drop-down part's faces, each with its arrow in the lower half."""
    rows = button_strip(w, h, states)
    for i in range(len(states)):
        triangle(rows, w // 2, i * h + h // 2 + 3, "down", 3, (40, 50, 70))
    return rows


# ---------------------------------------------------------------------------
# backstage and application-menu pictures: the backstage view's top edge,
# its menu column, the faces of its commands and tabs and the notch that
# joins the active tab to its page; the pins of the recent-file list.
def backstage_top_border():
    """The ribbon's lower edge over the view: a dark line over a light one."""
    return [[(110, 146, 196)] * 8, [(216, 228, 244)] * 8]


def backstage_menu_background():
    """The menu column: pale blue fading down, its right edge a light line
    beside a darker one."""
    f = canvas(16, 16)
    for y in range(16):
        for x in range(16):
            f[y][x] = blend((236, 242, 250), (214, 226, 242), y / 15)
        f[y][14] = (250, 252, 255)
        f[y][15] = (160, 184, 216)
    return f


BACKSTAGE_HOT = ((219, 206, 153), (255, 250, 220), (255, 224, 140))
BACKSTAGE_PRESSED = ((200, 150, 80), (252, 214, 160), (248, 176, 96))


def backstage_faces(w, h, faces):
    """Glossy faces (border, top, bottom), one frame each."""
    return [row for face in faces for row in gradient_face(w, h, *face)]


def backstage_menu_command():
    """A command's face: hot, pressed and a quiet third state."""
    return backstage_faces(32, 26, [BACKSTAGE_HOT, BACKSTAGE_PRESSED, ((170, 190, 218), (238, 243, 250), (218, 228, 242))])


def backstage_menu_page():
    """A tab's face: hot, active (the page's blue), active and hot, pressed."""
    return backstage_faces(32, 37, [BACKSTAGE_HOT, ((110, 146, 196), (190, 212, 240), (150, 182, 226)),
                                    ((90, 126, 180), (206, 224, 248), (136, 172, 222)), BACKSTAGE_PRESSED])


def backstage_menu_page_glyph():
    """The notch at the active tab's right edge: a white wedge pointing left
    into the tab, edged in the tab's border blue."""
    w, h = 9, 17
    f = canvas(w, h)
    mid = h // 2
    for y in range(h):
        reach = w - 1 - abs(y - mid)  # columns the wedge covers from the right
        for x in range(w - 1 - reach, w):
            f[y][x] = (255, 255, 255)
        f[y][w - 1 - reach] = (110, 146, 196)
    return f


def pin(upright):
    """A 16 x 16 push-pin: round head, a collar, a steel point. Upright (a
    pinned file) the point goes down; lying (not pinned) it points left."""
    f = canvas(16, 16)
    head, shade, collar, steel = (86, 150, 226), (40, 90, 170), (60, 110, 190), (120, 124, 132)
    for y in range(1, 7):
        for x in range(5, 11):
            f[y][x] = shade if y in (1, 6) or x in (5, 10) else head
    for x in range(3, 13):
        f[7][x], f[8][x] = collar, shade
    for y in range(9, 15):
        f[y][7] = steel
        if y < 13:
            f[y][8] = steel
    if upright:
        return f
    # A quarter turn: the head to the right, the point to the left.
    return [[f[15 - x][y] for x in range(16)] for y in range(16)]


def pins():
    """The two pins side by side: pinned (upright), then not pinned (lying)."""
    a, b = pin(True), pin(False)
    return [a[y] + b[y] for y in range(16)]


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

    write_png(os.path.join(theme, "WorkspaceTopLeft.png"), workspace_top_left())
    for kind, h in (("Up", 21), ("Down", 19), ("Popup", 24)):
        write_png(os.path.join(theme, "ControlGallery%s.png" % kind), gallery_button(h, kind.lower()))
    write_png(os.path.join(theme, "ControlGalleryScrollArrowGlyphs.png"), arrow_glyphs(False))
    write_png(os.path.join(theme, "ControlGalleryScrollDarkArrowGlyphs.png"), arrow_glyphs(True))
    for axis, vertical in (("Vertical", True), ("Horizontal", False)):
        for tone, dark in (("Light", False), ("Dark", True)):
            write_png(os.path.join(theme, "ControlGalleryScroll%s%s.png" % (axis, tone)), scroll_track(vertical, dark))
            write_png(os.path.join(theme, "ControlGalleryScrollArrows%s%s.png" % (axis, tone)), scroll_arrows(vertical, dark))
        write_png(os.path.join(theme, "ControlGalleryScrollThumb%s.png" % axis), scroll_thumb(vertical, False))
        write_png(os.path.join(theme, "ControlGalleryScrollDarkThumb%s.png" % axis), scroll_thumb(vertical, True))
        write_png(os.path.join(theme, "ControlGalleryScrollThumbGripper%s.png" % axis), thumb_gripper(vertical))
    write_png(os.path.join(theme, "SliderTrack.png"), slider_track())
    write_png(os.path.join(theme, "SliderTick.png"), slider_tick())
    write_png(os.path.join(theme, "SliderUp.png"), slider_button(False))
    write_png(os.path.join(theme, "SliderDown.png"), slider_button(True))
    write_png(os.path.join(theme, "SliderThumb.png"), slider_thumb())
    write_png(os.path.join(theme, "ProgressTrack.png"), progress_track())
    write_png(os.path.join(theme, "ProgressChunk.png"), progress_chunk())
    # ribbon pictures
    draw_ribbon_pictures(theme)
    # command-bar pictures of the ribbon look
    write_png(os.path.join(theme, "PopupBarFrame.png"), popup_bar_frame(False))
    write_png(os.path.join(theme, "MorePopupBarFrame.png"), popup_bar_frame(True))
    write_png(os.path.join(theme, "ToolbarFaceHorizontal.png"), toolbar_face(False))
    write_png(os.path.join(theme, "ToolbarFaceVertical.png"), toolbar_face(True))
    write_png(os.path.join(theme, "ToolbarButtons50.png"), button_strip(50, 50, ["hot", "pressed", "checked", "checkedhot"]))
    write_png(os.path.join(theme, "MenuCheckedItem.png"), menu_checked_item())
    for size in (22, 54):
        write_png(os.path.join(theme, "MenuSelectedItem%d.png" % size), menu_selected_item(size, False))
        write_png(os.path.join(theme, "MenuSelectedDisabledItem%d.png" % size), menu_selected_item(size, True))
    write_png(os.path.join(theme, "MenuSplitItem.png"), button_strip(40, 40, ["other", "hot", "pressed"]))
    write_png(os.path.join(theme, "MenuSplitDropDown.png"), button_strip(26, 40, ["other", "hot", "open"]))
    write_png(os.path.join(theme, "MenuPopupGlyph.png"), menu_popup_glyph())
    write_png(os.path.join(theme, "MenuItemCheckMark.png"), menu_checked_item_mark())
    write_png(os.path.join(theme, "PopupBarResizeGripperFace.png"), resize_gripper_face())
    write_png(os.path.join(theme, "PopupBarResizeGripperHeight.png"), resize_gripper_dots(12, 4, False))
    write_png(os.path.join(theme, "PopupBarResizeGripperWidth.png"), resize_gripper_dots(8, 8, True))
    write_png(os.path.join(theme, "ToolbarButtonDropDownGlyph.png"), dropdown_glyph())
    write_png(os.path.join(theme, "ToolbarExpandButtonHorizontal.png"), button_strip(12, 24, ["normal", "hot", "pressed"]))
    write_png(os.path.join(theme, "ToolbarExpandButtonVertical.png"), button_strip(24, 12, ["normal", "hot", "pressed"]))
    write_png(os.path.join(theme, "StatusBarDevider.png"), status_devider())
    write_png(os.path.join(theme, "StatusBarSeparator.png"), status_separator())
    write_png(os.path.join(theme, "StatusBarGripper.png"), status_gripper())
    write_png(os.path.join(theme, "StatusBarSwitches.png"), status_switches())
    write_png(os.path.join(theme, "ToolbarButtonsComboDropDown.png"),
              button_strip(14, 22, ["normal", "other", "hot", "open", "disabled"], round_corners=False))
    write_png(os.path.join(theme, "ToolbarButtonSpinArrowsVertical.png"),
              button_strip(17, 11, ["normal", "other", "hot", "pressed", "disabled"] * 2))
    write_png(os.path.join(theme, "ToolbarButtonSpinArrowGlyphs.png"), spin_arrow_glyphs())
    for size in (22, 50):
        write_png(os.path.join(theme, "ToolbarButtonsSplit%d.png" % size), button_strip(size, size, SPLIT_STATES))
    write_png(os.path.join(theme, "ToolbarButtonsSplitDropDown22.png"), split_drop(12, 22, SPLIT_DROP_STATES))
    write_png(os.path.join(theme, "ToolbarButtonsSplitDropDown50.png"), split_drop(50, 22, SPLIT_DROP_STATES))
    for kind in ("Left", "Center"):
        write_png(os.path.join(theme, "ToolbarButtonsGroupedSplit%s.png" % kind),
                  button_strip(22, 22, ["normal"] + SPLIT_STATES, round_corners=kind == "Left"))
    for kind in ("Right", "Center"):
        write_png(os.path.join(theme, "ToolbarButtonsGroupedSplitDropDown%s.png" % kind),
                  split_drop(12, 22, ["normal"] + SPLIT_DROP_STATES))
    for kind in ("Single", "Left", "Right", "Center"):
        write_png(os.path.join(theme, "ToolbarButtonsGrouped%s.png" % kind),
                  button_strip(22, 22, ["normal", "hot", "pressed", "checked", "checkedhot"],
                               round_corners=kind != "Center"))

    cursors = os.path.join(HERE, "cursors")
    write_cur(os.path.join(cursors, "drag-copy.cur"), cursor_grid((ARROW, 0, 0), (BOX_PLUS, 12, 18)), (0, 0))
    write_cur(os.path.join(cursors, "drag-move.cur"), cursor_grid((ARROW, 0, 0), (BOX, 12, 18)), (0, 0))
    grid, hotspot = no_drop()
    write_cur(os.path.join(cursors, "no-drop.cur"), grid, hotspot)
    write_cur(os.path.join(cursors, "split-horizontal.cur"), cursor_grid((SPLIT_H, 8, 10)), (15, 15))
    write_cur(os.path.join(cursors, "split-vertical.cur"), cursor_grid((transpose(SPLIT_H), 10, 8)), (15, 15))
    write_cur(os.path.join(cursors, "resize-width.cur"), cursor_grid((RESIZE_WIDTH, 7, 10)), (15, 15))
    write_cur(os.path.join(cursors, "hand.cur"), cursor_grid((HAND, 6, 0)), (11, 0))

    # backstage and application-menu pictures
    write_png(os.path.join(theme, "BackstageTopBorder.png"), backstage_top_border())
    write_png(os.path.join(theme, "BackstageMenuBackground.png"), backstage_menu_background())
    write_png(os.path.join(theme, "BackstageMenuCommand.png"), backstage_menu_command())
    write_png(os.path.join(theme, "BackstageMenuPage.png"), backstage_menu_page())
    write_png(os.path.join(theme, "BackstagePageNotch.png"), backstage_menu_page_glyph())
    write_png(os.path.join(HERE, "commandbars", "pins.png"), pins())


if __name__ == "__main__":
    main()
