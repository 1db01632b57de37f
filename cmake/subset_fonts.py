#!/usr/bin/env python3
"""Cuts the game's font faces down to the characters the game can show.

Every face keeps printable ASCII, every character of every data/*.json file (keys and values) and
every character of the source texts under src/ (their string literals among them). The regular
face also keeps the whole GB2312 set, so that a name the player types still renders; the bold
face is given a family name of its own, so that the game can list the regular family after it
and a typed character the bold face lacks is drawn from the regular face, emboldened. Hinting
and the OpenType layout features the game never asks for are dropped.

usage: subset_fonts.py chars --data DIR --src DIR --out FILE
       subset_fonts.py face --chars FILE [--gb2312] [--family NAME] IN_TTF OUT_TTF
"""
import argparse
import json
import os
import sys

from fontTools import subset


def json_chars(value, out):
    if isinstance(value, str):
        out.update(value)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.update(k)
            json_chars(v, out)
    elif isinstance(value, list):
        for v in value:
            json_chars(v, out)


def gb2312_chars():
    out = set()
    for hi in range(0xA1, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                out.update(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def gather(data_dir, src_dir):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.add("\u3000")
    for name in sorted(os.listdir(data_dir)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(data_dir, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        chars.update(text)
        try:
            json_chars(json.loads(text), chars)
        except ValueError as e:
            # A broken table still gives its raw characters; the loader reports the fault itself.
            print(f"subset_fonts: {path}: {e}", file=sys.stderr)
    for root, _dirs, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".in")):
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                chars.update(f.read())
    return sorted(c for c in chars if ord(c) >= 0x20 and c != "\ufffd")


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def rename_family(font, family):
    name = font["name"]
    style = name.getDebugName(2) or "Regular"
    for rec in list(name.names):
        if rec.nameID in (16, 17, 21, 22):
            name.removeNames(nameID=rec.nameID)
    for rec in name.names:
        if rec.nameID == 1:
            rec.string = family
        elif rec.nameID == 4:
            rec.string = f"{family} {style}"
        elif rec.nameID == 6:
            rec.string = f"{family}-{style}".replace(" ", "")


def cut_face(chars_path, src, dst, with_gb2312, family):
    with open(chars_path, encoding="utf-8") as f:
        text = f.read()
    if with_gb2312:
        text = "".join(sorted(set(text) | gb2312_chars()))
    opts = subset.Options()
    opts.hinting = False
    opts.layout_features = ["kern", "liga", "locl", "vert", "vrt2"]
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    font = subset.load_font(src, opts)
    sub = subset.Subsetter(opts)
    sub.populate(text=text)
    sub.subset(font)
    if family:
        rename_family(font, family)
    tmp = dst + ".part"
    subset.save_font(font, tmp, opts)
    os.replace(tmp, dst)


def main():
    ap = argparse.ArgumentParser()
    cmd = ap.add_subparsers(dest="cmd", required=True)
    c = cmd.add_parser("chars", help="write the list of characters the game can show")
    c.add_argument("--data", required=True)
    c.add_argument("--src", required=True)
    c.add_argument("--out", required=True)
    f = cmd.add_parser("face", help="cut one face down to a character list")
    f.add_argument("--chars", required=True)
    f.add_argument("--gb2312", action="store_true", help="keep the whole GB2312 set as well")
    f.add_argument("--family", help="a family name of its own for the cut face")
    f.add_argument("source")
    f.add_argument("target")
    a = ap.parse_args()
    if a.cmd == "chars":
        write_if_changed(a.out, "".join(gather(a.data, a.src)))
    else:
        cut_face(a.chars, a.source, a.target, a.gb2312, a.family)
    return 0


if __name__ == "__main__":
    sys.exit(main())
