#!/usr/bin/env python3
"""A mock play screen (640 x 1136 reference pixels, 6.4 x 11.36 units) built from the
rendered sprites and the skeletons' setup poses: sky, clouds, meadow, cloth, a small
stack and the fox carrying a piece. For judging the art together, not a game layout.

  scene.py --assets BUILD/assets --source SOURCE_TREE --out scene.png [--scale 100]
"""
import argparse
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compose import Sheet, mul, pose  # noqa: E402

CLOTH_Y = 1.9


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--assets", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--scale", type=float, default=100.0)
    ap.add_argument("--fox-anim", default="in_fox_flying_right")
    ap.add_argument("--time", type=float, default=0.1)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    with open(os.path.join(args.source, "data/art/sprites.json")) as f:
        sprites = json.load(f)["sprites"]

    def skeleton(name):
        with open(os.path.join(args.source, "data/anim", name + ".json")) as f:
            return json.load(f)

    s = args.scale
    view = (s, 0, 0, -s, 0, 11.36 * s)
    sheet = Sheet(args.assets, sprites)

    def at(x, y, sx=1.0, rot=0.0):
        import math
        r = math.radians(rot)
        return (sx * math.cos(r), sx * math.sin(r), -math.sin(r), math.cos(r), x, y)

    sheet.add(view, at(3.2, 0), "sky")
    sheet.add(view, at(1.4, 8.6), "cloud_0")
    sheet.add(view, at(5.1, 6.2), "cloud_1")
    sheet.add(view, at(0.6, 4.4), "cloud_1")
    sheet.add(view, at(3.2, CLOTH_Y - 1.25), "ground_bg")
    for m, sprite, alpha in pose(skeleton("cloth"), None, 0)[1]:
        if sprite:
            sheet.add(view, mul(at(3.2, CLOTH_Y), m), sprite, alpha)
    stack = [(3.0, 0, "zibbo_basic"), (3.25, 4, "zibbo_basic"), (3.05, -3, "zibbo_heavy"),
             (3.35, 6, "zibbo_basic")]
    y = CLOTH_Y
    for x, rot, name in stack:
        y += 1.0
        sheet.add(view, at(x, y, rot=rot), name)
    falling = (3.6, 7.2, -12, "zibbo_basic")
    sheet.add(view, at(falling[0], falling[1], rot=falling[2]), falling[3])
    fox_at = at(2.2, 9.6)
    world, slots = pose(skeleton("fox"), args.fox_anim, args.time)
    holder = world["holder"]
    sheet.add(view, mul(fox_at, (1, 0, 0, 1, holder[4], holder[5])), "zibbo_heavy")
    for m, sprite, alpha in slots:
        if sprite and alpha > 0.001:
            sheet.add(view, mul(fox_at, m), sprite, alpha)
    for m, sprite, alpha in pose(skeleton("sweat"), "animation", 0.25)[1]:
        if sprite and alpha > 0.001:
            sheet.add(view, mul(fox_at, m), sprite, alpha)
    for x, y, name, k in [(4.7, 8.3, "spark_star", 1.0), (4.3, 8.7, "spark_puff", 0.8),
                          (5.0, 8.8, "spark_star", 0.6)]:
        sheet.add(view, (k, 0, 0, k, x, y), name)
    sheet.write(args.out, int(6.4 * s), int(11.36 * s), "#ffffff", [])
    return 0


if __name__ == "__main__":
    sys.exit(main())
