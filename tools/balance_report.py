#!/usr/bin/env python3
"""Rough balance check of the main maps: a one-dimensional fight model over the spawn timelines.

For each main map it estimates the squad a player has at that point (families owned, levels
bought with the gold of the maps before, survivors picked up) and runs the map's timeline
second by second: the squad kills at its damage rate (focus fire, 60 % of the nominal rate for
walking, overkill and misses), every living enemy deals a share of its nominal damage rate and
heroes fall as the squad's life pool runs out. A careless player stands in the crowd (half of
the enemies' damage lands); a careful one kites and lets the slow-motion help (a fifth lands).
Prints the squad life left at the end in both cases and whether the goal was met.

Reads assets/Data; run after gen_content.py:  python3 tools/balance_report.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_content as G  # noqa: E402

D = os.path.join(G.DATA_DIR)


def load(name):
    with open(os.path.join(D, name + ".json"), encoding="utf-8") as f:
        return json.load(f)["dataArray"]


MON = {m["id"]: m for m in load("monster")}
ROWS = {r["id"]: r for r in load("monster_refresh")}
GROUPS = {g["id"]: g for g in load("monster_list")}
CHARS = {c["id"]: c for c in load("character")}
PKG = {p["id"]: p for p in load("package")}
with open(os.path.join(D, "character_level.json"), encoding="utf-8") as f:
    LV = {t["tableName"]: {r["id"]: r for r in t["dataArray"]} for t in json.load(f)["tableArray"]}


def ids(text):
    return [int(x) for x in text.split(",") if x]


def mean(values):
    values = list(values)
    return sum(values) / len(values)


def enemy_dps(e):
    return e["attack"] * max(1, e["attackNum"]) / max(1.0, e["interval"])


def kill_gold(e):
    if not e["drop"]:
        return 0.0
    total = 0.0
    for entry in e["drop"].split(";"):
        pid, weight = (int(v) for v in entry.split(","))
        for item in PKG[pid]["content"].split(";"):
            iid, cnt = (int(v) for v in item.split(","))
            if iid == G.GOLD:
                total += cnt * weight / 100.0
    return total * e["dropPro"] / 100.0


def spawns(m):
    """(time, enemy records) of the timeline, each group draw replaced by its average member."""
    a, b = ids(m["monsterList"])
    out = []
    for rid in range(a, b + 1):
        r = ROWS[rid]
        g = GROUPS[r["monGroup"]]
        for num, lst in ((r["ordNum"], g["ordMon"]), (r["eliteNum"], g["eliteMon"]), (r["bossNum"], g["bossMon"])):
            if num > 0 and lst:
                members = [MON[i] for i in ids(lst)]
                for _ in range(num):
                    out.append((r["time"], mean(e["life"] for e in members), mean(enemy_dps(e) for e in members)))
    return sorted(out)


def fight(m, squad_dps, squad_hp, heroes, landed):
    """Returns (life fraction left, seconds until the last spawn is dead or the squad fell)."""
    queue = spawns(m)
    alive = []
    hp = squad_hp
    t = 0
    limit = int(m["typePara"]) if m["type"] == 3 else 10 ** 6
    while (queue or alive) and hp > 0 and t < limit + 1:
        while queue and queue[0][0] <= t:
            _, life, dps = queue.pop(0)
            alive.append([life, dps])
        # heroes left scale the damage rate
        share = max(0.0, hp / squad_hp)
        budget = squad_dps * 0.6 * max(1.0 / heroes, share)
        while alive and budget > 0:
            hit = min(budget, alive[0][0])
            alive[0][0] -= hit
            budget -= hit
            if alive[0][0] <= 0:
                alive.pop(0)
        hp -= sum(d for _, d in alive) * landed
        t += 1
    return max(0.0, hp / squad_hp), t


def main():
    level = {1001: 1}
    gold = 0.0
    print("map   type squad meanLv enemies  enemyHP   squadDPS squadHP  careless careful  seconds")
    for m in load("map_level"):
        if m["levNum"] < 0:
            continue
        n = m["levNum"]
        owned = G.used_types_for(n)
        for t in owned:
            level.setdefault(t, 1)
        survivors = len([p for p in m["rolePos"].split(";") if p])
        heroes = len(owned) + survivors
        # survivors join at the player's levels: scale the owned families' mean
        per_dps = mean(LV[str(t)][level[t]]["attack"] * CHARS[t]["attackNum"] / CHARS[t]["interval"] for t in owned)
        per_hp = mean(LV[str(t)][level[t]]["life"] for t in owned)
        sq_dps, sq_hp = per_dps * heroes, per_hp * heroes
        sp = spawns(m)
        careless, _ = fight(m, sq_dps, sq_hp, heroes, 0.5)
        careful, secs = fight(m, sq_dps, sq_hp, heroes, 0.2)
        print("%d  %d   %3d  %5.1f   %5d  %8d  %8.0f %8.0f   %5.2f   %5.2f   %5d" % (
            m["id"], m["type"], heroes, mean(level[t] for t in owned), len(sp), sum(s[1] for s in sp), sq_dps, sq_hp,
            careless, careful, secs))
        # what the map pays: pass gold, drops, three minutes of hub income; spent on the cheapest level-up
        gold += m["passGold"] + sum(kill_gold(MON[i]) for i in [])  # drops added below
        a, b = ids(m["monsterList"])
        for rid in range(a, b + 1):
            r = ROWS[rid]
            g = GROUPS[r["monGroup"]]
            for num, lst in ((r["ordNum"], g["ordMon"]), (r["eliteNum"], g["eliteMon"]), (r["bossNum"], g["bossMon"])):
                if num > 0 and lst:
                    gold += num * mean(kill_gold(MON[i]) for i in ids(lst))
        gold += m["dailyIncome"] * 18
        while True:
            t = min(owned, key=lambda x: LV[str(x)][level[x]]["upCost"] or 10 ** 12)
            cost = LV[str(t)][level[t]]["upCost"]
            if cost <= 0 or cost > gold:
                break
            gold -= cost
            level[t] += 1
    print("levels after the last map:", level)


if __name__ == "__main__":
    main()
