#!/usr/bin/env python3
"""Preview sheets for the art: poses a skeleton from data/anim/*.json with the
rendered sprites and writes one PNG with a row of frames.

It follows the same rules as the game's loader (see "_format" in the skeleton
files): bone keys are linear and added to the setup pose (rotation in degrees,
counter-clockwise; scale multiplied), slot sprite keys hold until the next key,
slot alpha keys are linear and absolute.

  compose.py --assets BUILD/assets --source SOURCE_TREE --skeleton fox \
      --anim in_fox_flying_right --frames 8 --attach zibbo_basic@holder --out fox.png
  compose.py ... --sprites zibbo_basic,zibbo_heavy --out pieces.png   (sprites in a row)

Only the Python standard library and rsvg-convert are needed.
"""
import argparse
import base64
import json
import math
import os
import struct
import subprocess
import sys


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def sample(keys, t, width):
    """Linear interpolation of keys [[t, v...], ...]; holds the ends."""
    if not keys:
        return None
    if t <= keys[0][0]:
        return keys[0][1:1 + width]
    for a, b in zip(keys, keys[1:]):
        if a[0] <= t <= b[0]:
            span = b[0] - a[0]
            f = 0.0 if span <= 0 else (t - a[0]) / span
            return [a[1 + i] + (b[1 + i] - a[1 + i]) * f for i in range(width)]
    return keys[-1][1:1 + width]


def step(keys, t):
    """Stepped keys [[t, value], ...]: the last key at or before t; holds the first."""
    value = keys[0][1]
    for k in keys:
        if k[0] <= t:
            value = k[1]
    return value


def mul(m, n):
    a, b, c, d, e, f = m
    g, h, i, j, k, l = n
    return (a * g + c * h, b * g + d * h, a * i + c * j, b * i + d * j,
            a * k + c * l + e, b * k + d * l + f)


def local_matrix(x, y, rot, sx, sy):
    r = math.radians(rot)
    cs, sn = math.cos(r), math.sin(r)
    return (cs * sx, sn * sx, -sn * sy, cs * sy, x, y)


def pose(skel, anim_name, t):
    anim = skel["animations"].get(anim_name, {}) if anim_name else {}
    tracks = anim.get("bones", {})
    world = {}
    for bone in skel["bones"]:
        x, y = bone.get("x", 0.0), bone.get("y", 0.0)
        rot = bone.get("rotation", 0.0)
        sx, sy = bone.get("scaleX", 1.0), bone.get("scaleY", 1.0)
        tr = tracks.get(bone["name"], {})
        if "rotate" in tr:
            rot += sample(tr["rotate"], t, 1)[0]
        if "translate" in tr:
            dx, dy = sample(tr["translate"], t, 2)
            x, y = x + dx, y + dy
        if "scale" in tr:
            fx, fy = sample(tr["scale"], t, 2)
            sx, sy = sx * fx, sy * fy
        m = local_matrix(x, y, rot, sx, sy)
        parent = bone.get("parent")
        world[bone["name"]] = mul(world[parent], m) if parent else m
    slots = []
    slot_tracks = anim.get("slots", {})
    for slot in skel["slots"]:
        sprite = slot.get("sprite")
        alpha = slot.get("alpha", 1.0)
        tr = slot_tracks.get(slot["name"], {})
        if tr.get("sprite"):
            sprite = step(tr["sprite"], t)
        if "alpha" in tr:
            alpha = sample(tr["alpha"], t, 1)[0]
        slots.append((world[slot["bone"]], sprite, alpha))
    return world, slots


class Sheet:
    def __init__(self, assets, sprites):
        self.assets = assets
        self.sprites = sprites
        self.items = []
        self.cache = {}

    def image(self, name):
        if name not in self.cache:
            entry = self.sprites[name]
            path = os.path.join(self.assets, entry["file"])
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            self.cache[name] = (data, png_size(path), entry)
        return self.cache[name]

    def add(self, view, m, name, alpha=1.0):
        data, (pw, ph), entry = self.image(name)
        w, h = pw / entry["ppu"], ph / entry["ppu"]
        px, py = entry["pivot"]
        place = (1, 0, 0, -1, -px * w, (1 - py) * h)
        a, b, c, d, e, f = mul(view, mul(m, place))
        self.items.append(
            f'<image width="{w:.5f}" height="{h:.5f}" opacity="{alpha:.3f}" '
            f'transform="matrix({a:.5f} {b:.5f} {c:.5f} {d:.5f} {e:.3f} {f:.3f})" '
            f'href="data:image/png;base64,{data}"/>')

    def write(self, out, width, height, background, labels):
        body = "\n".join(self.items)
        text = "\n".join(
            f'<text x="{x}" y="{y}" font-family="sans-serif" font-size="14" '
            f'fill="#3b2a4a">{s}</text>' for x, y, s in labels)
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
               f'<rect width="100%" height="100%" fill="{background}"/>{body}{text}</svg>')
        tmp = out + ".svg"
        with open(tmp, "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-o", out, tmp], check=True)
        os.remove(tmp)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--assets", required=True, help="the build's assets folder")
    ap.add_argument("--source", required=True, help="the source tree (for data/)")
    ap.add_argument("--skeleton", help="skeleton name in data/anim")
    ap.add_argument("--anim", help="animation name (setup pose when absent)")
    ap.add_argument("--frames", type=int, default=1)
    ap.add_argument("--times", help="comma separated times instead of --frames")
    ap.add_argument("--attach", action="append", default=[],
                    help="SPRITE@BONE: draw a sprite at a bone's position (translation only)")
    ap.add_argument("--under", action="append", default=[],
                    help="SPRITE@BONE like --attach, drawn behind the skeleton")
    ap.add_argument("--with", dest="extra", action="append", default=[],
                    help="SKELETON:ANIM drawn over the first skeleton at the same origin and time")
    ap.add_argument("--sprites", help="comma separated sprites drawn in a row instead")
    ap.add_argument("--bounds", default="-1.2,1.2,-1.6,1.1", help="xmin,xmax,ymin,ymax")
    ap.add_argument("--scale", type=float, default=200.0, help="pixels per unit")
    ap.add_argument("--background", default="#cfe0f5")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    with open(os.path.join(args.source, "data/art/sprites.json")) as f:
        sprites = json.load(f)["sprites"]
    sheet = Sheet(args.assets, sprites)
    xmin, xmax, ymin, ymax = (float(v) for v in args.bounds.split(","))
    fw, fh = (xmax - xmin) * args.scale, (ymax - ymin) * args.scale
    labels = []

    if args.sprites:
        names = args.sprites.split(",")
        for i, name in enumerate(names):
            view = (args.scale, 0, 0, -args.scale, (i * (xmax - xmin) - xmin) * args.scale,
                    ymax * args.scale)
            sheet.add(view, (1, 0, 0, 1, 0, 0), name)
        sheet.write(args.out, int(fw * len(names)), int(fh), args.background, labels)
        return 0

    with open(os.path.join(args.source, "data/anim", args.skeleton + ".json")) as f:
        skel = json.load(f)
    anim = skel["animations"][args.anim] if args.anim else None
    if args.times:
        times = [float(v) for v in args.times.split(",")]
    elif anim and args.frames > 1:
        times = [anim["duration"] * i / (args.frames - 1) for i in range(args.frames)]
    else:
        times = [0.0]
    for col, t in enumerate(times):
        view = (args.scale, 0, 0, -args.scale, (col * (xmax - xmin) - xmin) * args.scale,
                ymax * args.scale)
        world, slots = pose(skel, args.anim, t)

        def attach(items):
            for item in items:
                name, bone = item.split("@")
                m = world[bone]
                sheet.add(view, (1, 0, 0, 1, m[4], m[5]), name)

        attach(args.under)
        for m, sprite, alpha in slots:
            if sprite and alpha > 0.001:
                sheet.add(view, m, sprite, alpha)
        attach(args.attach)
        for item in args.extra:
            other, other_anim = item.split(":")
            with open(os.path.join(args.source, "data/anim", other + ".json")) as f:
                other_skel = json.load(f)
            for m, sprite, alpha in pose(other_skel, other_anim, t)[1]:
                if sprite and alpha > 0.001:
                    sheet.add(view, m, sprite, alpha)
        labels.append((col * fw + 6, 18, f"{t:.2f}s"))
    sheet.write(args.out, int(fw * len(times)), int(fh), args.background, labels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
