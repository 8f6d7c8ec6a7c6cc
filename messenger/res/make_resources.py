#!/usr/bin/python3
"""Draws the messenger's packaged pictures: the tab-bar and header icons, the built-in
chat backgrounds (portrait and landscape), the default profile picture, the
processing animation frames, the chat room's pictures (input field,
bubbles, progress bar, attachment icons, default pictures) and the
emoticons in their two sizes.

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


WHITE = (0xFF, 0xFF, 0xFF, 0xFF)
GREY = (0xA0, 0xA0, 0xA0, 0xFF)
DARK = (0x50, 0x50, 0x50, 0xFF)
BLACK = (0, 0, 0, 0xFF)


def nine_patch(width, height, fill, border, radius=6):
    """A rounded box with the one-pixel frame of stretch marks around it."""
    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            mark = (y == 0 and radius + 1 < x < width - radius - 2) or \
                (x == 0 and radius + 1 < y < height - radius - 2)
            return BLACK if mark else CLEAR
        ix, iy = x - 1, y - 1
        w, h = width - 2, height - 2
        cx = min(max(ix, radius), w - 1 - radius)
        cy = min(max(iy, radius), h - 1 - radius)
        d = (ix - cx) ** 2 + (iy - cy) ** 2
        if d > radius * radius:
            return CLEAR
        return border if d > (radius - 1.5) ** 2 or ix in (0, w - 1) or iy in (0, h - 1) else fill
    return pixel


def button_box(width, height, fill, border, radius=8):
    """A rounded button face of its own size (no stretch marks): the label
    drawn on it stays readable."""
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = (x - cx) ** 2 + (y - cy) ** 2
        if d > radius * radius:
            return CLEAR
        edge = d > (radius - 1.5) ** 2 or x in (0, width - 1) or y in (0, height - 1)
        return border if edge else fill
    return pixel


def icon(shape, colour, size=48):
    def pixel(x, y):
        cx, cy = x - size / 2, y - size / 2
        inside = {
            "disc": cx * cx + cy * cy < (size / 2 - 2) ** 2,
            "smile": (cx * cx + cy * cy < (size / 2 - 4) ** 2) and not
                     ((abs(cx + 7) < 3 and abs(cy + 5) < 3) or (abs(cx - 7) < 3 and abs(cy + 5) < 3) or
                      (6 < cy < 10 and abs(cx) < 10)),
            "arrow": abs(cy) < 6 and abs(cx) < 14 or (cx > 2 and abs(cy) < 14 - (cx - 2)),
            "card": abs(cx) < 16 and abs(cy) < 12 and not (abs(cx + 6) < 5 and abs(cy) < 5),
            "calendar": abs(cx) < 14 and abs(cy) < 14 and not (abs(cx) < 11 and -6 < cy < 11),
            "video": abs(cx + 3) < 11 and abs(cy) < 9 or (cx > 6 and abs(cy) < (cx - 6)),
            "voice": (cx * cx + (cy + 4) ** 2 < 64) or (abs(cx) < 2 and 4 < cy < 14),
            "cross": abs(abs(cx) - abs(cy)) < 3 and abs(cx) < 12,
            "dots": any((cx - dx) ** 2 + cy * cy < 9 for dx in (-10, 0, 10)),
            "pin": (cx * cx + (cy + 6) ** 2 < 100) or (abs(cx) < 12 - (cy + 6) and cy > -6 and cy < 14),
            "picture": abs(cx) < 18 and abs(cy) < 14 and not (cy < 4 - abs(cx) // 2 and abs(cx) < 14 and cy > -10),
            "unsupported": abs(cx) < 16 and abs(cy) < 16 and not abs(cx - cy) < 3,
            "caller": cx * cx + (cy + 6) ** 2 < 49 or (abs(cx) < 12 and 4 < cy < 14),
        }[shape]
        return colour if inside else CLEAR
    return pixel


def processing(frame, size):
    """Ten dots on a ring; the lit one moves one step each frame."""
    import math

    def pixel(x, y):
        for i in range(10):
            angle = 2 * math.pi * i / 10
            dx = size / 2 + math.cos(angle) * size * 0.36
            dy = size / 2 + math.sin(angle) * size * 0.36
            if (x - dx) ** 2 + (y - dy) ** 2 < (size * 0.08) ** 2:
                return ORANGE if i == frame else GREY
        return CLEAR
    return pixel


def microphone(size):
    """A microphone on its stand, drawn to scale."""
    def pixel(x, y):
        u, v = x / size - 0.5, y / size
        head = abs(u) < 0.14 and 0.12 < v < 0.55 or u * u + (v - 0.12) ** 2 < 0.14 ** 2 or \
            u * u + (v - 0.55) ** 2 < 0.14 ** 2
        cradle = 0.20 < (u * u + (v - 0.52) ** 2) ** 0.5 < 0.25 and v > 0.52
        stand = abs(u) < 0.025 and 0.76 < v < 0.9 or abs(u) < 0.16 and 0.88 < v < 0.93
        return ORANGE if head else WHITE if cradle or stand else CLEAR
    return pixel


def media_pictures():
    """The sound form's background and play button, the recorder's pictures."""
    png("chatList/parlo_sound_bg.png", 300, 200, background((0x3A, 0x2A, 0x1A), (0x62, 0x46, 0x28), 20)(300, 200))
    png("chatList/parlo_play_button.png", 61, 61, icon("arrow", WHITE, 61))
    png("chatList/parlo_recorder_icon.png", 240, 240, microphone(240))
    png("chatList/parlo_recorder_rec_off.png", 40, 40, icon("disc", GREY, 40))
    png("chatList/parlo_recorder_rec_on.png", 40, 40, icon("disc", (0xE0, 0x20, 0x20, 0xFF), 40))


def chat_pictures():
    view = "chat/chat_view/"
    png(view + "parlo_input_bg.9.png", 24, 24, nine_patch(24, 24, LIGHT, GREY, 2))
    png(view + "parlo_input.9.png", 24, 24, nine_patch(24, 24, WHITE, GREY))
    png(view + "parlo_input_emo_btn.png", 48, 48, icon("smile", GREY))
    png(view + "parlo_input_emo_btn_press.png", 48, 48, icon("smile", ORANGE))
    # The send button carries its label: plain faces of the button's size.
    png(view + "parlo_input_send_btn_focus.png", 86, 63, button_box(86, 63, (0xFF, 0xE4, 0xB8, 0xFF), ORANGE))
    png(view + "parlo_input_send_btn.png", 86, 63, button_box(86, 63, LIGHT, GREY))
    png(view + "parlo_input_send_btn_press.png", 86, 63, button_box(86, 63, (0xF8, 0xC0, 0x78, 0xFF), ORANGE))
    png(view + "parlo_message_sent.9.png", 32, 32, nine_patch(32, 32, (0xFF, 0xE4, 0xB8, 0xFF), ORANGE, 10))
    png(view + "parlo_message_received.9.png", 32, 32, nine_patch(32, 32, WHITE, GREY, 10))
    png(view + "parlo_message_index_bg.9.png", 24, 24, nine_patch(24, 24, (0xD8, 0xD0, 0xC4, 0xFF), GREY))
    png(view + "parlo_time_bg.9.png", 20, 20, nine_patch(20, 20, (0x80, 0x80, 0x80, 0xFF), DARK, 4))
    png(view + "parlo_value_progress_bg.9.png", 20, 12, nine_patch(20, 12, LIGHT, GREY, 3))
    png(view + "parlo_value_progress_bar.9.png", 20, 12, nine_patch(20, 12, ORANGE, ORANGE, 3))
    png(view + "parlo_progress_more.png", 32, 32, icon("dots", GREY, 32))
    png(view + "parlo_progress_more_press.png", 32, 32, icon("dots", ORANGE, 32))
    png(view + "parlo_progress_cancel.png", 32, 32, icon("cross", GREY, 32))
    png(view + "parlo_progress_cancel_press.png", 32, 32, icon("cross", ORANGE, 32))
    png(view + "parlo_group_chat_bg.9.png", 24, 24, nine_patch(24, 24, (0xF4, 0xEC, 0xE0, 0xFF), GREY))
    png("chat/icon/parlo_message_attach_bg.png", 96, 96, icon("disc", LIGHT, 96))
    for name, shape in (("contacts", "card"), ("calendar", "calendar"), ("video", "video"), ("voice", "voice")):
        png("chat/icon/parlo_message_%s.png" % name, 48, 48, icon(shape, DARK))
    png("chat/common/qmr_caller_id.png", 48, 48, icon("caller", GREY))
    for name, shape in (("geo_tag", "pin"), ("images", "picture"), ("unsupport", "unsupported")):
        png("chat/icon/parlo_default_icon_%s.png" % name, 96, 96, icon(shape, GREY, 96))
    for folder, size in (("big", 52), ("middle", 36)):
        for frame in range(10):
            png("common/Processing/%s/parlo_processing_ani_%02d.png" % (folder, frame), size, size,
                processing(frame, size))


EMOTICONS = (
    "face/01_face_with_look _of_triumph.png", "face/02_weary_face.png", "face/03_unamused_face.png",
    "face/04_pensive_face.png", "face/05_dizzy_face.png", "face/06_relieved_face.png", "face/07_smirking_face.png",
    "face/08_winking_face.png", "face/09_smiling_face_with_smiling_eyes.png",
    "face/10_Face_with_stuckout_tongue_and tightly-closed_eyes.png", "face/11_fearful_face.png",
    "face/12_loudly_crying_face.png", "face/13_angry_face.png", "nature/14_black_sun_with_rays.png",
    "nature/15_glowing_star.png", "nature/16_cloud.png", "nature/17_cuclone.png",
    "nature/18_umbrella_with_rain_drops.png", "nature/19_snowman_with_snow.png", "animal/20_rabbit_face.png",
    "animal/21_bear_face.png", "animal/22_bird.png", "animal/23_elephant.png", "animal/24_spouting_whale.png",
    "plant/25_tulip.png", "plant/26_four_leaf_clover.png", "plant/27_maple_leaf.png", "plant/28_seeding.png",
    "object/29_pill.png", "object/30_smoking_symbol.png", "object/31_camera.png", "object/32_bikini.png",
    "object/33_high-heeled_shoe.png", "object/34_ribon.png", "object/35_heavy_dollar_sign.png",
    "object/36_balloon.png", "food/37_hamburger.png", "food/38_watermelon.png", "food/39_birthday_cake.png",
    "food/40_sake_bottle_and_cup.png", "food/41_beer_mug.png", "food/42_lollipop.png", "food/43_bread.png",
    "food/44_soft_ice_cream.png", "etc/45_person_with_blond_hair.png", "etc/46_woman.png", "etc/47_man.png",
    "etc/48_sparkes.png", "etc/49_heavy_black_heart.png", "etc/50_two_heart.png", "etc/51_revolving_heart.png",
    "etc/52_angry_symbol.png", "etc/53_cross_mark.png", "etc/54_sleeping_symbol.png", "etc/55_mouth.png",
    "etc/56_victory_hand.png", "etc/57_multiple_musical_notes.png",
)


def emoticon(index, size):
    """A round badge whose colour and inner mark tell the emoticons apart."""
    hue = (index * 47) % 360
    import colorsys
    r, g, b = (int(c * 255) for c in colorsys.hsv_to_rgb(hue / 360, 0.65, 0.95))
    mark = index % 4

    def pixel(x, y):
        cx, cy = x - (size - 1) / 2, y - (size - 1) / 2
        radius = size / 2 - 1
        d = cx * cx + cy * cy
        if d > radius * radius:
            return CLEAR
        inner = radius * 0.45
        lit = {0: d < inner * inner, 1: abs(cx) < inner * 0.4 or abs(cy) < inner * 0.4,
               2: abs(cx - cy) < inner * 0.5, 3: cy > 0 and abs(cx) < inner}[mark]
        return DARK if lit else (r, g, b, 0xFF)
    return pixel


def emoticons():
    for index, name in enumerate(EMOTICONS):
        png("chat/emoticon/20x20/" + name, 20, 20, emoticon(index, 20))
        png("chat/emoticon/30x30/" + name, 30, 30, emoticon(index, 30))


def header_icon(shape, colour):
    """The header buttons' pictures: white marks for the orange header."""
    import math

    def pixel(x, y):
        cx, cy = x - 24, y - 24
        r = math.hypot(cx, cy)
        inside = {
            "more_chat": ((abs(cx) < 16 and -12 < cy < 8) or (-10 < cx < -2 and 8 <= cy < 15 and cx + 10 > cy - 8))
            and not ((abs(cx) < 2 and abs(cy + 2) < 7) or (abs(cy + 2) < 2 and abs(cx) < 7)),
            "more": any((cx - dx) ** 2 + cy * cy < 16 for dx in (-12, 0, 12)),
            "setting": (r < 15 and r > 6 or (r < 19 and (int((math.atan2(cy, cx) + math.pi) / (math.pi / 4) * 2) % 2 == 0)))
            and r > 6,
            "back": (abs(cy) < 3 and -14 < cx < 14) or (abs(abs(cy) - (cx + 14)) < 3 and cx < 0 and abs(cy) < 14),
        }[shape]
        return colour if inside else CLEAR
    return pixel


def header_icons():
    for shape in ("more_chat", "more"):
        png("common/parlo_header_icon_%s.png" % shape, 48, 48, header_icon(shape, WHITE))
        png("common/parlo_header_icon_%s_press.png" % shape, 48, 48, header_icon(shape, (0x6E, 0x3C, 0x0A, 0xFF)))
    for shape in ("setting", "back"):
        png("common/parlo_header_icon_%s.png" % shape, 48, 48, header_icon(shape, WHITE))


def check(x, y):
    """A white tick on a round blue mark: the current chat skin."""
    cx, cy = x - 20, y - 20
    if cx * cx + cy * cy >= 18 * 18:
        return CLEAR
    tick = abs(cy - 6 + abs(cx + 4) * (0.8 if cx > -4 else 1.0)) < 3 and -12 < cx < 12
    return (0xFF, 0xFF, 0xFF, 0xFF) if tick else (0x2E, 0x7D, 0xD2, 0xFF)


def shape(kind, colour, size):
    """The profile screens' small pictures: star, phone, camera, arrows,
    medal, calendar and tick, in one colour on a clear ground."""
    import math

    def pixel(x, y):
        cx, cy = (x - size / 2) / (size / 2), (y - size / 2) / (size / 2)
        r, a = math.hypot(cx, cy), math.atan2(cy, cx)
        inside = {
            "star": r < 0.45 + 0.45 * abs(math.cos(2.5 * (a + math.pi / 2))) ** 3,
            "phone": (abs(cx + 0.45) < 0.2 and abs(cy) < 0.6) or (abs(cy - 0.5) < 0.18 and -0.65 < cx < 0.5) or
                     (abs(cy + 0.5) < 0.18 and -0.65 < cx < 0.5),
            "talk": (cx * cx / 0.7 + cy * cy / 0.4 < 1) or (-0.5 < cx < -0.1 and 0.3 < cy < 0.8 - (cx + 0.5)),
            "camera": (abs(cx + 0.15) < 0.55 and abs(cy) < 0.4) or (cx > 0.4 and abs(cy) < (cx - 0.3)),
            "up": cy > -0.6 and cy < 0.6 and abs(cx) < (cy + 0.6) * 0.8,
            "down": cy > -0.6 and cy < 0.6 and abs(cx) < (0.6 - cy) * 0.8,
            "same": abs(cy) < 0.18 and abs(cx) < 0.7,
            "medal": (cx * cx + (cy - 0.25) ** 2 < 0.35) or (abs(cx) < 0.3 and -0.9 < cy < -0.2),
            "calendar": abs(cx) < 0.7 and abs(cy) < 0.7 and not (abs(cx) < 0.55 and -0.3 < cy < 0.55),
            "tick": abs(cy - 0.2 + abs(cx + 0.2) * (0.9 if cx > -0.2 else 1.1)) < 0.2 and abs(cx) < 0.7,
            "person": (cx * cx + (cy + 0.3) ** 2 < 0.15) or (cx * cx + (cy - 0.9) ** 2 < 0.5 and cy > 0.2),
            "frame": (abs(cx) < 0.8 and abs(cy) < 0.6) and not (abs(cx) < 0.65 and abs(cy) < 0.45),
        }[kind]
        return colour if inside else CLEAR
    return pixel


def glyph(shape, colour, size=48):
    """The chats tab's and the chat popups' icons: plain shapes on clear."""
    def pixel(x, y):
        cx, cy = x - size / 2, y - size / 2
        u, v = cx / size, cy / size
        r = (u * u + v * v) ** 0.5
        inside = {
            "trash": (abs(u) < 0.22 and -0.18 < v < 0.34 and not (abs(u) < 0.16 and -0.12 < v < 0.28 and
                      abs(u % 0.1 - 0.05) > 0.02)) or (abs(u) < 0.3 and -0.26 < v < -0.2) or
                     (abs(u) < 0.08 and -0.32 < v < -0.26),
            "block": (0.3 < r < 0.4) or (abs(u + v) < 0.07 and r < 0.35),
            "pencil": abs(u - v) < 0.1 and abs(u + v) < 0.6 or (u + v < -0.5 and abs(u - v) < 0.04 + (-(u + v) - 0.5)),
            "group": (u + 0.14) ** 2 + (v + 0.12) ** 2 < 0.014 or (u - 0.16) ** 2 + (v + 0.14) ** 2 < 0.01 or
                     (abs(u + 0.05) < 0.34 and 0.06 < v < 0.3),
            "broadcast": (u + 0.25) ** 2 + v * v < 0.01 or any(abs(r2 - d) < 0.03 and u > -0.2 and abs(v) < (u + 0.3)
                         for d in (0.25, 0.4) for r2 in [((u + 0.25) ** 2 + v * v) ** 0.5]),
            "call": (abs(u + 0.2) < 0.1 and abs(v) < 0.32) or (abs(v - 0.26) < 0.08 and -0.3 < u < 0.2) or
                     (abs(v + 0.26) < 0.08 and -0.3 < u < 0.2),
            "message": (abs(u) < 0.34 and -0.24 < v < 0.16) and not (abs(u) < 0.28 and -0.18 < v < 0.1 and
                       abs(v - abs(u) * 0.6 + 0.1) > 0.04),
            "videocall": (abs(u + 0.08) < 0.22 and abs(v) < 0.18) or (u > 0.16 and abs(v) < (u - 0.12) and u < 0.36),
            "detail": (0.3 < r < 0.4) or (abs(u) < 0.05 and -0.04 < v < 0.22) or (u * u + (v + 0.16) ** 2 < 0.004),
            "clear": r < 0.4 and not (abs(abs(u) - abs(v)) < 0.06 and abs(u) < 0.2),
        }[shape]
        return colour if inside else CLEAR
    return pixel


def profile_pictures():
    """The buddy profile, my page, ranking and hiding screens."""
    gold, silver, bronze = (0xE8, 0xB8, 0x20, 0xFF), (0xC0, 0xC0, 0xC8, 0xFF), (0xB8, 0x70, 0x30, 0xFF)
    png("setting/thumbnail_default_id.png", 72, 72, lambda x, y: photo(x * 96 // 72, y * 96 // 72))
    png("setting/parlo_no_images.png", 200, 200, shape("frame", GREY, 200))
    png("setting/parlo_favourite_button.png", 36, 36, shape("star", gold, 36))
    png("setting/parlo_favourite_button_dim.png", 36, 36, shape("star", GREY, 36))
    for name, kind in (("setting/parlo_log_parlo", "talk"), ("buddy/parlo_log_call", "phone"),
                       ("setting/parlo_log_v_call_icon", "camera")):
        # The call is also the buddies tab's swipe button, on the dark row.
        normal = shape(kind, DARK, 48)
        png(name + ".png", 48, 48, haloed(normal, WHITE, 48) if kind == "phone" else normal)
        png(name + "_press.png", 48, 48, shape(kind, ORANGE, 48))
    png("setting/parlo_list_btn_calendar.png", 60, 60, shape("calendar", LIGHT, 60))
    png("setting/parlo_list_btn_calendar_press.png", 60, 60, shape("calendar", ORANGE, 60))
    for move, colour in (("up", (0x40, 0xC0, 0x40, 0xFF)), ("down", (0xE0, 0x40, 0x30, 0xFF)), ("same", GREY)):
        png("setting/parlo_relationship_%s_big.png" % move, 30, 30, shape(move, colour, 30))
        png("setting/parlo_relationship_%s_small.png" % move, 22, 22, shape(move, colour, 22))
    received, sent = (0xF4, 0xEC, 0xE0, 0xFF), (0xFF, 0xC8, 0x70, 0xFF)
    bars = {"bubble_left": received, "bubble_right": sent, "bubble_left_dim": GREY, "bubble_right_dim": GREY,
            "bubble_01": received, "bubble_02": sent}
    for name, fill in bars.items():
        png("setting/parlo_relationship_%s.9.png" % name, 24, 24, nine_patch(24, 24, fill, DARK, 8))
    png("setting/parlo_relationship_bg.9.png", 24, 24, nine_patch(24, 24, (0x4A, 0x3A, 0x2A, 0xFF), ORANGE, 4))
    for index, colour in (("01", gold), ("02", silver), ("03", bronze)):
        png("setting/parlo_relationship_rank(2)_%s.png" % index, 90, 114, shape("medal", colour, 90))
    png("setting/parlo_relationship_detail_rank.png", 120, 120, shape("medal", GREY, 120))
    png("setting/parlo_groupedlist_top_bg.9.png", 24, 24, nine_patch(24, 24, (0x2E, 0x40, 0x4E, 0xFF), GREY, 6))
    png("setting/parlo_groupedlist_bottom_bg.9.png", 24, 24, nine_patch(24, 24, (0x26, 0x36, 0x42, 0xFF), GREY, 6))
    png("common/parlo_select_popup_check.png", 30, 30, shape("tick", WHITE, 30))
    png("common/qmr_caller_id.png", 60, 60, shape("person", GREY, 60))
    png("common/parlo_dim.png", 120, 120, shape("person", DARK, 120))


def chat_list_pictures():
    """The chats tab: swipe items, default chat pictures, badge, empty state."""
    icons = {"parlo_icon_delete_chat": "trash", "parlo_icon_block_02": "block", "parlo_icon_edit_title": "pencil"}
    for name, shape in icons.items():
        png("chat/icon/%s.png" % name, 56, 56, glyph(shape, WHITE, 56))
        png("chat/icon/%s_press.png" % name, 56, 56, glyph(shape, ORANGE, 56))
    png("chat/icon/parlo_icon_block_02_dim.png", 56, 56, glyph("block", DARK, 56))
    png("chat/common/qmr_message_icon.png", 48, 48, glyph("group", GREY))
    png("chat/common/broadcast_icon.png", 48, 48, glyph("broadcast", GREY))
    png("chat/chat_list/parlo_chats_bubble.9.png", 44, 27, nine_patch(44, 27, (0xE0, 0x30, 0x20, 0xFF),
                                                                      (0xE0, 0x30, 0x20, 0xFF), 10))


def buddy_context_pictures():
    """The buddies tab's swipe buttons: message, video call, favourite on and
    off and block, white on the swiped row (orange pressed, dark dimmed), and
    the dimmed call (its other two are the profile's call button)."""
    def unstar(colour, size):
        star = shape("star", colour, size)
        return lambda x, y: CLEAR if abs(x - y) < size * 0.07 else star(x, y)
    icons = {"parlo_icon_message": lambda c: glyph("message", c, 56),
             "parlo_log_v_call_icon": lambda c: glyph("videocall", c, 56),
             "parlo_icon_add_favorites": lambda c: shape("star", c, 56),
             "parlo_icon_remove_favorites": lambda c: unstar(c, 56),
             "parlo_icon_block_02": lambda c: glyph("block", c, 56)}
    for name, draw in icons.items():
        png("buddy/%s.png" % name, 56, 56, draw(WHITE))
        png("buddy/%s_press.png" % name, 56, 56, draw(ORANGE))
    for name in ("parlo_icon_message", "parlo_log_v_call_icon"):
        png("buddy/%s_dim.png" % name, 56, 56, icons[name](DARK))
    png("buddy/parlo_log_call_dim.png", 48, 48, shape("phone", GREY, 48))


def haloed(draw, halo, size, width=3):
    """A picture with a rim of the halo colour around its shape, so that it
    reads on a light button face and on the dark swiped row alike."""
    def pixel(x, y):
        own = draw(x, y)
        if own != CLEAR:
            return own
        for dx in range(-width, width + 1):
            for dy in range(-width, width + 1):
                if 0 <= x + dx < size and 0 <= y + dy < size and draw(x + dx, y + dy) != CLEAR:
                    return halo
        return CLEAR
    return pixel


def popup_pictures():
    """The chat room's popups: participant buttons, the code field, clear."""
    for name in ("call", "message", "videocall", "detail"):
        png("chat/popup/parlo_icon_%s.png" % name, 42, 42, glyph(name, WHITE, 42))
        png("chat/popup/parlo_icon_%s_press.png" % name, 42, 42, glyph(name, ORANGE, 42))
    png("chat/popup/parlo_icon_block_01.png", 42, 42, glyph("block", WHITE, 42))
    png("chat/popup/parlo_icon_block_01_press.png", 42, 42, glyph("block", ORANGE, 42))
    png("chat/popup/parlo_popup_btn.9.png", 24, 24, nine_patch(24, 24, (0x5A, 0x5A, 0x5A, 0xFF), GREY))
    png("chat/popup/parlo_popup_btn_press.9.png", 24, 24, nine_patch(24, 24, ORANGE, ORANGE))
    png("chat/popup/parlo_search_field_input.9.png", 24, 24, nine_patch(24, 24, WHITE, GREY))
    png("chat/popup/parlo_search_field_input_effect.9.png", 24, 24, nine_patch(24, 24, CLEAR, LIGHT, 4))
    png("chat/popup/parlo_icon_clear.png", 48, 48, glyph("clear", GREY))
    png("chat/popup/parlo_icon_clear_press.png", 48, 48, glyph("clear", ORANGE))


ABOUT_BACK = (0x26, 0x2A, 0x33, 0xFF)


def about_logo(width, height):
    """The about screen's logo: an orange speech bubble with three white dots
    on the screen's dark slate."""
    side = min(width, height) * 0.7
    cx, cy = width / 2, height / 2
    w, h = side * 1.3, side * 0.8

    def pixel(x, y):
        u, v = (x - cx) / (w / 2), (y - cy) / (h / 2)
        body = (abs(u) ** 4 + abs(v) ** 4) < 1
        tail = 0.6 < v < 1.45 and -0.55 < u < -0.15 and u + 0.55 > (v - 0.6) * 0.45
        if not (body or tail):
            return ABOUT_BACK
        dot = any((u - d) ** 2 / 0.012 + v * v / 0.03 < 1 for d in (-0.42, 0, 0.42))
        return WHITE if dot else ORANGE
    return pixel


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
    png("setting/parlo_check.png", 40, 40, check)
    png("setting/about_parlo.png", 480, 276, about_logo(480, 276))
    png("setting/about_parlo_h.png", 400, 300, about_logo(400, 300))
    header_icons()
    chat_pictures()
    media_pictures()
    chat_list_pictures()
    buddy_context_pictures()
    popup_pictures()
    emoticons()
    profile_pictures()


if __name__ == "__main__":
    main()
