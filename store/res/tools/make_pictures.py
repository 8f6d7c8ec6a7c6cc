#!/usr/bin/env python3
"""Draws the store client's shipped pictures (store/res/*.png, *.jpg).

Every picture is our own, drawn here from plain shapes: the splash screens,
wait animations (a ring of dots, one lit per frame), rating stars, badges,
buttons and icons (the tab, search, list, comment, play, tick and fold
icons with a white sign of what they stand for). The files hold PNG data whatever their name ends in; the
platform's decoder reads the format from the content. Run it again after a
change: python3 store/res/tools/make_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


TEAL = (0, 128, 128, 255)
DEEP = (8, 40, 72, 255)
GOLD = (242, 184, 48, 255)
GREY = (190, 190, 190, 255)
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)


def splash(name, top, bottom, w=480, h=800):
    cx, cy = w // 2, h // 2 - 40
    if w < 300:
        cy = h // 2 + 20
    def pixel(x, y):
        base = mix(top, bottom, y / h)
        # a shopping bag: body and handle
        if abs(x - cx) < 70 and cy - 40 < y < cy + 90:
            return (250, 250, 250, 255)
        d = math.hypot(x - cx, y - (cy - 40))
        if 34 < d < 46 and y < cy - 40:
            return (250, 250, 250, 255)
        return base
    png(name, w, h, pixel)


def dots(name, size, lit):
    r = size / 2
    def pixel(x, y):
        for i in range(8):
            a = i * math.pi / 4
            px, py = r + math.cos(a) * r * 0.65, r + math.sin(a) * r * 0.65
            if math.hypot(x - px, y - py) < r * 0.16:
                return TEAL if i == lit % 8 else GREY
        return CLEAR
    png(name, size, size, pixel)


def star(name, size, fill, half=False):
    shape = Polygon(star_points(size / 2, size / 2, size * 0.48, size * 0.2))
    def pixel(x, y):
        if not shape.contains(x + 0.5, y + 0.5):
            return CLEAR
        if half:
            return GOLD if x < size / 2 else GREY
        return GOLD if fill else GREY
    png(name, size, size, pixel)


def star_points(cx, cy, outer, inner):
    return [(cx + math.cos(-math.pi / 2 + i * math.pi / 5) * (outer if i % 2 == 0 else inner),
             cy + math.sin(-math.pi / 2 + i * math.pi / 5) * (outer if i % 2 == 0 else inner)) for i in range(10)]


class Polygon:
    def __init__(self, points):
        self.points = points

    def contains(self, x, y):
        inside, pts = False, self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside


def box(name, w, h, colour, border=None, radius=6, glyph=None):
    """A rounded box; glyph(u, v) (u, v from 0 to 1 across it) marks the
    pixels of a white sign drawn on it."""
    def pixel(x, y):
        dx = max(radius - x, 0, x - (w - 1 - radius))
        dy = max(radius - y, 0, y - (h - 1 - radius))
        if dx * dx + dy * dy > radius * radius:
            return CLEAR
        if border and (x < 2 or y < 2 or x >= w - 2 or y >= h - 2):
            return border
        if glyph and glyph((x + 0.5) / w, (y + 0.5) / h):
            return WHITE
        return colour
    png(name, w, h, pixel)


def near(u, v, a, b, width):
    """Whether (u, v) lies within width of the segment from a to b."""
    (ax, ay), (bx, by) = a, b
    t = ((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
    t = max(0.0, min(1.0, t))
    return math.hypot(u - ax - t * (bx - ax), v - ay - t * (by - ay)) < width


STAR = Polygon(star_points(0.5, 0.52, 0.34, 0.14))
PENCIL_TIP = Polygon([(0.25, 0.75), (0.3, 0.58), (0.42, 0.7)])
PLAY = Polygon([(0.36, 0.26), (0.36, 0.74), (0.76, 0.5)])

# The signs of the icons: what each one stands for, in white.
GLYPHS = {
    "footer_icon_featured": STAR.contains,
    # three bars of a podium
    "footer_icon_top": lambda u, v: any(x0 <= u <= x0 + 0.17 and top <= v <= 0.78
                                        for x0, top in ((0.2, 0.42), (0.415, 0.24), (0.63, 0.52))),
    # four tiles
    "footer_icon_category": lambda u, v: all(0.22 <= c <= 0.78 and not 0.46 < c < 0.54 for c in (u, v)),
    # a person: head and shoulders
    "footer_icon_mypage": lambda u, v: math.hypot(u - 0.5, v - 0.34) < 0.14 or
    (v < 0.8 and ((u - 0.5) / 0.3) ** 2 + ((v - 0.82) / 0.3) ** 2 < 1),
    "search_button_icon": lambda u, v: 0.15 < math.hypot(u - 0.44, v - 0.44) < 0.23 or
    near(u, v, (0.6, 0.6), (0.78, 0.78), 0.06),
    "header_icon_list": lambda u, v: 0.22 <= u <= 0.78 and any(abs(v - row) < 0.05 for row in (0.3, 0.5, 0.7)),
    "header_icon_more": lambda u, v: any(math.hypot(u - c, v - 0.5) < 0.08 for c in (0.28, 0.5, 0.72)),
    # delete: a cross; modify: a pencil
    "comment_D": lambda u, v: near(u, v, (0.3, 0.3), (0.7, 0.7), 0.06) or near(u, v, (0.3, 0.7), (0.7, 0.3), 0.06),
    "comment_M": lambda u, v: near(u, v, (0.4, 0.6), (0.72, 0.28), 0.08) or PENCIL_TIP.contains(u, v),
    "play_icon": PLAY.contains,
    "contextmenu_check_icon": lambda u, v: near(u, v, (0.26, 0.52), (0.44, 0.7), 0.06) or
    near(u, v, (0.44, 0.7), (0.76, 0.32), 0.06),
    "tick_box_down": lambda u, v: near(u, v, (0.26, 0.52), (0.44, 0.7), 0.06) or
    near(u, v, (0.44, 0.7), (0.76, 0.32), 0.06),
    "fold": lambda u, v: near(u, v, (0.28, 0.62), (0.5, 0.4), 0.06) or near(u, v, (0.5, 0.4), (0.72, 0.62), 0.06),
    "expand": lambda u, v: near(u, v, (0.28, 0.4), (0.5, 0.62), 0.06) or near(u, v, (0.5, 0.62), (0.72, 0.4), 0.06),
}


def glyph_of(name):
    """The sign for a picture of that name (its pressed form too)."""
    stem = name.rsplit(".", 1)[0]
    return GLYPHS.get(stem) or GLYPHS.get(stem.replace("_press", ""))


def main():
    # The start-up splash is a logo that the form centres on its own colour.
    splash("splash.jpg", (0, 150, 136, 255), (0, 110, 110, 255), 200, 200)
    splash("splash_norwendapps.jpg", (30, 110, 200, 255), DEEP)
    for i in range(1, 4):
        splash("SelfUpdate_Splash_%d.jpg" % i, mix(TEAL, GOLD, i / 4), DEEP)
    for i in range(10):
        dots("animation_wait_%d.png" % i, 52, i)
        dots("animation_big_wait_%d.png" % i, 88, i)
    star("rating_on.png", 24, True)
    star("rating_off.png", 24, False)
    star("rating_half.png", 24, True, half=True)
    star("big_rating_on.png", 40, True)
    star("big_rating_off.png", 40, False)
    star("control_rating_on.png", 48, True)
    star("control_rating_off.png", 48, False)
    icons = ["default_icon_list.png", "default_icon_detail.png", "update_app_icon.png", "no_item.png",
             "header_icon_list.png", "header_icon_more.png", "footer_icon_featured.png", "footer_icon_top.png",
             "footer_icon_category.png", "footer_icon_mypage.png", "footer_icon_featured_press.png",
             "footer_icon_top_press.png", "footer_icon_category_press.png", "footer_icon_mypage_press.png",
             "search_button_icon.png", "play_icon.png", "contextmenu_check_icon.png", "fold.png", "expand.png",
             "twitter_normal.png", "twitter_press.png", "facebook_normal.png", "facebook_press.png",
             "badge_widget.png", "badge_widget_small.png", "badge_theme.png", "badge_theme_small.png",
             "comment_seller.png", "comment_D.png", "comment_D_press.png", "comment_M.png", "comment_M_press.png",
             "tick_box_up.png", "tick_box_down.png", "tick_box_dim.png", "AgeRestricted_all.png",
             "AgeRestricted_12.png", "AgeRestricted_15.png", "AgeRestricted_18.png",
             "default_img_brzail_content_grade.png", "coupon_low.png", "coupon_medium.png", "coupon_high.png",
             "coupon_off.png", "default_cvcnumber.png"]
    for i, name in enumerate(icons):
        pressed = "press" in name or "down" in name
        box(name, 72, 72, mix(TEAL, DEEP, 0.5) if pressed else mix(TEAL, GOLD, (i % 5) / 8), WHITE,
            glyph=glyph_of(name))
    for name in ["default_screenshot_small.png", "default_screenshot_large.png", "default_banner.png"]:
        box(name, 240, 400 if "screenshot" in name else 160, (220, 228, 232, 255), GREY, 2)
    for name in ["button_yellow_bg.png", "button_yellow_bg_press.png", "button_yellow_bg_disabled.png",
                 "button_minitab_left_bg.png", "button_minitab_left_bg_focus.png", "button_minitab_left_bg_press.png",
                 "button_minitab_right_bg.png", "button_minitab_right_bg_focus.png", "button_minitab_right_bg_press.png",
                 "button_minitab_middle_bg.png", "button_minitab_middle_bg_focus.png",
                 "button_minitab_middle_bg_press.png", "bg_minitab.png", "search_input_bg.jpg"]:
        colour = GOLD if "yellow" in name else (235, 235, 235, 255)
        if "press" in name or "focus" in name:
            colour = mix(colour, DEEP, 0.3)
        if "disabled" in name:
            colour = GREY
        box(name, 30, 30, colour, mix(colour, DEEP, 0.4), 4)
    for corner in ["lt", "lb", "rt", "rb"]:
        for suffix in ["", "_masslumora"]:
            box("corner_description_%s%s.png" % (corner, suffix), 12, 12, (245, 245, 245, 255), None, 0)


if __name__ == "__main__":
    main()
