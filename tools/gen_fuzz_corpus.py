#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/) from the shipped
content: a few records of every table, the list cells of the maps, language texts with format
items, a cut of a map scene, the profile fixtures. Small on purpose: the fuzzers grow them."""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fuzz", "corpus")
# The order of the game's table list (GameTables::all), then the language table.
TABLES = ["player_level", "character", "skill", "map_level", "monster", "monster_refresh",
          "monster_list", "character_level", "package", "item", "sign_in", "shop", "resident_ad",
          "carrier", "carrier_level", "trap", "tmpl_language"]


def load(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return json.load(f)


def write(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def cut(table, n):
    if "tableArray" in table:
        return {"tableArray": [{"tableName": t["tableName"], "dataArray": t["dataArray"][:n]}
                               for t in table["tableArray"][:2]]}
    return {"dataArray": table["dataArray"][:n]}


def main():
    for index, name in enumerate(TABLES):
        table = load(f"assets/Data/{name}.json")
        write("tables", name, bytes([index]) + json.dumps(cut(table, 3)).encode("utf-8"))

    cells = set()
    for m in load("assets/Data/map_level.json")["dataArray"][:6]:
        for field in ("mapSet", "trap", "dropPro", "trialRole", "roleWeight", "rolePos",
                      "monsterList", "typePara", "carrierPos", "initialRole", "tasteReward"):
            if m.get(field):
                cells.add(m[field])
    for e in load("assets/Data/monster.json")["dataArray"][:20]:
        for field in ("drop", "section"):
            if e.get(field):
                cells.add(e[field])
    for i, cell in enumerate(sorted(cells)[:40]):
        write("list_fields", f"cell_{i}", cell)

    texts = [v for row in load("assets/Data/tmpl_language.json")["dataArray"]
             for v in row.values() if isinstance(v, str) and "{" in v][:10]
    for i, text in enumerate(texts):
        write("format", f"text_{i}", text.encode("utf-8") + b"\0" + b"12345678abcdefgh")
    write("format", "items", "{0:d5} {1,8:N0} {2:F3} {3} {4,-6:s} {{x}}\0" + "1" * 24)

    scene = load("assets/Scenes/map_1.scene.json")
    def trim(node, depth):
        kids = node.get("children", [])
        node["children"] = [trim(k, depth + 1) for k in kids[:3]] if depth < 3 else []
        return node
    scene["roots"] = [trim(r, 0) for r in scene.get("roots", [])]
    write("scene", "map_1_cut", b"\0" + json.dumps(scene).encode("utf-8"))
    if scene["roots"]:
        write("scene", "template", b"\1" + json.dumps(scene["roots"][0]).encode("utf-8"))

    fixtures = os.path.join(ROOT, "tests", "fixtures", "profile")
    with open(os.path.join(fixtures, "openssl_plain.json"), "rb") as f:
        write("profile", "plain", b"\1" + f.read())
    with open(os.path.join(fixtures, "openssl_vector.b64"), "rb") as f:
        write("profile", "stored", b"\0" + f.read())
    write("profile", "empty_object", b"\1{}")

    write("remote_config", "config",
          '{"advertisingthreshold": 3, "advertisingcoolingtime": 60, "clearingswitch": 1}')
    write("remote_config", "off", '{"advertisingcoolingtime": 0}')
    return 0


if __name__ == "__main__":
    sys.exit(main())
