#!/usr/bin/python3
"""make_demo_tracks.py FOLDER: writes a few short demo tracks into FOLDER
for the device's music list, unless they are there: WAV files of tones of
our own, each tagged (an ID3 chunk: title, artist, album, track number and
the album's cover as its picture, drawn as the demo catalogue draws its
covers)."""

import importlib.machinery
import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
catalogue = importlib.machinery.SourceFileLoader(
    'make_demo_catalogue', os.path.join(os.path.dirname(os.path.dirname(HERE)), 'testing', 'fixtures', 'music',
                                        'demo', 'make_demo_catalogue.py')).load_module()

# title, tone, seconds, the demo catalogue's album whose artist, title and cover it carries
TRACKS = [("Harbour Lights", 220.0, 12, 1001), ("Morning Walk", 330.0, 9, 1002), ("Paper Boats", 262.0, 15, 1003)]


def tone(path, frequency, seconds, rate=8000):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(rate * seconds):
            level = 0.25 * math.sin(2 * math.pi * frequency * i / rate) * min(1.0, (rate * seconds - i) / rate)
            frames += struct.pack("<h", int(level * 32767))
        w.writeframes(bytes(frames))


def tag(path, tags, picture):
    """Appends an "id3 " chunk holding the tag to the WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    body = catalogue.id3(tags, picture)
    chunk = b"id3 " + struct.pack("<I", len(body)) + body + (b"\x00" if len(body) % 2 else b"")
    data = data[:4] + struct.pack("<I", len(data) - 8 + len(chunk)) + data[8:] + chunk
    with open(path, "wb") as f:
        f.write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    albums = {a[0]: (n, a) for n, a in enumerate(catalogue.ALBUMS)}
    for number, (title, frequency, seconds, album_id) in enumerate(TRACKS):
        path = os.path.join(folder, title + ".wav")
        if os.path.exists(path):
            continue
        n, (_, album, artist, genre, date, _, colour, _) = albums[album_id]
        part = path + ".part"
        tone(part, frequency, seconds)
        tag(part, [("TIT2", title), ("TPE1", catalogue.ARTISTS[artist]), ("TALB", album), ("TCON", genre),
                   ("TRCK", "1"), ("TDRC", date[:4])], catalogue.cover(catalogue.ART_SIZE, colour, n))
        os.replace(part, path)


if __name__ == "__main__":
    main()
