#!/usr/bin/env python3
"""Brings data/art/sprites.json up to date with the SVG sources.

For every tools/art/<group>/<name>.svg it writes the entry's file, kind, ppu,
pixels, size and pivot from the SVG's width, height and viewBox (the viewBox
origin is the pivot, 100 viewBox units per world unit). Other fields of an
entry (the pieces' collider polygons) are kept as they are; entries without an
SVG are dropped. Run it after adding or resizing a sprite:

  tools/art/preview/sync_sprites.py SOURCE_TREE
"""
import json
import os
import re
import sys

FORMAT = [
    "One entry per sprite, keyed by sprite name (the name skeleton slots use).",
    "file: the PNG, relative to the asset folder. kind: world (placed in world units) or ui",
    "(placed on the 640 x 1136 canvas: one unit = 100 canvas pixels there).",
    "ppu: PNG pixels per world unit (200 = twice the reference resolution; the sky is 50).",
    "pixels: PNG size [w, h]. size: the same in world units [w / ppu, h / ppu].",
    "pivot: [x, y] normalised, origin at the bottom-left of the picture.",
    "polygons (pieces only): the collider, a list of convex polygons, each a",
    "counter-clockwise list of [x, y] in world units relative to the pivot, y up.",
]


def read_svg(path):
    with open(path) as f:
        head = f.read(2000)
    tag = re.search(r"<svg\b[^>]*>", head, re.S).group(0)
    width = float(re.search(r'\bwidth="([\d.]+)"', tag).group(1))
    height = float(re.search(r'\bheight="([\d.]+)"', tag).group(1))
    vb = [float(v) for v in re.search(r'viewBox="([^"]+)"', tag).group(1).split()]
    return width, height, vb


def entry_for(group, name, path):
    width, height, (minx, miny, vw, vh) = read_svg(path)
    ppu = round(100.0 * width / vw, 6)
    return {
        "file": f"art/{name}.png",
        "kind": "ui" if group == "ui" else "world",
        "ppu": int(ppu) if ppu.is_integer() else ppu,
        "pixels": [int(width), int(height)],
        "size": [round(width / ppu, 6), round(height / ppu, 6)],
        "pivot": [round(-minx / vw, 6), round((vh + miny) / vh, 6)],
    }


def dump(data):
    lines = ["{", '  "_format": ' + json.dumps(data["_format"], indent=None) + ",", '  "sprites": {']
    names = sorted(data["sprites"])
    for i, name in enumerate(names):
        body = json.dumps(data["sprites"][name], separators=(", ", ": "))
        lines.append(f'    "{name}": {body}' + ("," if i + 1 < len(names) else ""))
    lines += ["  }", "}"]
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    out = os.path.join(root, "data/art/sprites.json")
    old = {}
    if os.path.exists(out):
        with open(out) as f:
            old = json.load(f).get("sprites", {})
    art = os.path.join(root, "tools/art")
    sprites = {}
    for group in sorted(os.listdir(art)):
        folder = os.path.join(art, group)
        if not os.path.isdir(folder) or group == "content":
            continue
        for file in sorted(os.listdir(folder)):
            if not file.endswith(".svg"):
                continue
            name = file[:-4]
            if name in sprites:
                sys.exit(f"sprite name {name} is used twice")
            entry = entry_for(group, name, os.path.join(folder, file))
            for key, value in old.get(name, {}).items():
                entry.setdefault(key, value)
            sprites[name] = entry
    with open(out, "w") as f:
        f.write(dump({"_format": FORMAT, "sprites": sprites}))
    print(f"{len(sprites)} sprites")


if __name__ == "__main__":
    main()
