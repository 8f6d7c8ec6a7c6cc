#!/usr/bin/python3
"""Draws the music application's packaged pictures and writes the resource
list "resource.xml" that names them, one picture per resource key.

Every picture is our own: plain shapes in the application's colours,
written as PNG with the standard library only. Run it from anywhere; it
writes into the folder it lives in (python3 music/res/make_resources.py).
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

ACCENT = (0x2B, 0x8C, 0xC4, 0xFF)
DARK = (0x20, 0x24, 0x2A, 0xE6)
LIGHT = (0xE8, 0xEC, 0xF0, 0xFF)
CLEAR = (0, 0, 0, 0)


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + \
        chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def solid(colour):
    return lambda x, y: colour


def ring(size, lit):
    """A ring of ten dots, dot `lit` the brightest: one frame of the loading animation."""
    centre = size / 2

    def pixel(x, y):
        for i in range(10):
            angle = 2 * math.pi * i / 10
            dx = x - (centre + 0.36 * size * math.sin(angle))
            dy = y - (centre - 0.36 * size * math.cos(angle))
            if dx * dx + dy * dy <= (size * 0.09) ** 2:
                fade = (i - lit) % 10
                return (ACCENT[0], ACCENT[1], ACCENT[2], 255 - fade * 22)
        return CLEAR
    return pixel


def tab_icon(shape, pressed):
    colour = ACCENT if pressed else LIGHT

    def pixel(x, y):
        cx, cy = x - 24, y - 24
        inside = {
            "star": abs(cx) + abs(cy) < 18 or (abs(cx) < 4 or abs(cy) < 4) and abs(cx) + abs(cy) < 22,
            "grid": (abs(cx) < 18 and abs(cy) < 18) and (cx % 12 < 9 and cy % 12 < 9),
            "note": (cx + 6) ** 2 + (cy - 10) ** 2 < 64 or (2 <= cx <= 5 and -16 <= cy <= 10),
            "person": cx * cx + (cy + 8) ** 2 < 64 or (abs(cx) < 14 and 4 < cy < 18),
        }[shape]
        return colour if inside else CLEAR
    return pixel


def no_image(x, y):
    border = x < 3 or y < 3 or x > 92 or y > 92
    cross = abs(x - y) < 2 or abs(x + y - 95) < 2
    return LIGHT if border or cross else DARK


def disc(size, colour):
    r = size / 2
    return lambda x, y: colour if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= r * r else CLEAR


def speaker(size, waves):
    """A loudspeaker with `waves` arcs beside it (0: crossed out, for mute)."""
    def pixel(x, y):
        cx, cy = x - size * 0.3, y - size / 2
        if -size * 0.15 <= cx <= 0 and abs(cy) <= size * 0.12 + (cx + size * 0.15) * 0.8:
            return LIGHT
        d = math.hypot(cx, cy)
        if waves and cx > 0 and abs(cy) < cx * 1.2 and any(abs(d - size * (0.2 + 0.12 * i)) < 1.5 for i in range(waves)):
            return LIGHT
        if not waves and size * 0.1 < cx < size * 0.5 and abs(abs(cy) - (cx - size * 0.3)) < 1.5:
            return LIGHT
        return CLEAR
    return pixel


# The progress and volume sliders' own pictures and the player's bands: sizes the layouts fit.
SLIDER_SIZES = {
    "RES_PLAYER_SLIDE_PROGRESS_BUTTON": (32, 32, disc(32, LIGHT)),
    "RES_PLAYER_PLAY_PANEL_BG": (480, 90, solid((0x10, 0x12, 0x16, 0xB0))),
    "RES_PLAYER_VOLUME_SLIDER_BG": (84, 290, solid((0x10, 0x12, 0x16, 0xC8))),
    "RES_PLAYER_VOLUME_NUM_BG": (60, 44, solid(DARK)),
    # the bands behind the top buttons, the track's texts and the bottom button row
    "RES_PLAYER_IMAGE_PLAY_CONTROL_BG": (480, 72, solid((0x10, 0x12, 0x16, 0xE0))),
    "RES_PLAYER_IMAGE_LABEL_BG_2": (480, 118, solid((0x20, 0x24, 0x2A, 0xF0))),
    "RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG": (480, 80, solid((0x20, 0x24, 0x2A, 0xFF))),
    "RES_PLAYER_VOLUME_DOWN": (40, 40, speaker(40, 1)),
    "RES_PLAYER_VOLUME_UP": (40, 40, speaker(40, 3)),
    "RES_PLAYER_VOLUME_NOSOUND": (40, 40, speaker(40, 0)),
}


DIM = (0x9A, 0xA0, 0xA8, 0xFF)   # a mode that is off
# The action icons of the white list rows (basket, add to a play list, artist and album
# information, a search result's kind): dark enough to stand out; a disabled one is faint.
ROW_ICON = (0x3A, 0x46, 0x56, 0xFF)
ROW_ICON_DISABLED = (0xB4, 0xB9, 0xC0, 0xFF)


def row_icon(shape, pressed, width, height):
    """A tab-style glyph scaled onto a row button of that size, in the row icons' colour
    (the accent colour pressed)."""
    def pixel(x, y):
        inside = tab_icon(shape, False)(x * 48 // width, y * 48 // height) != CLEAR
        return (ACCENT if pressed else ROW_ICON) if inside else CLEAR
    return pixel


def player_glyph(shape, width, height, colour):
    """A player button's glyph in the colour on a clear ground, drawn in an
    80-unit square around the button's centre: play, pause, prev, next,
    playlist, info, shuffle, repeat, repeat_one, volume."""
    scale = min(width, height) / 80.0

    def triangle(u, v, left, right, half):
        # pointing right when left < right, left otherwise
        low, high = min(left, right), max(left, right)
        return low <= u <= high and abs(v) <= half * (right - u) / (right - left)

    def inside(u, v):
        ring_rect = (abs(u) <= 18 and abs(v) <= 12) and not (abs(u) <= 13 and abs(v) <= 7)
        return {
            "play": triangle(u, v, -11, 17, 17),
            "pause": (-14 <= u <= -5 or 5 <= u <= 14) and abs(v) <= 16,
            "next": triangle(u, v, -16, 8, 14) or (9 <= u <= 14 and abs(v) <= 14),
            "prev": triangle(u, v, 16, -8, 14) or (-14 <= u <= -9 and abs(v) <= 14),
            "playlist": any(abs(v - k) <= 2.5 for k in (-12, 0, 12)) and
            (-10 <= u <= 20 or -20 <= u <= -15),
            "info": abs(math.hypot(u, v) - 18) <= 2.5 or math.hypot(u, v + 8) <= 3 or
            (abs(u) <= 2.5 and -2 <= v <= 10),
            "shuffle": abs(u) <= 15 and (abs(v - u * 0.6) <= 2.5 or abs(v + u * 0.6) <= 2.5) or
            triangle(u, v - 9, 14, 22, 6) or triangle(u, v + 9, 14, 22, 6),
            "repeat": ring_rect and not (2 <= u <= 8 and v < -7) or triangle(u, v + 12, 2, 10, 6),
            "repeat_one": ring_rect and not (2 <= u <= 8 and v < -7) or triangle(u, v + 12, 2, 10, 6) or
            (abs(u) <= 1.5 and abs(v) <= 5),
            "volume": (-16 <= u <= -8 and abs(v) <= 6) or triangle(u, v, 4, -8, 14) and u <= 4 or
            (u > 6 and abs(v) < u and any(abs(math.hypot(u, v) - r) <= 1.8 for r in (11, 18))),
        }[shape]

    def pixel(x, y):
        u, v = (x + 0.5 - width / 2) / scale, (y + 0.5 - height / 2) / scale
        return colour if inside(u, v) else CLEAR
    return pixel


# Each transport and mode button: its glyph, and the colour of its normal picture.
PLAYER_GLYPHS = {
    "PLAY": ("play", LIGHT), "PAUSE": ("pause", LIGHT), "NEXT": ("next", LIGHT), "PREV": ("prev", LIGHT),
    "PLAYLIST_SMALL": ("playlist", LIGHT), "INFO": ("info", LIGHT), "SHUFFLE_ON": ("shuffle", LIGHT),
    "SHUFFLE_OFF": ("shuffle", DIM), "SHUFFLE": ("shuffle", LIGHT), "REPEAT_ALL": ("repeat", LIGHT),
    "REPEAT_ONE": ("repeat_one", LIGHT), "REPEAT_NONE": ("repeat", DIM),
}
# The top bar's buttons are 80 x 72, the bottom row's 80 x 80.
TOP_BAR_BUTTONS = ("INFO", "SHUFFLE", "REPEAT")


def player_button(key):
    """The size and pixels of a player button picture (RES_PLAYER_IMAGE_<NAME>_BUTTON_<STATE>
    or RES_PLAYER_VOLUME_BUTTON_<STATE>); None for other keys."""
    if key.startswith("RES_PLAYER_VOLUME_BUTTON_"):
        name, state = "VOLUME", key.rsplit("_", 1)[1]
        shape, colour = "volume", LIGHT
    elif key.startswith("RES_PLAYER_IMAGE_") and "_BUTTON_" in key:
        name, state = key[len("RES_PLAYER_IMAGE_"):].split("_BUTTON_")
        if name not in PLAYER_GLYPHS:
            return None
        shape, colour = PLAYER_GLYPHS[name]
    else:
        return None
    if state == "PRESS":
        colour = ACCENT
    elif state == "DIM":
        colour = DIM
    height = 72 if name.split("_")[0] in TOP_BAR_BUTTONS else 80
    return 80, height, player_glyph(shape, 80, height, colour)


PLAYER_KEYS = [
    "RES_PLAYER_PLAY_PANEL_BG", "RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT", "RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ",
    "RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT", "RES_PLAYER_PLAY_PANEL_BAR_LEFT", "RES_PLAYER_PLAY_PANEL_BAR_HORZ",
    "RES_PLAYER_PLAY_PANEL_BAR_RIGHT", "RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT",
    "RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ", "RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT",
    "RES_PLAYER_SLIDE_PROGRESS_BUTTON", "RES_PLAYER_IMAGE_PLAY_CONTROL_BG", "RES_PLAYER_IMAGE_LABEL_BG_2",
    "RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG", "RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS", "RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL", "RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL", "RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS", "RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS", "RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS", "RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS", "RES_PLAYER_VOLUME_BUTTON_NORMAL", "RES_PLAYER_VOLUME_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL", "RES_PLAYER_IMAGE_INFO_BUTTON_PRESS", "RES_PLAYER_IMAGE_INFO_BUTTON_DIM",
    "RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL", "RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS", "RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_PREV_BUTTON_PRESS", "RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS", "RES_PLAYER_VOLUME_SLIDER_BG",
    "RES_PLAYER_VOLUME_SLIDER_BAR_BG_TOP", "RES_PLAYER_VOLUME_SLIDER_BAR_BG_VERT",
    "RES_PLAYER_VOLUME_SLIDER_BAR_BG_BOTTOM", "RES_PLAYER_VOLUME_SLIDER_BAR_TOP", "RES_PLAYER_VOLUME_SLIDER_BAR_VERT",
    "RES_PLAYER_VOLUME_SLIDER_BAR_BOTTOM", "RES_PLAYER_VOLUME_NUM_BG", "RES_PLAYER_VOLUME_DOWN",
    "RES_PLAYER_VOLUME_UP", "RES_PLAYER_VOLUME_NOSOUND",
]


def main():
    images = []   # (key, relative path)

    def add(key, rel, w, h, pixel):
        png(os.path.join(HERE, rel), w, h, pixel)
        images.append((key, "/Res/" + rel))

    for name in ["LEFT_TOP", "TOP", "RIGHT_TOP", "LEFT", "CENTER", "RIGHT", "LEFT_BOTTOM", "BOTTOM", "RIGHT_BOTTOM"]:
        add("RES_NOTI_PANEL_" + name, "Common/noti_panel_%s.png" % name.lower(), 16, 16, solid(DARK))
    for key, shape in [("FEATURED", "star"), ("CATEGORIES", "grid"), ("MY_MUSIC", "note"), ("MY_PAGE", "person")]:
        add("RES_COMMON_IMAGE_TAB_%s_NORMAL" % key, "Common/tab_%s_normal.png" % key.lower(), 48, 48,
            tab_icon(shape, False))
        add("RES_COMMON_IMAGE_TAB_%s_PRESS" % key, "Common/tab_%s_press.png" % key.lower(), 48, 48,
            tab_icon(shape, True))
    for i in range(10):
        add("RES_COMMON_IMAGE_PROCESSING_52_%d" % i, "Common/00_processing_ani_52x52_%02d.png" % i, 52, 52,
            ring(52, i))
    add("RES_COMMON_IMAGE_NO_IMAGE", "Common/no_image.png", 96, 96, no_image)
    add("RES_COMMON_IMAGE_LOADING_SMALL", "Common/loading_small.png", 96, 96, solid(DARK))
    # the select-all row and the count bar of the multi-select lists
    add("RES_COMMON_IMAGE_SELECT_ALL_BG", "Common/select_all_bg.png", 480, 100,
        lambda x, y: ACCENT if y >= 97 else (0x2A, 0x2F, 0x38, 0xFF))
    add("RES_COMMON_IMAGE_SELECT_POPUP_BG", "Common/select_popup_bg.png", 480, 38, solid(DARK))
    add("RES_COMMON_IMAGE_TITLE_BG", "Common/title_bg.png", 480, 32, solid((0x16, 0x2A, 0x40, 0xFF)))
    # the search screen's category segments, kind icons and panel background
    for side in ["LEFT", "MID", "RIGHT"]:
        for state, colour in [("NORMAL", DARK), ("PRESS", LIGHT), ("SELECT", ACCENT)]:
            add("RES_COMMON_IMAGE_BUTTON_SEARCH_%s_%s" % (state, side),
                "Common/search_%s_%s.png" % (state.lower(), side.lower()), 154, 60,
                lambda x, y, colour=colour: LIGHT if y in (0, 59) else colour)
    for kind, shape in [("ALBUM", "grid"), ("ARTIST", "person"), ("TRACK", "note")]:
        add("RES_COMMON_IMAGE_HUB_SEARCH_" + kind, "Common/hub_search_%s.png" % kind.lower(), 52, 52,
            row_icon(shape, False, 52, 52))
    add("RES_COMMON_IMAGE_TITLE_SEGMENT_BG", "Common/title_segment_bg.png", 480, 72, solid((0x16, 0x2A, 0x40, 0xFF)))
    add("RES_MYPAGE_NOCARD_ICON", "Common/nocard_icon.png", 120, 120,
        lambda x, y: tab_icon("grid", False)(x * 48 // 120, y * 48 // 120))
    # a card row's icon: a card with its stripe
    add("RES_MYPAGE_CARD_ICON", "Common/card_icon.png", 52, 52,
        lambda x, y: (0x20, 0x24, 0x2A, 0xFF) if 14 <= y <= 19 and 4 <= x <= 47 else
        ACCENT if 8 <= y <= 43 and 4 <= x <= 47 else CLEAR)
    add("RES_COMMON_IMAGE_LOADING_MIDDLE", "Common/loading_middle.png", 130, 116, solid(DARK))
    add("RES_COMMON_IMAGE_NO_ITEMS_MUSIC", "Common/no_items_music.png", 120, 120,
        lambda x, y: tab_icon("note", False)(x * 48 // 120, y * 48 // 120))
    add("RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "Common/button_player.png", 48, 48, tab_icon("note", True))
    add("RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL", "Common/button_basket.png", 48, 48, tab_icon("grid", True))
    # the basket button of a track row; the key's spelling is the one the screens ask for
    for state, pressed in [("NORAML", False), ("PRESSED", True)]:
        add("RES_COMMON_IMAGE_ALBUM_WISHLIST_" + state, "Common/wishlist_%s.png" % state.lower(), 60, 53,
            row_icon("grid", pressed, 60, 53))
    add("RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED", "Common/wishlist_disabled.png", 60, 53,
        lambda x, y: ROW_ICON_DISABLED if tab_icon("grid", False)(x * 48 // 60, y * 48 // 53) != CLEAR
        else CLEAR)
    for key, shape in [("RECENT_TRACKS", "star"), ("ALL_TRACKS", "grid"), ("ALBUM_TRACKS", "note"),
                       ("MY_DEVICE_TRACKS", "person")]:
        add("RES_COMMON_IMAGE_MY_MUSIC_" + key, "Common/my_music_%s.png" % key.lower(), 96, 96,
            lambda x, y, shape=shape: tab_icon(shape, False)(x // 2, y // 2) if tab_icon(shape, False)(x // 2, y // 2)
            != CLEAR else DARK)
    for state, colour in [("NORMAL", ACCENT), ("PRESS", LIGHT)]:
        add("RES_COMMON_IMAGE_PLAY_BUTTON_" + state, "Common/play_button_%s.png" % state.lower(), 56, 56,
            lambda x, y, colour=colour: colour if 16 <= x <= 44 and abs(y - 28) <= (x - 16) * 0.5 + 0 and
            abs(y - 28) <= (44 - x) + 0 or False else CLEAR)
    # the basket screens: pause buttons beside the play ones, the small album-row buttons,
    # the information buttons of the album header and the group title band
    for state, colour in [("NORMAL", ACCENT), ("PRESS", LIGHT)]:
        add("RES_COMMON_IMAGE_PAUSE_BUTTON_" + state, "Common/pause_button_%s.png" % state.lower(), 56, 56,
            lambda x, y, colour=colour: colour if (16 <= x <= 24 or 32 <= x <= 40) and 14 <= y <= 42 else CLEAR)
    add("RES_COMMON_IMAGE_ALBUM_PLAY", "Common/album_play.png", 29, 29,
        lambda x, y: ACCENT if 8 <= x <= 22 and abs(y - 14) <= (x - 8) * 0.5 else CLEAR)
    add("RES_COMMON_IMAGE_ALBUM_PAUSE", "Common/album_pause.png", 29, 29,
        lambda x, y: ACCENT if (8 <= x <= 12 or 17 <= x <= 21) and 6 <= y <= 22 else CLEAR)
    for kind, shape in [("ALBUM", "grid"), ("ARTIST", "person")]:
        for state, pressed in [("NORMAL", False), ("PRESSED", True)]:
            add("RES_COMMON_IMAGE_%s_INFO_%s" % (kind, state), "Common/%s_info_%s.png" % (kind.lower(), state.lower()),
                60, 53, row_icon(shape, pressed, 60, 53))
    add("RES_COMMON_IMAGE_GROUPTITLE_BG", "Common/grouptitle_bg.png", 480, 38,
        lambda x, y: ACCENT if y >= 36 else (0x16, 0x2A, 0x40, 0xFF))
    add("RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS", "Common/button_player_press.png", 48, 48, tab_icon("note", False))
    # the featured tab's panels: title icons, placeholders, the separator, the arrow, the
    # chart band, the small loading animation and the pressed basket button
    for key, shape in [("ALBUM_ICON", "grid"), ("MUSIC_ICON", "note"), ("NEW_ICON", "star")]:
        add("RES_COMMON_IMAGE_" + key, "Common/%s.png" % key.lower(), 32, 32,
            lambda x, y, shape=shape: tab_icon(shape, False)(x * 48 // 32, y * 48 // 32))
    add("RES_COMMON_IMAGE_LOADING_BIG", "Common/loading_big.png", 138, 138, solid(DARK))
    add("RES_COMMON_IMAGE_LOADING_X_SMALL", "Common/loading_x_small.png", 80, 80, solid(DARK))
    add("RES_COMMON_IMAGE_FEATURED_FORM_LINE", "Common/featured_form_line.png", 480, 1, solid(LIGHT))
    add("RES_COMMON_IMAGE_ARROW_ICON", "Common/arrow_icon.png", 20, 32,
        lambda x, y: LIGHT if 4 <= x <= 14 and abs(y - 16) <= (x - 4) * 1.2 and abs(y - 16) <= 14 - x + 6 else CLEAR)
    add("RES_COMMON_IMAGE_TOP_ALBUM_TITLE_BG", "Common/top_album_title_bg.png", 480, 234,
        lambda x, y: (0x16, 0x2A, 0x40, 0xFF) if y < 32 else (0x20, 0x24, 0x2A, 0xFF))
    for i in range(10):
        add("RES_COMMON_IMAGE_PROCESSING_%d" % i, "Common/processing_32_%02d.png" % i, 32, 32, ring(32, i))
    add("RES_COMMON_IMAGE_GO_TO_BASKET_PRESS", "Common/button_basket_press.png", 48, 48, tab_icon("grid", False))
    # the album page's button that adds every track to a play list: a plus
    for state, colour in [("NORMAL", ROW_ICON), ("PRESSED", ACCENT)]:
        add("RES_COMMON_IMAGE_ALBUM_ADD_ALL_" + state, "Common/album_add_all_%s.png" % state.lower(), 60, 53,
            lambda x, y, colour=colour: colour if (abs(x - 30) <= 3 and 12 <= y <= 40) or
            (abs(y - 26) <= 3 and 16 <= x <= 44) else CLEAR)
    # the genres' pictures: a disc of its own hue on the dark square
    genres = ["POP", "ROCK", "ALTERNATIVE_INDIE", "ELECTRONICA", "DANCE", "JAZZ", "RAP_HIPHOP", "COMEDY", "BLUES",
              "RNB_SOUL", "METALHARDROCK", "WORLD", "FOLK", "REGGAE", "SOUNDTRACK", "COMPILATION", "NEWAGE",
              "CLASSICAL", "UNKNOWN"]
    for i, name in enumerate(genres):
        angle = 2 * math.pi * i / len(genres)
        hue = (int(127 + 120 * math.cos(angle)), int(127 + 120 * math.cos(angle - 2.1)),
               int(127 + 120 * math.cos(angle + 2.1)), 0xFF)
        add("RES_CATEGORIES_IMAGE_GENRE_" + name, "Common/genre_%s.png" % name.lower(), 96, 96,
            lambda x, y, hue=hue: hue if (x - 47.5) ** 2 + (y - 47.5) ** 2 < 40 ** 2 else DARK)
    # the my-page entries' icons (48 pixels drawn on 52), dimmed while nobody is signed in
    for key, shape in [("WISH", "grid"), ("PURCHASE", "note"), ("PAYMENT", "star"), ("HELP", "person")]:
        add("RES_COMMON_IMAGE_" + key, "Common/my_page_%s.png" % key.lower(), 52, 52,
            lambda x, y, f=tab_icon(shape, True): f(min(x, 47), min(y, 47)))
        if key in ("PURCHASE", "PAYMENT"):
            add("RES_COMMON_IMAGE_%s_DIM" % key, "Common/my_page_%s_dim.png" % key.lower(), 52, 52,
                lambda x, y, f=tab_icon(shape, False): (f(min(x, 47), min(y, 47))[:3] + (0x60,))
                if f(min(x, 47), min(y, 47))[3] else CLEAR)
    # the sign-in's remember box and the tick laid over it
    add("RES_COMMON_IMAGE_CHECK_BOX", "Common/check_box.png", 52, 52,
        lambda x, y: LIGHT if x < 3 or y < 3 or x > 48 or y > 48 else DARK)
    add("RES_COMMON_IMAGE_CHECK_ON", "Common/check_on.png", 52, 52,
        lambda x, y: ACCENT if abs((x - 10) - (y - 22)) < 4 and 10 <= x < 24 or
        abs((x - 22) + (y - 36)) < 4 and 22 <= x <= 44 else CLEAR)
    # the purchased screens' download buttons: an arrow to start, a cross to leave the queue,
    # a square to stop, the error mark of a stopped download, all over one dark plate
    add("RES_CATEGORIES_IMAGE_ALBUM_WISHLIST_BG", "Common/download_bg.png", 60, 53,
        lambda x, y: (0x2A, 0x2F, 0x38, 0xFF) if 2 <= x <= 57 and 2 <= y <= 50 else CLEAR)
    for suffix, colour in [("", LIGHT), ("_PRESS", ACCENT)]:
        add("RES_COMMON_IMAGE_ICON_DOWNLOAD" + suffix, "Common/icon_download%s.png" % suffix.lower(), 60, 53,
            lambda x, y, colour=colour: colour if (abs(x - 30) <= 3 and 10 <= y <= 30) or
            (30 <= y <= 42 and abs(x - 30) <= 42 - y) or (46 <= y <= 48 and 14 <= x <= 46) else CLEAR)
        add("RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL" + suffix, "Common/icon_download_cancel%s.png" % suffix.lower(),
            60, 53, lambda x, y, colour=colour: colour if 14 <= x <= 46 and 10 <= y <= 42 and
            (abs((x - 14) - (y - 10)) <= 2 or abs((x - 14) + (y - 42)) <= 2) else CLEAR)
    for state, colour in [("NORMAL", LIGHT), ("PRESS", ACCENT)]:
        add("RES_MYPAGE_DOWNLOAD_STOP_" + state, "Common/download_stop_%s.png" % state.lower(), 60, 53,
            lambda x, y, colour=colour: colour if 18 <= x <= 42 and 14 <= y <= 38 else CLEAR)
    add("RES_COMMON_IMAGE_ICON_DOWNLOAD_ERROR", "Common/icon_download_error.png", 22, 22,
        lambda x, y: (0xD8, 0x3A, 0x3A, 0xFF) if (x - 10.5) ** 2 + (y - 10.5) ** 2 <= 110 else CLEAR)
    png(os.path.join(HERE, "Popup/00_check_bg.png"), 50, 50,
        lambda x, y: LIGHT if x < 3 or y < 3 or x > 46 or y > 46 else DARK)
    png(os.path.join(HERE, "Popup/00_check_select_icon_bg.png"), 50, 50,
        lambda x, y: ACCENT if abs((x - 8) - (y - 8)) < 4 and x < 25 or abs((x - 20) + (y - 40)) < 4 and x >= 22
        else CLEAR)

    player = []   # the player screen's pictures, in the "Player" group
    common = images
    images = player
    for key in PLAYER_KEYS:
        rel = "Player/%s.png" % key[len("RES_PLAYER_"):].lower()
        if key.startswith("RES_PLAYER_PLAY_PANEL_BAR_"):
            # the thin three-piece bars under a playing track: background, fetched part, progress
            colour = (0x55, 0x5A, 0x62, 0xFF) if "_BAR_BG_" in key else LIGHT if "BUFFERING" in key else ACCENT
            add(key, rel, 4 if key.endswith("_HORZ") else 6, 8, solid(colour))
            continue
        if key.startswith("RES_PLAYER_VOLUME_SLIDER_BAR_"):
            # the volume bar's vertical three-piece bars: background and level
            colour = (0x55, 0x5A, 0x62, 0xFF) if "_BAR_BG_" in key else ACCENT
            add(key, rel, 8, 4 if key.endswith("_VERT") else 6, solid(colour))
            continue
        if key in SLIDER_SIZES:
            width, height, pixel = SLIDER_SIZES[key]
            add(key, rel, width, height, pixel)
            continue
        button = player_button(key)
        if button:
            add(key, rel, *button)
            continue
        add(key, rel, 32, 32, solid(ACCENT if "PRESS" in key else DARK))

    lines = ["<Resource>", "\t<Common>", "\t\t<Image>"]
    lines += ["\t\t\t<%s>%s</%s>" % (key, path, key) for key, path in common]
    lines += ["\t\t</Image>", "\t</Common>", "\t<Player>", "\t\t<Image>"]
    lines += ["\t\t\t<%s>%s</%s>" % (key, path, key) for key, path in player]
    lines += ["\t\t</Image>", "\t</Player>", "</Resource>"]
    with open(os.path.join(HERE, "resource.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
