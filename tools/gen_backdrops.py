#!/usr/bin/env python3
"""Writes the backdrops behind the battle, assets/prefabs/backdrops/NAME.json.

Each backdrop is a child of the camera's "#backs": a sky gradient, a sun or moon, drifting
clouds, two or three layers of hills, trees or ruins, and textured ground, all vector sprites
in the "back" sorting layer (one batch for the whole backdrop). Coordinates are the camera's:
the view is 23 high around its centre, the ground line is at y = -8, and everything reaches
x = +-40 so that a 21:9 screen and a camera shake still show no edge.

The shapes are drawn from a random source seeded by the backdrop's name, so running the
script again gives the same files; change a palette or a layer below and run it again.

    tools/gen_backdrops.py [--out assets/prefabs/backdrops]
"""
import argparse
import json
import math
import random
import zlib
from pathlib import Path

GROUND = -8.0
SKY_TOP = 13.0
BOTTOM = -13.5
REACH = 40.0

# Sorting order inside "back", from far to near.
SKY, SUN, CLOUD_FAR, FAR, MID, CLOUD_NEAR, NEAR, EARTH, DETAIL = range(9)


def rgba(c, a=1.0):
    return [round(c[0], 3), round(c[1], 3), round(c[2], 3), a]


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def sprite(order, **fields):
    s = {"type": "sprite", "sorting_layer": "back", "order": order}
    s.update(fields)
    return s


def node(name, components, position=None, children=None):
    n = {"name": name}
    if position is not None:
        n["position"] = [round(position[0], 3), round(position[1], 3)]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def rect(name, order, x, y, w, h, color):
    return node(name, [sprite(order, size=[round(w, 3), round(h, 3)], color=color)], (x, y))


def circle(name, order, x, y, d, color):
    return node(name, [sprite(order, shape="circle", size=[round(d, 3), round(d, 3)],
                              color=color)], (x, y))


def poly(name, order, points, color, position=(0, 0)):
    pts = [[round(p[0], 3), round(p[1], 3)] for p in points]
    return node(name, [sprite(order, shape="polygon", points=pts, color=color)], position)


def layer(name, children, follow=1.0, drift=0.0, wrap=0.0):
    """A group moved as one; `follow` is how much of the camera's shake it takes (1: none of
    the world's shake shows on it, as for the sky), `drift` a steady sideways speed."""
    comp = {"type": "backdrop_layer", "follow": follow}
    if drift:
        comp["drift"] = drift
        comp["wrap"] = wrap
    return node(name, [comp], (0, 0), children)


def sky_at(p, y):
    # Most of the change sits near the horizon, as in a real sky.
    t = min(1.0, max(0.0, (y - GROUND + 2) / (SKY_TOP - GROUND + 2)))
    return mix(p["horizon"], p["zenith"], t ** 0.7)


def sky(p):
    bands = 36
    out = []
    h = (SKY_TOP - GROUND + 1.5) / bands
    for i in range(bands):
        c = sky_at(p, GROUND - 1.5 + h * (i + 0.5))
        y = GROUND - 1.5 + h * (i + 0.5)
        out.append(rect(f"band {i}", SKY, 0, y, 2 * REACH + 4, h + 0.02, rgba(c)))
    return layer("sky", out)


def sun(p, rng):
    x, y, d = p["sun"]
    out = []
    for k, (scale, alpha) in enumerate(((2.6, 0.10), (1.8, 0.18), (1.35, 0.3))):
        out.append(circle(f"halo {k}", SUN, x, y, d * scale, rgba(p["sun_color"], alpha)))
    out.append(circle("disc", SUN, x, y, d, rgba(p["sun_color"])))
    if p.get("craters"):
        for k in range(3):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(0.1, 0.3) * d
            out.append(circle(f"crater {k}", SUN, x + math.cos(a) * r, y + math.sin(a) * r,
                              d * rng.uniform(0.14, 0.24), rgba(mix(p["sun_color"], [0.5] * 3, 0.3))))
    if p.get("stars"):
        for k in range(p["stars"]):
            sx, sy = rng.uniform(-REACH, REACH), rng.uniform(GROUND + 6, SKY_TOP - 1)
            out.append(circle(f"star {k}", SUN, sx, sy, rng.uniform(0.08, 0.18),
                              rgba([1, 1, 0.92], rng.uniform(0.5, 0.95))))
    return layer("sun", out)


def cloud(name, order, x, y, size, color, rng):
    puffs = []
    n = rng.randint(3, 5)
    for k in range(n):
        t = (k - (n - 1) / 2) / max(1, n - 1)
        d = size * (1 - abs(t) * 0.8) * rng.uniform(0.8, 1.1)
        puffs.append(circle(f"puff {k}", order, t * size * 1.6, (d - size) * 0.25, d, color))
    puffs.append(node("base", [sprite(order, shape="capsule", size=[round(size * 2.4, 3),
                                                                    round(size * 0.45, 3)],
                                      color=color)], (0, -size * 0.3)))
    return node(name, [], (x, y), puffs)


def clouds(p, rng, name, order, count, y_range, size_range, speed, alpha):
    wrap = 2 * REACH + 10
    out = []
    for k in range(count):
        x = -wrap / 2 + wrap * (k + rng.uniform(0.1, 0.9)) / count
        y = rng.uniform(*y_range)
        # Opaque, tinted by the sky behind, so overlapping puffs show no seams.
        out.append(cloud(f"cloud {k}", order, x, y, rng.uniform(*size_range),
                         rgba(mix(sky_at(p, y), p["cloud"], alpha)), rng))
    return layer(name, out, follow=0.9, drift=speed, wrap=wrap)


def ridge(rng, base, height, roughness, step, bottom, sharp=False):
    """A closed outline from `bottom` up to a wavy top line across the whole reach. The bottom
    hides behind the next layer with room for a shake: drawing less of what is covered keeps
    the fill cheap."""
    pts = [[-REACH - 2, bottom]]
    phase = rng.uniform(0, 2 * math.pi)
    x = -REACH - 2
    while x <= REACH + 2:
        wave = math.sin(x * 0.11 + phase) * 0.6 + math.sin(x * 0.27 + phase * 2) * 0.4
        y = base + height * (0.5 + 0.5 * wave) + rng.uniform(-roughness, roughness)
        if sharp:
            y += rng.uniform(0, height * 0.5) * (rng.random() < 0.4)
        pts.append([x, y])
        x += step
    pts.append([REACH + 2, bottom])
    return pts


def scattered(rng, count, scale, lo, hi):
    """`count` places across the reach, each with its own size between lo and hi x scale."""
    for k in range(count):
        x = rng.uniform(-REACH, REACH)
        yield k, x, scale * rng.uniform(lo, hi)


def trees(rng, order, color, trunk, count, base, scale):
    out = []
    for k, x, s in scattered(rng, count, scale, 0.7, 1.2):
        out.append(rect(f"trunk {k}", order, x, base + s * 0.6, s * 0.22, s * 1.2, rgba(trunk)))
        out.append(circle(f"crown {k}", order, x, base + s * 1.5, s * 1.3, rgba(color)))
        out.append(circle(f"crown {k} side", order, x + s * 0.35, base + s * 1.2, s * 0.9,
                          rgba(color)))
    return out


def pines(rng, order, color, count, base, scale):
    out = []
    for k, x, s in scattered(rng, count, scale, 0.7, 1.3):
        out.append(poly(f"pine {k}", order,
                        [[-0.45 * s, 0], [0, 2.6 * s], [0.45 * s, 0]], rgba(color), (x, base)))
    return out


def dead_trees(rng, order, color, count, base, scale):
    out = []
    for k, x, s in scattered(rng, count, scale, 0.8, 1.2):
        lean = rng.uniform(-0.3, 0.3)
        pts = [[-0.12 * s, 0], [lean * s - 0.06 * s, 2.2 * s], [lean * s - 0.9 * s, 3.0 * s],
               [lean * s - 0.8 * s, 3.1 * s], [lean * s, 2.5 * s], [lean * s + 0.1 * s, 3.4 * s],
               [lean * s + 0.2 * s, 3.4 * s], [lean * s + 0.12 * s, 2.4 * s],
               [lean * s + 0.8 * s, 2.9 * s], [lean * s + 0.85 * s, 2.8 * s],
               [lean * s + 0.1 * s, 2.0 * s], [0.12 * s, 0]]
        out.append(poly(f"dead tree {k}", order, pts, rgba(color), (x, base)))
    return out


def ruins(rng, order, color, count, base, scale):
    out = []
    x = -REACH + rng.uniform(0, 6)
    k = 0
    while x < REACH and k < count:
        w = scale * rng.uniform(2.5, 5)
        h = scale * rng.uniform(1.5, 4)
        pts = [[0, 0], [0, h]]
        # Battlements along the top, with a broken end.
        teeth = max(2, int(w / (0.7 * scale)))
        tw = w / teeth
        for t in range(teeth):
            top = h + (0.5 * scale if t % 2 == 0 else 0)
            pts += [[t * tw, top], [(t + 1) * tw, top]]
        pts += [[w, h * rng.uniform(0.4, 0.8)], [w * 0.8, h * 0.3], [w, 0]]
        out.append(poly(f"wall {k}", order, pts, rgba(color), (x, base)))
        if rng.random() < 0.5:
            tx, tw2 = x + w * 0.5, scale * 1.2
            th = h + scale * rng.uniform(1.5, 3)
            out.append(poly(f"tower {k}", order,
                            [[-tw2 / 2, 0], [-tw2 / 2, th], [0, th + scale * 0.9],
                             [tw2 / 2, th - scale * 0.8], [tw2 / 2, 0]], rgba(color), (tx, base)))
        x += w + scale * rng.uniform(2, 7)
        k += 1
    return out


def crosses(rng, order, color, count, base):
    out = []
    for k in range(count):
        x = rng.uniform(-REACH, REACH)
        h = rng.uniform(0.7, 1.1)
        out.append(rect(f"post {k}", order, x, base + h / 2, 0.14, h, rgba(color)))
        out.append(rect(f"arm {k}", order, x, base + h * 0.7, 0.55, 0.12, rgba(color)))
    return out


def ground(p, rng):
    out = [rect("earth", EARTH, 0, GROUND - 1.3, 2 * REACH + 4, 2.6, rgba(p["earth"]))]
    # A darker band deeper down gives the soil some depth.
    out.append(rect("deep", EARTH, 0, (GROUND - 2.6 + BOTTOM) / 2, 2 * REACH + 4,
                    GROUND - 2.6 - BOTTOM, rgba(mix(p["earth"], [0, 0, 0], 0.25))))
    top = p["top"]
    out.append(rect("top", DETAIL, 0, GROUND - 0.18, 2 * REACH + 4, 0.36, rgba(top)))
    for k in range(45):
        x = rng.uniform(-REACH, REACH)
        y = rng.uniform(BOTTOM + 0.3, GROUND - 0.6)
        shade = mix(p["earth"], [1, 1, 1] if rng.random() < 0.5 else [0, 0, 0], 0.18)
        w = rng.uniform(0.2, 0.7)
        out.append(node(f"stone {k}", [sprite(DETAIL, shape="capsule",
                                              size=[round(w, 3), round(w * 0.5, 3)],
                                              color=rgba(shade))], (x, y)))
    tuft = p.get("tuft")
    if tuft:
        for k in range(30):
            x = rng.uniform(-REACH, REACH)
            h = rng.uniform(0.25, 0.5)
            out.append(poly(f"tuft {k}", DETAIL,
                            [[-0.25, 0], [-0.18, h], [-0.05, 0.05], [0, h * 1.2], [0.07, 0.05],
                             [0.2, h * 0.9], [0.25, 0]], rgba(tuft), (x, GROUND - 0.05)))
    for k in range(p.get("flowers", 0)):
        x = rng.uniform(-REACH, REACH)
        c = rng.choice(p["flower_colors"])
        out.append(circle(f"flower {k}", DETAIL, x, GROUND + 0.12, 0.2, rgba(c)))
    return layer("ground", out, follow=0.0)


def backdrop(name, p):
    rng = random.Random(zlib.crc32(name.encode()))
    children = [sky(p), sun(p, rng)]
    children.append(clouds(p, rng, "far clouds", CLOUD_FAR, p.get("far_clouds", 4),
                           (GROUND + 11, SKY_TOP - 3), (1.0, 1.6), p.get("wind", 0.25), 0.55))
    far = [poly("ridge", FAR, ridge(rng, GROUND + p["far_h"][0], p["far_h"][1], 0.25, 2.5, GROUND + p["mid_h"][0] - 1.2,
                                    p.get("sharp", False)), rgba(p["far"]))]
    children.append(layer("far", far, follow=0.8))
    mid = [poly("ridge", MID, ridge(rng, GROUND + p["mid_h"][0], p["mid_h"][1], 0.1, 3.0, GROUND - 1.2),
                rgba(p["mid"]))]
    base = GROUND + p["mid_h"][0] + 0.3
    kind = p["mid_things"]
    if kind == "trees":
        mid += trees(rng, MID, p["mid_things_color"], p["trunk"], 12, base, 1.1)
    elif kind == "pines":
        mid += pines(rng, MID, p["mid_things_color"], 22, base, 1.1)
    elif kind == "ruins":
        mid += ruins(rng, MID, p["mid_things_color"], 10, base, 1.0)
    elif kind == "dead":
        mid += dead_trees(rng, MID, p["mid_things_color"], 10, base, 1.1)
    children.append(layer("middle", mid, follow=0.5))
    children.append(clouds(p, rng, "near clouds", CLOUD_NEAR, p.get("near_clouds", 3),
                           (GROUND + 13, SKY_TOP - 2), (1.4, 2.2), p.get("wind", 0.25) * 1.8,
                           0.85))
    near = [poly("ridge", NEAR, ridge(rng, GROUND - 0.2, p["near_h"], 0.05, 3.5, GROUND - 1.0),
                 rgba(p["near"]))]
    if p.get("near_things") == "crosses":
        near += crosses(rng, NEAR, mix(p["near"], [0, 0, 0], 0.35), 9, GROUND + p["near_h"] * 0.4)
    if p.get("near_things") == "bushes":
        for k in range(14):
            x = rng.uniform(-REACH, REACH)
            d = rng.uniform(0.8, 1.6)
            near.append(circle(f"bush {k}", NEAR, x, GROUND + d * 0.2, d, rgba(p["near"])))
    children.append(layer("near", near, follow=0.2))
    children.append(ground(p, rng))
    return {"name": name, "children": children}


BACKDROPS = {
    # Levels 1-20: a bright meadow with round trees, where the war chiefs rise.
    "meadow": {
        "zenith": [0.3, 0.56, 0.9], "horizon": [0.78, 0.9, 0.97],
        "sun": (15, 7.5, 2.6), "sun_color": [1.0, 0.93, 0.55],
        "cloud": [1, 1, 1], "wind": 0.3,
        "far": [0.58, 0.74, 0.7], "far_h": (3.5, 4.5),
        "mid": [0.45, 0.67, 0.38], "mid_h": (1.0, 2.5),
        "mid_things": "trees", "mid_things_color": [0.3, 0.52, 0.27], "trunk": [0.4, 0.28, 0.18],
        "near": [0.36, 0.58, 0.28], "near_h": 1.0, "near_things": "bushes",
        "earth": [0.47, 0.34, 0.22], "top": [0.35, 0.6, 0.24], "tuft": [0.3, 0.55, 0.2],
    },
    # Levels 21-40: the assault, ruined walls under a smoky red sky.
    "siege": {
        "zenith": [0.3, 0.17, 0.22], "horizon": [0.96, 0.56, 0.3],
        "sun": (-9, 3.0, 4.2), "sun_color": [1.0, 0.45, 0.22],
        "cloud": [0.38, 0.27, 0.27], "wind": 0.45, "far_clouds": 5, "near_clouds": 4,
        "far": [0.52, 0.3, 0.3], "far_h": (3.0, 6.0), "sharp": True,
        "mid": [0.5, 0.32, 0.3], "mid_h": (0.8, 1.5),
        "mid_things": "ruins", "mid_things_color": [0.4, 0.26, 0.26],
        "near": [0.52, 0.37, 0.27], "near_h": 1.2,
        "earth": [0.38, 0.27, 0.19], "top": [0.5, 0.36, 0.22],
    },
    # Levels 41-60: the long dead road, grey fog, bare trees and graves.
    "wastes": {
        "zenith": [0.15, 0.18, 0.26], "horizon": [0.58, 0.62, 0.6],
        "sun": (10, 6.5, 2.2), "sun_color": [0.88, 0.9, 0.84],
        "cloud": [0.45, 0.48, 0.5], "wind": 0.2, "far_clouds": 6,
        "far": [0.42, 0.46, 0.47], "far_h": (2.5, 5.0),
        "mid": [0.4, 0.44, 0.44], "mid_h": (0.6, 1.8),
        "mid_things": "dead", "mid_things_color": [0.27, 0.29, 0.3],
        "near": [0.35, 0.38, 0.37], "near_h": 1.0, "near_things": "crosses",
        "earth": [0.33, 0.3, 0.27], "top": [0.42, 0.4, 0.34], "tuft": [0.45, 0.44, 0.32],
    },
    # The catalogue's backgrounds.
    "day": {
        "zenith": [0.2, 0.5, 0.92], "horizon": [0.66, 0.86, 1.0],
        "sun": (-12, 8, 2.2), "sun_color": [1.0, 0.97, 0.7],
        "cloud": [1, 1, 1], "wind": 0.35, "far_clouds": 5, "near_clouds": 4,
        "far": [0.5, 0.75, 0.5], "far_h": (2.5, 4.0),
        "mid": [0.38, 0.7, 0.32], "mid_h": (0.8, 2.5), "mid_things": "none",
        "near": [0.3, 0.62, 0.25], "near_h": 1.3,
        "earth": [0.5, 0.36, 0.22], "top": [0.36, 0.66, 0.24], "tuft": [0.3, 0.6, 0.2],
        "flowers": 30, "flower_colors": [[1, 0.9, 0.3], [1, 1, 1], [0.95, 0.4, 0.5]],
    },
    "dusk": {
        "zenith": [0.26, 0.18, 0.42], "horizon": [0.99, 0.62, 0.42],
        "sun": (4, GROUND + 6.0, 5.0), "sun_color": [1.0, 0.72, 0.38],
        "cloud": [0.92, 0.55, 0.6], "wind": 0.2,
        "far": [0.62, 0.46, 0.64], "far_h": (3.0, 4.0),
        "mid": [0.52, 0.37, 0.56], "mid_h": (1.0, 2.2), "mid_things": "none",
        "near": [0.44, 0.31, 0.48], "near_h": 1.1,
        "earth": [0.3, 0.21, 0.22], "top": [0.38, 0.26, 0.34],
    },
    "night": {
        "zenith": [0.04, 0.05, 0.14], "horizon": [0.16, 0.2, 0.36],
        "sun": (12, 6.5, 2.8), "sun_color": [0.96, 0.94, 0.82], "craters": True, "stars": 60,
        "cloud": [0.22, 0.25, 0.38], "wind": 0.15, "far_clouds": 3, "near_clouds": 2,
        "far": [0.2, 0.26, 0.38], "far_h": (3.0, 4.0),
        "mid": [0.27, 0.34, 0.44], "mid_h": (0.8, 1.8),
        "mid_things": "pines", "mid_things_color": [0.17, 0.24, 0.3],
        "near": [0.32, 0.39, 0.46], "near_h": 0.9,
        "earth": [0.16, 0.13, 0.12], "top": [0.12, 0.2, 0.16], "tuft": [0.12, 0.22, 0.17],
    },
}


def dump(n, depth=0):
    """One object a line, children indented under their parent."""
    if "children" not in n:
        return json.dumps(n)
    pad = "  " * (depth + 1)
    head = json.dumps({k: v for k, v in n.items() if k != "children"})[:-1]
    kids = (",\n").join(pad + dump(c, depth + 1) for c in n["children"])
    return head + (', ' if len(head) > 1 else '') + '"children": [\n' + kids + "\n" + "  " * depth + "]}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(Path(__file__).resolve().parent.parent /
                                          "assets/prefabs/backdrops"))
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name, p in BACKDROPS.items():
        (out / f"{name}.json").write_text(dump(backdrop(name, p)) + "\n")
        print(f"{out / name}.json")


if __name__ == "__main__":
    main()
