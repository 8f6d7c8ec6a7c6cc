#!/usr/bin/python3
"""Prints what python3-mutagen and ffprobe read of every file in a folder:
name|title|artist|album|genre|track|year|mutagen_ms|ffprobe_ms|video_streams|width|height|picture"""
import json
import os
import subprocess
import sys

import mutagen


def first(tags, *keys):
    for key in keys:
        if tags is not None and key in tags:
            value = tags[key]
            value = value[0] if isinstance(value, list) else value
            return str(getattr(value, "text", [value])[0] if hasattr(value, "text") else value)
    return ""


def number(text):
    digits = ""
    for ch in str(text):
        if not ch.isdigit():
            break
        digits += ch
    return int(digits) if digits else 0


def with_mutagen(path):
    try:
        f = mutagen.File(path)
    except Exception:
        return None
    if f is None or f.info is None or not getattr(f.info, "length", 0):
        return None
    tags = f.tags
    title = first(tags, "TIT2", "\xa9nam", "title")
    artist = first(tags, "TPE1", "\xa9ART", "artist")
    album = first(tags, "TALB", "\xa9alb", "album")
    genre = first(tags, "TCON", "\xa9gen", "genre")
    track = 0
    if tags is not None and "trkn" in tags:
        track = tags["trkn"][0][0]
    else:
        track = number(first(tags, "TRCK", "tracknumber"))
    year = number(first(tags, "TDRC", "TYER", "\xa9day", "date"))
    picture = tags is not None and (any(k.startswith("APIC") for k in tags.keys()) or "covr" in tags)
    return title, artist, album, genre, track, year, int(round(f.info.length * 1000)), picture


def with_ffprobe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "format=duration:stream=codec_type,width,height:stream_disposition=attached_pic",
                          "-of", "json", path], capture_output=True, text=True)
    if out.returncode != 0:
        return -1, 0, 0, 0
    data = json.loads(out.stdout or "{}")
    duration = data.get("format", {}).get("duration")
    video = [s for s in data.get("streams", [])
             if s.get("codec_type") == "video" and not s.get("disposition", {}).get("attached_pic")]
    ms = int(round(float(duration) * 1000)) if duration not in (None, "N/A") else -1
    if not data.get("streams"):
        ms = -1
    width = video[0].get("width", 0) if video else 0
    height = video[0].get("height", 0) if video else 0
    return ms, len(video), width, height


for name in sorted(os.listdir(sys.argv[1])):
    path = os.path.join(sys.argv[1], name)
    m = with_mutagen(path) or ("", "", "", "", 0, 0, -1, False)
    ms, video, width, height = with_ffprobe(path)
    fields = [name, m[0], m[1], m[2], m[3], m[4], m[5], m[6], ms, video, width, height, 1 if m[7] else 0]
    print("|".join(str(f).replace("|", "/") for f in fields))
