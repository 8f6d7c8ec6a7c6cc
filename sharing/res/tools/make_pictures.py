#!/usr/bin/env python3
"""Draws the content-sharing application's pictures (sharing/res/*.png).

Every picture is our own, drawn here from plain shapes: the splash, the
header and footer icons, the waiting animation (a ring of dots, one lit per
frame), the failure and check pictures and the per-kind thumbnails. Run it
again after a change: python3 sharing/res/tools/make_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)

WHITE = (250, 250, 250, 255)
BLUE = (58, 110, 165, 255)
DEEP = (30, 60, 96, 255)
GREY = (160, 160, 160, 255)
RED = (200, 60, 50, 255)
CLEAR = (0, 0, 0, 0)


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


def icon(name, shape, size=72, colour=WHITE):
    png(name, size, size, lambda x, y: colour if shape(x - size / 2, y - size / 2, size / 2) else CLEAR)


def lines(x, y, r):          # three bars: the category list
    return abs(x) < r * 0.6 and any(abs(y - k * r * 0.4) < r * 0.08 for k in (-1, 0, 1))


def bin_(x, y, r):           # a waste bin: lid and body
    lid = abs(y + r * 0.45) < r * 0.06 and abs(x) < r * 0.55
    body = -r * 0.35 < y < r * 0.6 and abs(x) < r * 0.4 - (y + r * 0.35) * 0.1
    slot = abs(x) < r * 0.05 or abs(abs(x) - r * 0.2) < r * 0.04
    return lid or (body and not (slot and -r * 0.2 < y < r * 0.45))


def person(x, y, r, dx=0):
    head = math.hypot(x - dx, y + r * 0.3) < r * 0.22
    body = math.hypot(x - dx, y - r * 0.45) < r * 0.42 and y > r * 0.1
    return head or body


def invite(x, y, r):
    plus = (abs(x - r * 0.55) < r * 0.06 and abs(y + r * 0.35) < r * 0.22) or \
           (abs(y + r * 0.35) < r * 0.06 and abs(x - r * 0.55) < r * 0.22)
    return person(x, y, r, -r * 0.15) or plus


def inbox(x, y, r):
    tray = abs(x) < r * 0.6 and abs(y) < r * 0.45
    inner = abs(x) < r * 0.48 and -r * 0.35 < y < r * 0.1
    return tray and not inner


def letter_f(x, y, r):
    box = abs(x) < r * 0.6 and abs(y) < r * 0.6
    f = (abs(x + r * 0.05) < r * 0.09 and -r * 0.35 < y < r * 0.6) or \
        (abs(y + r * 0.35) < r * 0.08 and -r * 0.05 < x < r * 0.3) or \
        (abs(y) < r * 0.07 and -r * 0.2 < x < r * 0.2)
    return box and not f


def boxes(x, y, r):          # my content: a stack of cards
    return any(abs(x) < r * 0.55 and abs(y - k * r * 0.35) < r * 0.12 for k in (-1, 0, 1))


def gear(x, y, r):
    d = math.hypot(x, y)
    teeth = r * (0.5 + 0.12 * (math.cos(8 * math.atan2(y, x)) > 0))
    return r * 0.18 < d < teeth


def ring_frame(index, size=40):
    def pixel(x, y):
        cx = cy = size / 2
        for k in range(10):
            a = 2 * math.pi * k / 10 - math.pi / 2
            px, py = cx + math.cos(a) * size * 0.36, cy + math.sin(a) * size * 0.36
            if math.hypot(x - px, y - py) < size * 0.08:
                return BLUE if k == index else GREY
        return CLEAR
    png("processing_ani_%02d.png" % index, size, size, pixel)


def failure(name, w, h):
    def pixel(x, y):
        cx, cy, r = w / 2, h / 2, min(w, h) * 0.3
        on_cross = abs(abs(x - cx) - abs(y - cy)) < r * 0.12 and abs(x - cx) < r
        return RED if on_cross else (236, 236, 236, 255)
    png(name, w, h, pixel)


def ninepatch(name, w, h, fill, edge):
    """A rounded button face with the one-pixel frame of stretch marks."""
    def pixel(x, y):
        if x == 0 or y == 0:
            mark = (y == 0 and 12 <= x < w - 12) or (x == 0 and 12 <= y < h - 12)
            return (0, 0, 0, 255) if mark else CLEAR
        if x == w - 1 or y == h - 1:
            return CLEAR
        ix, iy = x - 1, y - 1
        iw, ih, r = w - 2, h - 2, 8
        cx = min(max(ix, r), iw - 1 - r)
        cy = min(max(iy, r), ih - 1 - r)
        d = math.hypot(ix - cx, iy - cy)
        if d > r:
            return CLEAR
        return edge if d > r - 2 or min(ix, iy, iw - 1 - ix, ih - 1 - iy) < 2 else fill
    png(name, w, h, pixel)


def phone(x, y, r):          # a handset: two ear pieces joined by a bow
    ends = math.hypot(x - r * 0.45, y - r * 0.45) < r * 0.25 or math.hypot(x + r * 0.45, y + r * 0.45) < r * 0.25
    bow = abs(math.hypot(x - r * 0.6, y + r * 0.6) - r * 0.95) < r * 0.16 and x < r * 0.3 and y > -r * 0.3
    return ends or bow


def corners(x, y, r):        # four corner brackets: fit to the screen
    ax, ay = abs(x), abs(y)
    arm = r * 0.45 < max(ax, ay) < r * 0.75 and min(ax, ay) > r * 0.45
    return arm and (abs(ax - r * 0.6) < r * 0.1 or abs(ay - r * 0.6) < r * 0.1) and ax < r * 0.75 and ay < r * 0.75


def back_arrow(x, y, r):     # an arrow pointing left
    shaft = -r * 0.3 < x < r * 0.6 and abs(y) < r * 0.12
    head = -r * 0.7 < x <= -r * 0.3 and abs(y) < (x + r * 0.7) * 1.2
    return shaft or head


def splash():
    w, h = 480, 800
    def pixel(x, y):
        base = mix(BLUE, DEEP, y / h)
        cx, cy = w / 2, h / 2 - 60
        # a folded sheet with a corner: something collected and kept
        if abs(x - cx) < 80 and abs(y - cy) < 100 and not (x - cx) + (cy - y) > 140:
            return WHITE
        return base
    png("Splash.png", w, h, pixel)


def thumb(name, shape, colour):
    # The type picture of a list row: small, so that it sits beside the
    # row's title and inside the caption bar of a picture.
    size = 40
    png(name, size, size, lambda x, y: WHITE if shape(x - 20, y - 20, 20) else colour)


def main():
    icon("header_icon_list.png", lines)
    icon("header_icon_delete.png", bin_)
    icon("header_icon_invite.png", invite)
    icon("header_icon_inbox.png", inbox)
    icon("header_icon_inbox_new.png", lambda x, y, r: inbox(x, y, r) or math.hypot(x - r * 0.7, y + r * 0.7) < r * 0.22, colour=(255, 190, 60, 255))
    icon("00_header_icon_facebook.png", letter_f)
    icon("00_header_icon_facebook_press.png", letter_f, colour=GREY)
    icon("footer_icon_contents.png", boxes, 48)
    icon("footer_icon_friend.png", person, 48)
    icon("footer_icon_setting.png", gear, 48)
    for i in range(10):
        ring_frame(i)
    failure("00_thumbnail_failure_80x80.png", 80, 80)
    failure("00_fail_download.png", 120, 120)
    png("00_check_bg.png", 40, 40, lambda x, y: GREY if min(x, y, 39 - x, 39 - y) < 3 else WHITE)
    png("00_check.png", 40, 40, lambda x, y: BLUE if abs((y - 26) + abs(x - 16) * (0.6 if x > 16 else 1)) < 4 and 6 < x < 36 else CLEAR)
    png("sender_icon.png", 24, 24, lambda x, y: BLUE if person(x - 12, y - 12, 12) else CLEAR)
    thumb("main_thumb_url.png", lambda x, y, r: abs(math.hypot(x, y) - r * 0.5) < r * 0.08, BLUE)
    thumb("main_thumb_text.png", lines, (90, 150, 90, 255))
    thumb("main_thumb_phone_number.png", lambda x, y, r: abs(x) < r * 0.3 and abs(y) < r * 0.55, (150, 110, 70, 255))
    thumb("main_thumb_video.png", lambda x, y, r: -r * 0.3 < x < r * 0.45 and abs(y) < (r * 0.45 - x) * 0.6, (120, 70, 150, 255))
    thumb("main_thumb_map.png", lambda x, y, r: math.hypot(x, y + r * 0.15) < r * 0.3 or (abs(x) < (r * 0.5 - y) * 0.4 and y > 0 and y < r * 0.5), (70, 140, 140, 255))
    thumb("main_thumb_image.png", lambda x, y, r: y > r * 0.3 - abs(x) * 0.5 and y < r * 0.5 and abs(x) < r * 0.6, (200, 140, 60, 255))
    png("00_fail_bg_02.png", 40, 40, lambda x, y: (244, 244, 244, 255) if min(x, y, 39 - x, 39 - y) > 0 else (214, 214, 214, 255))
    png("main_dowinloading_bar_bg.png", 456, 8, lambda x, y: (224, 224, 224, 255))
    png("main_dowinloading_bar_01.png", 5, 8, lambda x, y: BLUE)
    png("main_dowinloading_bar_02.png", 4, 8, lambda x, y: BLUE)
    png("main_dowinloading_bar_03.png", 5, 8, lambda x, y: BLUE)
    png("default_profile_thumbnail.png", 80, 80, lambda x, y: WHITE if person(x - 40, y - 40, 40) else GREY)
    png("00_fail_bg_04.png", 40, 40, lambda x, y: (244, 244, 244, 255) if min(x, y, 39 - x, 39 - y) > 0 else (214, 214, 214, 255))
    ninepatch("00_button_normal.9.png", 42, 42, (246, 246, 246, 255), (190, 190, 190, 255))
    ninepatch("00_button_press.9.png", 42, 42, BLUE, DEEP)
    icon("00_icon_phone.png", phone, 60, (60, 150, 80, 255))
    icon("00_icon_phone_press.png", phone, 60, WHITE)
    png("00_button_fit_normal.png", 58, 58, lambda x, y: WHITE if corners(x - 29, y - 29, 29) else (40, 40, 40, 180))
    png("00_button_fit_press.png", 58, 58, lambda x, y: WHITE if corners(x - 29, y - 29, 29) else (58, 110, 165, 220))
    ninepatch("00_header_button_bg.9.png", 42, 42, (40, 40, 40, 200), (20, 20, 20, 220))
    icon("00_footer_icon_back.png", back_arrow, 52)
    icon("00_footer_icon_back_press.png", back_arrow, 52, GREY)
    png("selected_box_bg.png", 480, 38, lambda x, y: mix(BLUE, DEEP, y / 38))
    png("selected_check_icon.png", 38, 38, lambda x, y: WHITE if abs((y - 24) + abs(x - 15) * (0.7 if x > 15 else 1)) < 3 and 6 < x < 32 else CLEAR)
    ninepatch("00_groupedlist_bg.9.png", 42, 42, (250, 250, 250, 255), (214, 214, 214, 255))
    ninepatch("00_groupedlist_press_.9.png", 42, 42, (200, 215, 240, 255), (160, 180, 215, 255))
    icon("00_header_facebook_logo.png", letter_f, 48, (66, 103, 178, 255))
    icon("00_list_phone_icon.png", phone, 32, (60, 150, 80, 255))
    icon("00_list_facebook_icon.png", letter_f, 32, (66, 103, 178, 255))
    ninepatch("00_groupedlist_top_bg.9.png", 42, 42, (250, 250, 250, 255), (214, 214, 214, 255))
    ninepatch("00_groupedlist_top_press_bg.9.png", 42, 42, (200, 215, 240, 255), (160, 180, 215, 255))
    ninepatch("00_groupedlist_bottom_bg.9.png", 42, 42, (244, 244, 244, 255), (214, 214, 214, 255))
    ninepatch("00_groupedlist_bottom_press_bg.9.png", 42, 42, (200, 215, 240, 255), (160, 180, 215, 255))
    png("00_about_ambrel_bg.png", 48, 48, lambda x, y: mix((255, 255, 255, 255), (232, 238, 248, 255), y / 48))
    png("00_about_ambrel_icon.png", 140, 73, lambda x, y: WHITE if abs(x - 70) < 22 and abs(y - 36) < 28 and not (x - 70) + (8 - y) > 40 else BLUE)
    png("00_about_ambrel_icon_chrome.png", 34, 34, lambda x, y: (200, 60, 50, 255) if math.hypot(x - 17, y - 17) < 16 and math.hypot(x - 17, y - 17) > 7 else CLEAR)
    png("00_about_ambrel_icon_firefox.png", 34, 34, lambda x, y: (230, 120, 30, 255) if math.hypot(x - 17, y - 17) < 16 else CLEAR)
    png("00_about_ambrel_icon_ie.png", 34, 34, lambda x, y: (40, 120, 200, 255) if abs(math.hypot(x - 17, y - 17) - 11) < 4 or (abs(y - 17) < 2 and abs(x - 17) < 12) else CLEAR)
    splash()


if __name__ == "__main__":
    main()
