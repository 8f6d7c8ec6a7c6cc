#!/usr/bin/env python3
"""Draws the IM clients' screen pictures (im/framework/res/*.png) that the
login, buddy list and conversation screens use.

Every picture is our own, drawn here from plain shapes: the waiting
animation (a ring of dots, one lit per frame), the three title icons, the
question icon, the unread badge, the status bubble, the bar buttons, the
group expand and fold marks, the empty-list pictures, the check mark and the MSN
build's emoticons. Run it again after a
change: python3 im/framework/res/tools/make_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)

WHITE = (250, 250, 250, 255)
GREY = (150, 150, 150, 255)
DARK = (70, 70, 80, 255)
RED = (210, 50, 50, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)
PURPLE = (110, 40, 160, 255)
GREEN = (40, 150, 80, 255)
BLUE = (30, 110, 200, 255)


def png(name, width, height, pixel):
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
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def icon(name, size, shape):
    def pixel(x, y):
        return shape(x - size / 2 + 0.5, y - size / 2 + 0.5, size / 2)
    png(name, size, size, pixel)


def disc(colour, inner=None):
    def shape(x, y, r):
        d = math.hypot(x, y)
        if d > r - 1:
            return CLEAR
        if inner is not None:
            mark = inner(x, y, r)
            if mark:
                return WHITE
        return colour
    return shape


def progress(frame):
    def shape(x, y, r):
        for k in range(8):
            a = 2 * math.pi * k / 8 - math.pi / 2
            cx, cy = math.cos(a) * r * 0.7, math.sin(a) * r * 0.7
            if math.hypot(x - cx, y - cy) < r * 0.16:
                return WHITE if k == frame else GREY
        return CLEAR
    return shape


def letter_y(x, y, r):
    arm = abs(abs(x) - (-y) * 0.6) < r * 0.12 and -r * 0.55 < y < 0
    stem = abs(x) < r * 0.12 and 0 <= y < r * 0.55
    return arm or stem


def letter_g(x, y, r):
    d = math.hypot(x, y)
    ring = r * 0.35 < d < r * 0.55 and not (x > 0 and -r * 0.4 < y < 0)
    bar = 0 < x < r * 0.55 and abs(y) < r * 0.1
    return ring or bar


def butterfly(x, y, r):
    return math.hypot(abs(x) - r * 0.3, y) < r * 0.3 and abs(x) > r * 0.06


def question(x, y, r):
    d = math.hypot(x, y + r * 0.2)
    hook = r * 0.22 < d < r * 0.38 and not (x < 0 and y > -r * 0.2)
    stem = abs(x) < r * 0.08 and -r * 0.05 < y < r * 0.25
    dot = math.hypot(x, y - r * 0.45) < r * 0.1
    return hook or stem or dot


def gear(x, y, r):
    d = math.hypot(x, y)
    a = math.atan2(y, x)
    teeth = r * 0.55 + (r * 0.15 if math.cos(a * 8) > 0.3 else 0)
    return r * 0.25 < d < teeth


def plus(x, y, r):
    return (abs(x) < r * 0.12 and abs(y) < r * 0.6) or (abs(y) < r * 0.12 and abs(x) < r * 0.6)


def bin_(x, y, r):
    lid = abs(y + r * 0.5) < r * 0.07 and abs(x) < r * 0.6
    body = -r * 0.38 < y < r * 0.65 and abs(x) < r * 0.45
    slot = (abs(x) < r * 0.05 or abs(abs(x) - r * 0.22) < r * 0.05) and -r * 0.2 < y < r * 0.5
    return lid or (body and not slot)


def triangle(down):
    def shape(x, y, r):
        yy = y if down else -y
        inside = -r * 0.35 < yy < r * 0.35 and abs(x) < (r * 0.35 - yy) * 0.9
        return WHITE if inside else CLEAR
    return shape


def balloon(x, y, r):
    body = abs(x) < r * 0.7 and abs(y + r * 0.1) < r * 0.45
    tail = 0 < y - r * 0.3 < r * 0.35 and abs(x + r * 0.3) < (r * 0.35 - (y - r * 0.3)) * 0.6
    return GREY if body or tail else CLEAR


def person(x, y, r):
    head = math.hypot(x, y + r * 0.3) < r * 0.28
    body = y > r * 0.1 and y < r * 0.75 and math.hypot(x, (y - r * 0.75) * 1.3) < r * 0.62
    return GREY if head or body else CLEAR


def lock(x, y, r):
    body = abs(x) < r * 0.55 and -r * 0.05 < y < r * 0.65
    d = math.hypot(x, y + r * 0.05)
    shackle = r * 0.25 < d < r * 0.4 and y < -r * 0.05
    return body or shackle


def tick(x, y, r):
    # A check mark: a short stroke down to the right, a long one up.
    u, v = x / r, y / r

    def near(ax, ay, bx, by):
        t = max(0.0, min(1.0, ((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(u - (ax + t * (bx - ax)), v - (ay + t * (by - ay))) < 0.14
    return near(-0.7, 0.0, -0.2, 0.55) or near(-0.2, 0.55, 0.75, -0.6)


# The mouths of the faces whose code says how they look (":)", ":D", ";)",
# ":-O", ":P", "(H)", ":@", ":$", ":S", ":(", ":'(", ":|"); the others take
# one of the four plain mouths by their number.
MOUTHS = {1: "smile", 2: "grin", 3: "wink", 4: "open", 5: "tongue", 6: "smile", 7: "frown", 8: "flat",
          9: "flat", 10: "frown", 11: "frown", 12: "flat"}


def face(n):
    # An emoticon: a disc whose colour follows the number, two eyes and a
    # mouth that smiles, grins, frowns, opens or lies flat.
    hue = (n * 47) % 360
    c = max(0.0, 1 - abs((hue / 60.0) % 2 - 1))
    sector = [(1, c, 0), (c, 1, 0), (0, 1, c), (0, c, 1), (c, 0, 1), (1, 0, c)][hue // 60]
    colour = tuple(int(90 + 160 * v) for v in sector) + (255,)
    mouth = MOUTHS.get(n, ["smile", "frown", "open", "flat"][(n - 1) % 4])

    def shape(x, y, r):
        d = math.hypot(x, y) / r
        if d > 0.95:
            return CLEAR
        if d > 0.85:
            return DARK
        u, v = x / r, y / r
        if math.hypot(u + 0.33, v + 0.25) < 0.12:
            return DARK   # left eye
        if mouth == "wink" and abs(v + 0.25) < 0.05 and abs(u - 0.33) < 0.14:
            return DARK   # right eye, closed
        if mouth != "wink" and math.hypot(u - 0.33, v + 0.25) < 0.12:
            return DARK   # right eye
        if mouth in ("smile", "wink") and abs(math.hypot(u, v + 0.05) - 0.5) < 0.07 and v > 0.15:
            return DARK
        if mouth == "grin" and v > 0.12 and math.hypot(u, v - 0.12) < 0.52:
            # A wide open smile: a half disc, its teeth along the top.
            return WHITE if v < 0.24 and abs(u) < 0.42 else DARK
        if mouth == "tongue":
            if abs(v - 0.3) < 0.06 and abs(u) < 0.38:
                return DARK
            if v > 0.3 and math.hypot(u - 0.08, v - 0.36) < 0.2:
                return RED
        if mouth == "frown" and abs(math.hypot(u, v - 0.85) - 0.45) < 0.07 and v < 0.6 and v > 0.38:
            return DARK
        if mouth == "open" and math.hypot(u, v - 0.42) < 0.17:
            return DARK
        if mouth == "flat" and abs(v - 0.42) < 0.06 and abs(u) < 0.35:
            return DARK
        return colour
    return shape


def main():
    for k in range(8):
        icon("progressing%02d_big.png" % k, 80, progress(k))
    icon("65_IM_info_yahoo_icon.png", 48, disc(PURPLE, letter_y))
    icon("65_IM_info_gtalk_icon.png", 48, disc(GREEN, letter_g))
    icon("65_IM_info_msn_icon.png", 48, disc(BLUE, butterfly))
    icon("00_popup_icon_question.png", 80, disc(BLUE, question))
    icon("alert_badge.png", 44, disc(RED))
    icon("touchkey_settings.png", 56, lambda x, y, r: WHITE if gear(x, y, r) else CLEAR)
    icon("touchkey_add.png", 56, lambda x, y, r: WHITE if plus(x, y, r) else CLEAR)
    icon("02_message_delete.png", 56, lambda x, y, r: WHITE if bin_(x, y, r) else CLEAR)
    icon("65_expand_icon.png", 28, triangle(True))
    icon("65_fold_icon.png", 28, triangle(False))
    icon("00_noitems_no_message.png", 160, balloon)
    icon("00_noitems_no_contacts.png", 160, person)
    icon("65_IM_lock_icon.png", 52, lambda x, y, r: WHITE if lock(x, y, r) else CLEAR)
    icon("Right_Icon.png", 40, lambda x, y, r: GREEN if tick(x, y, r) else CLEAR)
    # The MSN build's emoticons 01-76 (there is no 70): picker and panel sizes.
    for size in (80, 30):
        os.makedirs(os.path.join(OUT, "MSN", str(size)), exist_ok=True)
        for n in [k for k in range(1, 77) if k != 70]:
            icon(os.path.join("MSN", str(size), "emo%02d.png" % n), size, face(n))

    # The status bubble: a light rounded box with nine-patch marks that
    # stretch its middle row and column.
    w, h = 40, 40

    def bubble(x, y):
        if x == 0 or y == 0:
            return BLACK if (x == 0 and 14 <= y <= 25) or (y == 0 and 14 <= x <= 25) else CLEAR
        if x == w - 1 or y == h - 1:
            return CLEAR
        cx = min(max(x, 9), w - 10)
        cy = min(max(y, 9), h - 10)
        return (240, 240, 235, 255) if math.hypot(x - cx, y - cy) <= 8 else CLEAR
    png("02_message_received.9.png", w, h, bubble)

    def sending(x, y):
        c = bubble(x, y)
        return (190, 220, 250, 255) if c == (240, 240, 235, 255) else c
    png("02_message_sending.9.png", w, h, sending)


if __name__ == "__main__":
    main()
