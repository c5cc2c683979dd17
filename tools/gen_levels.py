#!/usr/bin/env python3
"""Writes the campaign's level assets assets/lvls/1..60.json.

The campaign is laid out as a table of what each level brings (a new enemy kind, a new ultra
variant, a boss or a mix of what the player has already met); the waves of a level are then
drawn from a threat budget that grows with the level number. The draw is seeded by the level
number, so running the script again gives the same files; tune DIFFICULTY, the stage scales,
the crowd density and the weights and run it again (tools/balance measures the result).

    tools/gen_levels.py [--out assets/lvls]
"""
import argparse
import json
import random
from pathlib import Path

# Threat of one enemy of each kind, about what a kill costs the player in arrows and risk.
WEIGHT = {
    "swordm": 2, "archer": 3, "spearm": 3, "axeman": 4, "swordm_long": 4, "archer_mini": 4,
    "pixm": 6, "giant_clup": 18, "swordm_golden": 7, "fly_bomb": 4, "catapult": 12,
    "swordm_tall": 10, "fly_spear": 5, "ram": 24, "giant_rock": 15, "fly_bomb_blue": 6,
}
ULTRA_WEIGHT = {
    "speed_1_5": 1.3, "health_1_5": 1.4, "speed_2": 1.6, "health_2_5": 2.2,
    "super_lowHealth": 1.6, "super_lowSpeed": 2.0, "super_2": 3.0, "super_2_5_lowSpeed": 2.8,
}
# Kinds that come in ones and twos rather than crowds.
HEAVY = {"giant_clup", "giant_rock", "ram", "catapult", "swordm_golden", "pixm"}

STAGES = [(1, 20, "rise of war chiefs"), (21, 40, "assualt doom"), (41, 60, "long dead road")]

# What each level brings. ("kind", K): K is met for the first time; ("ultra", U): the ultra
# variant U is met for the first time, on kinds already known; ("boss", K, U, escort): a boss
# level; anything not listed is a mix of what is known.
PLAN = {
    1: ("kind", "swordm"),
    2: ("kind", "archer"),
    3: ("kind", "spearm"),
    5: ("kind", "axeman"),
    6: ("ultra", "speed_1_5"),
    8: ("kind", "swordm_long"),
    9: ("ultra", "health_1_5"),
    10: ("boss", "giant_clup", None, ["swordm", "spearm"]),
    12: ("kind", "archer_mini"),
    14: ("kind", "pixm"),
    16: ("ultra", "speed_2"),
    20: ("boss", "swordm_golden", "health_1_5", ["swordm_long", "axeman", "archer"]),
    21: ("kind", "fly_bomb"),
    23: ("kind", "catapult"),
    25: ("kind", "swordm_tall"),
    26: ("kind", "fly_spear"),
    27: ("ultra", "health_2_5"),
    28: ("kind", "ram"),
    30: ("boss", "giant_rock", None, ["swordm_tall", "fly_bomb", "spearm"]),
    31: ("kind", "fly_bomb_blue"),
    33: ("ultra", "super_lowHealth"),
    35: ("ultra", "super_lowSpeed"),
    38: ("ultra", "super_2"),
    40: ("boss", "giant_clup", "super_2", ["catapult", "swordm_tall", "fly_spear"]),
    44: ("ultra", "super_2_5_lowSpeed"),
    50: ("boss", "giant_rock", "health_2_5", ["ram", "fly_bomb_blue", "swordm_golden"]),
    60: ("boss", "swordm_golden", "super_2_5_lowSpeed", ["giant_clup", "catapult", "ram",
                                                          "fly_bomb_blue"]),
}

# Overall scale of the threat budget; the one knob of the first tuning pass.
DIFFICULTY = 1.0


# Levels the built-in player at skill 0.8 could not win within a few tries get a smaller budget.
LEVEL_SCALE = {29: 0.8, 39: 0.8, 40: 0.7, 43: 0.4, 44: 0.8, 46: 0.55, 47: 0.55, 48: 0.65, 52: 0.85,
               53: 0.8, 54: 1.15, 56: 0.7, 57: 1.15, 58: 0.6, 59: 0.95, 60: 1.15}


# Each stage asks for what the market sells by then: a player who buys nothing meets the second
# stage's crowds with the first stage's bow. (first, last): the factor climbs along the stage,
# as the bows bought along it get stronger.
STAGE_SCALE = {1: (1.0, 1.3), 2: (1.5, 1.5), 3: (3.0, 13.0)}
# How much closer together waves and their enemies come: a bigger budget alone only makes a
# level longer, not harder.
DENSITY = {1: (1.0, 1.15), 2: (1.0, 1.0), 3: (3.0, 8.5)}


# How much more a boss level asks than its neighbours: the first stage's war chiefs are the
# walls a player meets there.
BOSS_SCALE = {1: 1.5, 2: 1.15, 3: 1.15}


# Levels whose first wave comes as one tight group, so that a spell landing in it reaches
# the others too: level: seconds between its enemies.
TIGHT_FIRST = {6: 0.3}


# In the last stage most crowds come as ultras, and in bigger crowds: an upgraded ability bow
# clears plain crowds by its spell alone.
ULTRA_SHARE = {3: 0.85}
ULTRA_CROWD = {3: 8}
# The ultras that outlast a spell.
TOUGH = {"health_2_5", "super_2", "super_2_5_lowSpeed"}


def stage_of(level):
    return next(i for i, (lo, hi, _) in enumerate(STAGES, 1) if lo <= level <= hi)


def along(table, level):
    lo, hi, _ = STAGES[stage_of(level) - 1]
    first, last = table[stage_of(level)]
    return first + (last - first) * (level - lo) / (hi - lo)


def budget(level):
    return (DIFFICULTY * along(STAGE_SCALE, level) * LEVEL_SCALE.get(level, 1.0) *
            (10 + 4.2 * level**0.93))


def known_before(level):
    kinds, ultras = [], []
    for n in range(1, level):
        p = PLAN.get(n)
        if not p:
            continue
        if p[0] == "kind" and p[1] not in kinds:
            kinds.append(p[1])
        elif p[0] == "ultra":
            ultras.append(p[1])
        elif p[0] == "boss" and p[1] not in kinds:
            kinds.append(p[1])
    return kinds, ultras


def wave(name, count, period, offset, ultra=None, wait=False):
    w = {"name": name, "count": count, "period": round(period, 2), "offset": round(offset, 1)}
    if ultra:
        w["ultra"] = ultra
    if wait:
        w["wait_after_offset"] = True
    return w


def fill(rng, level, pool, ultras, threat, start, length, waves, heavy_waves=2):
    """Adds waves of the known pool until the threat budget is spent."""
    light = [k for k in pool if k not in HEAVY] or pool
    heavy = [k for k in pool if k in HEAVY]
    t = start
    while threat > 1.5:
        if heavy and heavy_waves > 0 and rng.random() < 0.25:
            heavy_waves -= 1
            kind = rng.choice(heavy)
            count = 1
        else:
            kind = rng.choice(light)
            count = max(2, min(10, int(threat / WEIGHT[kind] * rng.uniform(0.25, 0.5))))
        ultra = None
        # Ultras go on the crowd; a giant or a siege machine is a boss's part.
        if ultras and kind not in HEAVY and rng.random() < ULTRA_SHARE.get(
                stage_of(level), min(0.5, 0.1 + level / 120)):
            tough = [u for u in ultras if u in TOUGH] if stage_of(level) == 3 else []
            ultra = rng.choice(tough or ultras)
            count = min(count, ULTRA_CROWD.get(stage_of(level), 5))
        cost = count * WEIGHT[kind] * (ULTRA_WEIGHT[ultra] if ultra else 1)
        if cost > threat * 1.4 and count > 1:
            count = max(1, int(count * threat / cost))
            cost = count * WEIGHT[kind] * (ULTRA_WEIGHT[ultra] if ultra else 1)
        crowd = along(DENSITY, level)
        period = max(1.5 / crowd, length / max(count, 1) * rng.uniform(0.5, 0.9) / crowd)
        waves.append(wave(kind, count, period, t, ultra))
        threat -= cost
        t += rng.uniform(4, 9) / crowd
    return waves


def make_level(level):
    rng = random.Random(level * 7919)
    kinds, ultras = known_before(level)
    plan = PLAN.get(level, ("mix",))
    threat = budget(level)
    length = 30 + level * 0.6
    waves = []
    if plan[0] == "kind":
        new = plan[1]
        # The newcomer comes first and alone, then again with the others.
        n = 1 if new in HEAVY else 3
        waves.append(wave(new, n, 5, 0 if not kinds else 2))
        threat -= n * WEIGHT[new]
        if kinds:
            threat *= 0.7
            fill(rng, level, kinds, [], threat * 0.75, 10, length, waves)
            waves.append(wave(new, 1 if new in HEAVY else 2, 6, 24))
        else:
            waves[0] = wave(new, 5, 4, 0)
    elif plan[0] == "ultra":
        u = plan[1]
        base = [k for k in kinds if k not in HEAVY]
        host = base[(level // 3) % len(base)]
        waves.append(wave(host, 3, TIGHT_FIRST.get(level, 4), 2, u))
        threat -= 3 * WEIGHT[host] * ULTRA_WEIGHT[u]
        fill(rng, level, kinds, [], threat * 0.7, 12, length, waves)
    elif plan[0] == "boss":
        boss, u, escort = plan[1], plan[2], plan[3]
        threat *= BOSS_SCALE[stage_of(level)]
        fill(rng, level, escort, [], threat * 0.55, 0, length * 0.6, waves, 1)
        waves.append(wave(boss, 1, 6, 18, u, wait=True))
        threat -= WEIGHT[boss] * (ULTRA_WEIGHT[u] if u else 1)
        fill(rng, level, escort, [], max(0, threat * 0.4), 26, length * 0.5, waves, 1)
    else:
        fill(rng, level, kinds, ultras, threat, 0, length, waves)
    entry = {"bonus": 20 + 6 * (level - 1), "waves": waves}
    if plan[0] in ("kind", "boss") and plan[1] not in kinds:
        entry["newUnlockedUnit"] = plan[1]
    return entry


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(Path(__file__).resolve().parent.parent / "assets/lvls"))
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for level in range(1, STAGES[-1][1] + 1):
        (out / f"{level}.json").write_text(json.dumps(make_level(level), indent=2) + "\n")


if __name__ == "__main__":
    main()
