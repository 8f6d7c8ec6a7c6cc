#!/usr/bin/python3
"""Draws the messenger's packaged pictures: the tab-bar icons, the built-in
chat backgrounds (portrait and landscape) and the default profile picture.

Every picture is our own: plain shapes in the messenger's colours, written
as PNG with the standard library only. It writes into the folder it lives
in (python3 messenger/res/make_resources.py).
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

ORANGE = (0xF0, 0x8C, 0x00, 0xFF)
LIGHT = (0xE8, 0xE0, 0xD4, 0xFF)
CLEAR = (0, 0, 0, 0)


def png(name, width, height, pixel):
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
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def tab_icon(shape, pressed):
    colour = ORANGE if pressed else LIGHT

    def pixel(x, y):
        cx, cy = x - 24, y - 24
        inside = {
            "buddies": (cx + 7) ** 2 + (cy + 6) ** 2 < 49 or (cx - 8) ** 2 + (cy + 6) ** 2 < 36
            or (abs(cx) < 18 and 4 < cy < 16),
            "chat": (abs(cx) < 18 and -14 < cy < 8) or (-10 < cx < -2 and 8 <= cy < 16 and cx + 10 > cy - 8),
            "mypage": cx * cx + (cy + 8) ** 2 < 64 or (abs(cx) < 14 and 4 < cy < 18),
        }[shape]
        return colour if inside else CLEAR
    return pixel


def background(top, bottom, stripe):
    def make(width, height):
        def pixel(x, y):
            t = y / (height - 1)
            base = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            if (x + y) % 48 < 2:
                base = tuple(min(255, c + stripe) for c in base)
            return base + (255,)
        return pixel
    return make


def photo(x, y):
    cx, cy = x - 48, y - 48
    head = cx * cx + (cy + 12) ** 2 < 20 * 20
    body = cx * cx + (cy - 40) ** 2 < 36 * 36 and cy > 14
    return (0xFF, 0xFF, 0xFF, 0xFF) if head or body else (0xC8, 0xB8, 0xA0, 0xFF)


def main():
    for shape in ("buddies", "chat", "mypage"):
        png("common/parlo_footer_icon_%s.png" % shape, 48, 48, tab_icon(shape, False))
        png("common/parlo_footer_icon_%s_press.png" % shape, 48, 48, tab_icon(shape, True))
    skins = {"01": background((0xFA, 0xF0, 0xE0), (0xF0, 0xD8, 0xB8), 12),
             "02": background((0xDC, 0xEC, 0xF8), (0xB8, 0xD4, 0xEC), 12)}
    for number, make in skins.items():
        png("common/Parlo_message_bg_%s.png" % number, 240, 400, make(240, 400))
        png("common/Parlo_message_bg_%s_h.png" % number, 400, 240, make(400, 240))
    png("setting/parlo_message_photo_id.png", 96, 96, photo)


if __name__ == "__main__":
    main()
