#!/usr/bin/python3
"""make_demo_tracks.py FOLDER: writes a few short demo tracks (WAV, tones
of our own) into FOLDER for the device's music list, unless they are there."""

import math
import os
import struct
import sys
import wave

TRACKS = [("Harbour Lights", 220.0, 12), ("Morning Walk", 330.0, 9), ("Paper Boats", 262.0, 15)]


def write(path, frequency, seconds, rate=8000):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(rate * seconds):
            level = 0.25 * math.sin(2 * math.pi * frequency * i / rate) * min(1.0, (rate * seconds - i) / rate)
            frames += struct.pack("<h", int(level * 32767))
        w.writeframes(bytes(frames))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for title, frequency, seconds in TRACKS:
        path = os.path.join(folder, title + ".wav")
        if not os.path.exists(path):
            write(path, frequency, seconds)


if __name__ == "__main__":
    main()
