#!/usr/bin/env python3
"""Generates the unit templates from the data tables: heroes, enemies, bullets, effect items.

Standard library only and deterministic (no random source; fixed key order and rounding):
    python3 tools/gen_units.py            write assets/Role, Enemy, Bullet, Effects, Trap, PickUp, Carrier, Materials/Unit
    python3 tools/gen_units.py --check    fail if the committed files differ from the output

Every hero model of assets/Data/character.json gets "Role/Role_<model>", every enemy model of
monster.json "Enemy/Enemy_<model>", every bullet a weapon names "Bullet/<name>", every effect
kind "Effects/Effects_<kind>"; the traps, their bullets and the timeline's trap units
("Enemy/Enemy_3040".."Enemy_3048"), the reward boxes "PickUp/PickUp_<package type>" and the
hostage "Role/Role_r_1" and the vehicles "Carrier/Carrier_<model>" come from tools/unit_traps.py.
A unit template is: a body (rigid body, capsule, navigation agent), the unit component with its
references, "Model" (a named composed mesh, the animator with the unit's controller, the
action relay), the weapons, "Canvas" (the world-space life bar), the indicator effects.
The controller's attack clip ends with finishAction(11) and the death clip with
finishAction(2); the attack clip is shorter than the unit's attack interval, so the cadence, not
the clip, sets the rate of fire.
"""
import argparse
import json
import os
import sys

import unit_art
import unit_traps

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA = os.path.join(ROOT, "assets", "Data")
OUT = {
    "Role": os.path.join(ROOT, "assets", "Role"),
    "Enemy": os.path.join(ROOT, "assets", "Enemy"),
    "Bullet": os.path.join(ROOT, "assets", "Bullet"),
    "Effects": os.path.join(ROOT, "assets", "Effects"),
    "Materials": os.path.join(ROOT, "assets", "Materials", "Unit"),
    "Trap": os.path.join(ROOT, "assets", "Trap"),
    "PickUp": os.path.join(ROOT, "assets", "PickUp"),
    "Carrier": os.path.join(ROOT, "assets", "Carrier"),
}

# Rigid body constraints: no fall, no tipping (FreezePositionY | FreezeRotation).
UPRIGHT = 4 | 16 | 32 | 64
SKILL_TRIGGER_MODELS = {3001, 3002, 3003, 3005, 3007}
TRAP_ACTOR_MODELS = range(3040, 3049)

# --------------------------------------------------------------------------- materials
COLOURS = {
    "Carrot_Body": [0.95, 0.50, 0.10], "Carrot_Leaf": [0.25, 0.65, 0.20],
    "Potato_Body": [0.72, 0.56, 0.34], "Potato_Eye": [0.40, 0.28, 0.16],
    "Pepper_Body": [0.85, 0.12, 0.10], "Pepper_Stem": [0.20, 0.55, 0.18],
    "Egg_Shell": [0.97, 0.95, 0.88], "Egg_Yolk": [0.98, 0.78, 0.15],
    "Broccoli_Head": [0.18, 0.55, 0.20], "Broccoli_Stalk": [0.55, 0.75, 0.35],
    "Watermelon_Rind": [0.12, 0.50, 0.18], "Watermelon_Flesh": [0.92, 0.25, 0.30],
    "Onion_Bulb": [0.78, 0.55, 0.75], "Onion_Sprout": [0.40, 0.70, 0.30],
    "Mushroom_Cap": [0.80, 0.15, 0.12], "Mushroom_Stem": [0.95, 0.92, 0.85],
    "Enemy_Body": [0.35, 0.30, 0.45], "Enemy_Eye": [0.95, 0.90, 0.20],
    "Elite_Body": [0.55, 0.20, 0.55], "Boss_Body": [0.25, 0.10, 0.12], "Boss_Crown": [0.95, 0.75, 0.10],
    "LifeBar_Back": [0.10, 0.10, 0.10], "LifeBar_Role": [0.25, 0.85, 0.30],
    "LifeBar_Enemy": [0.90, 0.20, 0.15], "Effect_Glow": [1.0, 0.95, 0.6],
    "Effect_Heal": [0.40, 1.0, 0.50], "Effect_Shield": [0.40, 0.70, 1.0],
    "Effect_Smoke": [0.70, 0.70, 0.70], "Effect_Blood": [0.65, 0.05, 0.05],
    "Effect_Fire": [1.0, 0.45, 0.10], "Effect_Poison": [0.45, 0.85, 0.20],
    "Bullet_Seed": [0.10, 0.10, 0.10], "Bullet_Enemy": [0.60, 0.20, 0.80],
    "Ring_Role": [0.20, 0.95, 0.85], "Ring_Enemy": [0.95, 0.18, 0.12],
}
# Heroes and enemies drawn larger than their bodies, so they read on a phone screen.
HERO_SCALE = 1.25
ENEMY_SCALE = 1.15


def side_ring(material_name, radius):
    """A flat disc under a unit in its side's colour: heroes and enemies read apart at a glance."""
    d = round(radius * 3.2, 3)
    return simple("SideRing", "Cylinder", [d, 0.02, d], material_name, (0, 0.03, 0))
COLOURS.update(unit_art.COLOURS)
COLOURS.update(unit_traps.COLOURS)
# Unit body materials flash (_Add) and turn to stone (_Mixture).
UNIT_FLOATS = {"_Add": 0, "_Mixture": 0}


def material(name):
    return "Materials/Unit/" + name


def material_file(name):
    body = {"shader": "Standard", "color": COLOURS[name] + [1]}
    if not name.startswith(("LifeBar", "Effect", "Bullet")):
        body["floats"] = dict(UNIT_FLOATS)
    return unit_art.material_look(name, body)


# --------------------------------------------------------------------------- meshes
def part(kind, offset, scale, mat, rotation=None):
    # "material" holds the material's name here; renderer() turns it into the slot index.
    p = {"kind": kind, "offset": offset, "scale": scale, "material": mat}
    if rotation:
        p["rotation"] = rotation
    return p


# One recognisable shape per hero family, named after it; stages grow a little.
FAMILY_MESH = {
    1001: ("Carrot", [part("Cone", [0, 0.55, 0], [0.5, 1.1, 0.5], "Carrot_Body", [180, 0, 0]),
                      part("Cone", [0, 1.25, 0], [0.25, 0.35, 0.25], "Carrot_Leaf")]),
    1002: ("Potato", [part("Sphere", [0, 0.45, 0], [0.8, 0.7, 0.65], "Potato_Body"),
                      part("Sphere", [0.2, 0.55, 0.3], [0.1, 0.1, 0.1], "Potato_Eye")]),
    1003: ("Pepper", [part("Capsule", [0, 0.6, 0], [0.45, 0.6, 0.45], "Pepper_Body"),
                      part("Cylinder", [0, 1.25, 0], [0.08, 0.12, 0.08], "Pepper_Stem")]),
    1004: ("Egg", [part("Sphere", [0, 0.55, 0], [0.6, 0.85, 0.6], "Egg_Shell"),
                   part("Sphere", [0, 0.6, 0.22], [0.3, 0.3, 0.2], "Egg_Yolk")]),
    1005: ("Broccoli", [part("Cylinder", [0, 0.35, 0], [0.25, 0.35, 0.25], "Broccoli_Stalk"),
                        part("Sphere", [0, 0.95, 0], [0.8, 0.6, 0.8], "Broccoli_Head")]),
    1006: ("Watermelon", [part("Sphere", [0, 0.5, 0], [0.9, 0.8, 0.9], "Watermelon_Rind"),
                          part("Sphere", [0, 0.55, 0.2], [0.7, 0.6, 0.6], "Watermelon_Flesh")]),
    1007: ("Onion", [part("Sphere", [0, 0.5, 0], [0.75, 0.8, 0.75], "Onion_Bulb"),
                     part("Cone", [0, 1.1, 0], [0.2, 0.45, 0.2], "Onion_Sprout")]),
    1008: ("Mushroom", [part("Cylinder", [0, 0.35, 0], [0.3, 0.35, 0.3], "Mushroom_Stem"),
                        part("Sphere", [0, 0.8, 0], [0.9, 0.45, 0.9], "Mushroom_Cap")]),
}


def enemy_mesh(model, kind):
    """kind: 1 common, 2 elite, 3 boss."""
    if kind == 3:
        return ("Boss_%d" % model, [part("Capsule", [0, 1.0, 0], [1.2, 1.0, 1.2], "Boss_Body"),
                                    part("Cone", [0, 2.25, 0], [0.6, 0.4, 0.6], "Boss_Crown"),
                                    part("Sphere", [0, 1.5, 0.55], [0.25, 0.25, 0.2], "Enemy_Eye")])
    body = "Elite_Body" if kind == 2 else "Enemy_Body"
    return ("Enemy_%d" % model, [part("Capsule", [0, 0.6, 0], [0.7, 0.6, 0.7], body),
                                 part("Sphere", [0, 0.9, 0.3], [0.18, 0.18, 0.12], "Enemy_Eye")])


def renderer(mesh_name, parts):
    """A composed mesh named after what it shows; one material slot per distinct material."""
    names = []
    for p in parts:
        if p["material"] not in names:
            names.append(p["material"])
    slotted = [dict(p, material=names.index(p["material"])) for p in parts]
    return {"type": "MeshRenderer", "mesh": {"name": mesh_name, "parts": slotted},
            "materials": [material(n) for n in names]}


def simple(name, kind, scale, mat, position=(0, 0, 0), active=True, extra=None, rot=None, parts=None, mesh=None):
    # parts: (kind, offset, scale, material[, rotation]) tuples composing the mesh instead of one part.
    shape = [part(*p) for p in parts] if parts else [part(kind, [0, 0, 0], [1, 1, 1], mat, rot)]
    node = {"name": name, "transform": {"position": list(position), "scale": scale},
            "components": [renderer(mesh or name, shape)]}
    if not active:
        node["active"] = False
    if extra:
        node["components"] += extra
    return node


# --------------------------------------------------------------------------- controller
def r3(x):
    return round(x + 0.0, 3)


def controller(name, interval, has_skill):
    attack_len = r3(min(0.5, max(0.2, interval * 0.6)))
    params = [{"name": "aid", "type": "int", "default": 0}, {"name": "attack", "type": "trigger"}]
    states = [
        {"name": "standby", "length": 1.0, "loop": True},
        {"name": "run", "length": 0.6, "loop": True},
        {"name": "attack", "length": attack_len, "loop": False,
         "events": [{"normalizedTime": 1.0, "function": "finishAction", "int": 11}]},
        {"name": "die", "length": 0.6, "loop": False,
         "events": [{"normalizedTime": 1.0, "function": "finishAction", "int": 2}]},
    ]
    transitions = [
        {"from": "AnyState", "to": "die",
         "conditions": [{"parameter": "aid", "mode": "equals", "value": 2}]},
        {"from": "AnyState", "to": "attack", "conditions": [{"parameter": "attack", "mode": "trigger"}]},
        {"from": "attack", "to": "run", "hasExitTime": True, "exitTime": 1.0,
         "conditions": [{"parameter": "aid", "mode": "equals", "value": 1}]},
        {"from": "attack", "to": "standby", "hasExitTime": True, "exitTime": 1.0},
        {"from": "standby", "to": "run", "conditions": [{"parameter": "aid", "mode": "equals", "value": 1}]},
        {"from": "run", "to": "standby", "conditions": [{"parameter": "aid", "mode": "notEquals", "value": 1}]},
    ]
    if has_skill:
        params.append({"name": "skill", "type": "trigger"})
        states.append({"name": "skill", "length": 0.8, "loop": False})
        transitions.insert(1, {"from": "AnyState", "to": "skill",
                               "conditions": [{"parameter": "skill", "mode": "trigger"}]})
        transitions.append({"from": "skill", "to": "standby", "hasExitTime": True, "exitTime": 1.0})
    return {"name": name, "parameters": params, "defaultState": "standby", "states": states,
            "transitions": transitions}


# --------------------------------------------------------------------------- weapons
def slash(mat):
    return simple("Slash", "Box", [1.4, 0.1, 0.6], mat, (0, 0.6, 0.9))


def muzzle(mat):
    return simple("Muzzle", "Sphere", [0.25, 0.25, 0.25], mat, (0, 0, 0.2))


def cold_weapon(name, reach, width, kind="ColdWeapon", wait=None, position=(0, 0, 0)):
    comp = {"type": kind, "holder": {"ref": ""}, "_trigger": {"ref": name, "component": "BoxCollider"}}
    if wait is not None:
        comp["waitAttackTime"] = wait
    return {"name": name, "transform": {"position": list(position)},
            "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, reach / 2],
                            "size": [width, 1.4, reach]}, comp],
            "children": [slash("Effect_Glow")]}


def launcher(name, bullets, kind="Launcher", track=False, points=0, position=(0, 0.7, 0.4)):
    comp = {"type": kind, "holder": {"ref": ""}, "bullets": bullets}
    if track:
        comp["trackBullet"] = True
    node = {"name": name, "transform": {"position": list(position)}, "components": [comp],
            "children": [muzzle("Effect_Glow")]}
    if points:
        comp["ejectionPoint"] = [{"ref": "%s/Points/Point%d" % (name, i)} for i in range(points)]
        node["children"].append({"name": "Points", "children": [
            {"name": "Point%d" % i, "transform": {"position": [0.3 * (i - (points - 1) / 2), 0, 0]}}
            for i in range(points)]})
    return node


# --------------------------------------------------------------------------- units
def life_canvas(height, bar_mat):
    return {"name": "Canvas", "transform": {"position": [0, height, 0]}, "children": [
        {"name": "LifeBar", "active": False, "children": [
            simple("Back", "Box", [1.0, 0.12, 0.02], "LifeBar_Back"),
            simple("Fill", "Box", [1.0, 0.1, 0.03], bar_mat, (0, 0, -0.01),
                   extra=[{"type": "FillImage", "width": 1.0}]),
        ]},
    ]}


def indicators():
    return [
        simple("HealEffect", "Sphere", [1.2, 0.2, 1.2], "Effect_Heal", (0, 0.1, 0), active=False),
        simple("FromHarmEffect", "Sphere", [1.6, 1.6, 1.6], "Effect_Shield", (0, 0.7, 0), active=False),
        simple("UpSpeedEffect", "Cone", [0.3, 0.3, 0.3], "Effect_Glow", (0, 0.1, -0.5), active=False),
        simple("UpAttackEffect", "Cone", [0.3, 0.3, 0.3], "Effect_Fire", (0, 1.6, 0), active=False),
    ]


def unit_refs(with_bar=True):
    refs = {
        "meshRenderer": {"ref": "Model"},
        "_animator": {"ref": "Model"},
        "_actionEvent": {"ref": "Model"},
        "uiCanvas": {"ref": "Canvas"},
        "healEffect": {"ref": "HealEffect"},
        "fromHarmEffects": {"ref": "FromHarmEffect"},
        "upSpeedEffects": {"ref": "UpSpeedEffect"},
        "upAttackEffects": {"ref": "UpAttackEffect"},
        "mainWeapon": {"ref": "Weapon"},
    }
    if with_bar:
        refs["lifeImage"] = {"ref": "Canvas/LifeBar/Fill"}
    return refs


def body(tag, radius, height, speed):
    return [
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "constraints": UPRIGHT},
        {"type": "CapsuleCollider", "center": [0, height / 2, 0], "radius": radius, "height": height},
        {"type": "NavMeshAgent", "speed": speed, "acceleration": 30, "angularSpeed": 720,
         "radius": radius, "height": height, "stoppingDistance": 0.2},
    ]


HERO_BULLETS = {}  # bullet name -> bullet spec, filled while the heroes are built


def hero_weapons(row):
    """The family's weapon (and its bullets) by attackType."""
    model, style = row["model"], row["attackType"]
    b = "Bullet_%d" % (row["roleType"])
    if style == "melee":
        return [cold_weapon("Weapon", 2.2, 2.0)]
    if style == "pulse":
        return [cold_weapon("Weapon", 3.0, 3.0, kind="Ejector", wait=0.1)]
    if style == "fan":
        HERO_BULLETS[b] = {"moveType": "Line", "harmType": "Collision", "speed": 20, "mat": "Pepper_Body"}
        return [launcher("Weapon", [b])]
    if style == "sequence":
        HERO_BULLETS[b] = {"moveType": "Line", "harmType": "Explosion", "speed": 16, "blast": 1.2,
                           "mat": "Egg_Yolk"}
        return [launcher("Weapon", [b])]
    if style == "homing":
        HERO_BULLETS[b] = {"moveType": "Trace", "harmType": "Collision", "speed": 8,
                           "mat": "Broccoli_Head"}
        return [launcher("Weapon", [b], track=True)]
    if style == "catapult":
        HERO_BULLETS[b] = {"moveType": "Toss", "harmType": "Explosion", "blast": 1.6,
                           "mat": "Watermelon_Flesh"}
        seed = b + "_Seed"
        HERO_BULLETS[seed] = {"moveType": "Line", "harmType": "Collision", "speed": 14, "mat": "Bullet_Seed"}
        return [launcher("Weapon", [b], kind="Catapult", points=3),
                launcher("Weapon2", [seed], position=(0, 0.5, 0.4))]
    if style == "split":
        frag = b + "_Split"
        HERO_BULLETS[b] = {"moveType": "Line", "harmType": "Explosion", "speed": 14, "blast": 1.2,
                           "split": frag, "splitNum": 5, "splitAngle": 60, "mat": "Onion_Bulb"}
        HERO_BULLETS[frag] = {"moveType": "Toss", "harmType": "Explosion", "blast": 1.0,
                              "isSplitBullet": True, "mat": "Onion_Sprout"}
        return [launcher("Weapon", [b])]
    if style == "pierce":
        HERO_BULLETS[b] = {"moveType": "Line", "harmType": "Pierce", "speed": 18, "attNum": 3,
                           "attRatio": 0.7, "ejectionNum": 2, "ejectionRange": 36,
                           "mat": "Mushroom_Cap"}
        return [launcher("Weapon", [b])]
    raise SystemExit("character %d: unknown attackType %r" % (row["id"], style))


def hero_template(row):
    model, family = row["model"], row["roleType"]
    mesh_name, parts = FAMILY_MESH[family]
    parts = unit_art.hero_parts(family, model // 100 % 10, parts, part)
    weapons = hero_weapons(row)
    comp = dict(type="Role_XiGua" if family == 1006 else "Role")
    comp.update(unit_refs())
    comp["survivorUI"] = {"ref": "Canvas/SurvivorUI"}
    comp["survivorCollider"] = {"ref": "", "component": "BoxCollider"}
    comp["survivorEffect"] = {"ref": "SurvivorEffect"}
    if family == 1006:
        comp["secondaryWeapon"] = {"ref": "Weapon2"}
    canvas = life_canvas(1.8, "LifeBar_Role")
    canvas["children"].append(simple("SurvivorUI", "Cone", [0.3, 0.3, 0.3], "Effect_Glow", (0, 0.3, 0),
                                     active=False))
    stage = model // 100 % 10  # 10, 11, 12 -> 0, 1, 2
    return {
        "name": "Role_%d" % model, "tag": "Role", "layer": "Role",
        "components": body("Role", 0.35, 1.3, row["speed"]) + [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, 0], "size": [2.0, 1.2, 2.0],
             "enabled": False},
            comp],
        "children": [
            {"name": "Model", "transform": {"scale": [round(HERO_SCALE * (1 + 0.08 * (stage % 10)), 3)] * 3},
             "components": [
                renderer("%s_%d" % (mesh_name, model), parts),
                {"type": "Animator", "controller": controller("Role_%d" % model, row["interval"], False)},
                {"type": "ActionEvent"}]},
        ] + weapons + [canvas, side_ring("Ring_Role", 0.35)] + indicators() + [
            simple("SurvivorEffect", "Cylinder", [1.6, 0.02, 1.6], "Effect_Glow", (0, 0.02, 0), active=False),
        ],
    }


ENEMY_BULLETS = {}


def enemy_weapons(row):
    model, kind = row["model"], row["type"]
    if model == 3004:
        return [cold_weapon("Weapon", 1.6, 1.6, kind="Ejector", wait=0.0)]
    if row["attackTime"] < 2.0:  # melee volumes stay open 0.3-0.6 s
        reach = 2.4 if kind == 3 else 1.4
        return [cold_weapon("Weapon", reach, reach)]
    if model == 3015:
        name = "Bullet_E%d" % model
        ENEMY_BULLETS[name] = {"moveType": "Line", "harmType": "Effect", "speed": 10,
                               "effectsType": "HuoJian", "mat": "Effect_Fire"}
    else:
        name = "Bullet_E%d" % model
        ENEMY_BULLETS[name] = {"moveType": "Line", "harmType": "Collision", "speed": 12,
                               "mat": "Bullet_Enemy"}
    weapons = [launcher("Weapon", [name], position=(0, 0.9 if kind == 3 else 0.6, 0.5))]
    return weapons


def enemy_template(model, row):
    kind = row["type"]
    mesh_name, parts = enemy_mesh(model, kind)
    parts = unit_art.enemy_parts(model, kind, parts, part)
    radius, height = (0.8, 2.4) if kind == 3 else (0.4, 1.2)
    weapons = enemy_weapons(row)
    cls = "Enemy"
    extra = {}
    if model == 3014:  # the burger boss: its skill starts the second weapon (pulses)
        cls = "Enemy_SW"
        weapons.append(cold_weapon("Weapon2", 3.0, 3.0, kind="Ejector", wait=0.0))
        extra["secondaryWeapon"] = {"ref": "Weapon2"}
    elif model == 3016:  # the tower boss carries three launchers
        cls = "Enemy_XWJ"
        for w in ("Weapon2", "Weapon3"):
            weapons.append(launcher(w, ["Bullet_E3016"], position=(0.6 if w == "Weapon2" else -0.6, 0.9, 0.5)))
        extra["secondaryWeapon"] = {"ref": "Weapon2"}
        extra["thirdWeapon"] = {"ref": "Weapon3"}
    comp = dict(type=cls)
    comp.update(unit_refs(with_bar=kind != 3))
    comp.update(extra)
    return {
        "name": "Enemy_%d" % model, "tag": "Enemy", "layer": "Enemy",
        "components": body("Enemy", radius, height, row["speed"]) + [comp],
        "children": [
            {"name": "Model", "transform": {"scale": [ENEMY_SCALE] * 3}, "components": [
                renderer(mesh_name, parts),
                {"type": "Animator",
                 "controller": controller("Enemy_%d" % model, row["interval"], model in SKILL_TRIGGER_MODELS)},
                {"type": "ActionEvent"}]},
        ] + weapons + [life_canvas(height * ENEMY_SCALE + 0.4, "LifeBar_Enemy"),
                       side_ring("Ring_Enemy", radius)] + indicators(),
    }


# --------------------------------------------------------------------------- bullets
def bullet_template(name, spec):
    toss = spec["moveType"] == "Toss"
    comp = {"type": "Bullet", "moveType": spec["moveType"], "harmType": spec["harmType"],
            "_rigidbody": {"ref": ""}, "_colliderGO": {"ref": "Collider"}, "_triggerGO": {"ref": "Trigger"},
            "explodeEffects": {"ref": "Explode"}, "survivalTime": spec.get("speed", 1)}
    for key in ("attNum", "attRatio", "ejectionNum", "ejectionRange", "isSplitBullet", "effectsType"):
        if key in spec:
            comp[key] = spec[key]
    children = [
        {"name": "Collider", "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.3},
                                            {"type": "ColliderListener"}],
         "children": [simple("Model", "Sphere", [0.3, 0.3, 0.3], spec["mat"])]},
        {"name": "Trigger", "active": False,
         "components": [{"type": "SphereCollider", "isTrigger": True, "radius": spec.get("blast", 0.5)},
                        {"type": "ColliderListener"}]},
        simple("Explode", "Sphere", [spec.get("blast", 0.5) * 2] * 3, "Effect_Fire", active=False),
    ]
    if "split" in spec:
        comp["splitLauncher"] = {"ref": "Split"}
        comp["splitNum"] = spec["splitNum"]
        comp["splitAngle"] = spec["splitAngle"]
        children.append({"name": "Split", "components": [
            {"type": "Launcher", "holder": {"ref": ""}, "bullets": [spec["split"]], "continuousCD": 0.05}]})
    return {"name": name, "components": [
        {"type": "Rigidbody", "mass": 0.2, "useGravity": toss, "constraints": 16 | 32 | 64}, comp],
        "children": children}


# --------------------------------------------------------------------------- effects
def effect_template(kind):
    root = {"name": "Effects_" + kind, "components": [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False}], "children": []}
    comps, kids = root["components"], root["children"]

    def volume(radius):
        return {"type": "SphereCollider", "isTrigger": True, "radius": radius}

    if kind in ("YanWu", "Boss", "XueJi"):
        mat = {"YanWu": "Effect_Smoke", "Boss": "Effect_Fire", "XueJi": "Effect_Blood"}[kind]
        size = {"YanWu": 1.6, "Boss": 3.0, "XueJi": 0.8}[kind]
        comps.append({"type": "EffectsItem"})
        kids.append(simple("Visual", "Sphere", [size, 0.2, size], mat, (0, 0.1, 0)))
    elif kind in ("JiQiang", "HuoJian", "ChaBei"):
        comps += [volume(1.5), {"type": "EffectsItem_" + kind}]
        kids.append(simple("Visual", "Cylinder", [3.0, 0.1, 3.0], "Effect_Fire", (0, 0.05, 0)))
    elif kind == "HuDun":
        comps.append({"type": "EffectsItem_HuDun"})
        kids.append(simple("Visual", "Sphere", [4.0, 2.0, 4.0], "Effect_Shield", (0, 0.5, 0)))
    elif kind in ("DeathPoison", "Mogu"):
        comps.append({"type": "EffectsItem_Poison", "trigger": {"ref": "Trigger"}, "harmIntervalTime": 0.1})
        kids.append({"name": "Trigger", "active": False, "components": [volume(2.0), {"type": "ColliderListener"}]})
        kids.append(simple("Visual", "Cylinder", [4.0, 0.1, 4.0], "Effect_Poison", (0, 0.05, 0)))
    elif kind == "DeathBlast" or kind.startswith("Mines"):
        mine = kind.startswith("Mines")
        item = {"type": "EffectsItem_DelayBlast", "delayTime": 0.0, "triggerExp": False,
                "delayEffect": {"ref": "Delay"}, "blastEffect": {"ref": "Blast"}, "trigger": {"ref": "Trigger"}}
        if mine:
            item["delayTime"] = {"Mines1": 10.0, "Mines2": 12.0, "Mines3": 15.0}[kind]
            item["triggerExp"] = True
            comps.append(volume(0.8))
        comps.append(item)
        kids += [
            simple("Delay", "Cylinder", [0.8, 0.1, 0.8], "Effect_Glow", (0, 0.05, 0), active=False),
            simple("Blast", "Sphere", [5.0, 2.5, 5.0], "Effect_Fire", active=False),
            {"name": "Trigger", "active": False, "components": [volume(2.5), {"type": "ColliderListener"}]},
        ]
    else:
        raise SystemExit("unknown effect kind " + kind)
    return root


EFFECT_KINDS = ["YanWu", "Boss", "JiQiang", "HuDun", "HuoJian", "XueJi", "Mogu", "DeathBlast",
                "DeathPoison", "Mines1", "Mines2", "Mines3", "ChaBei"]


# --------------------------------------------------------------------------- driver
def load(table):
    with open(os.path.join(DATA, table + ".json"), encoding="utf-8") as f:
        return json.load(f)["dataArray"]


def dump(obj):
    return json.dumps(obj, ensure_ascii=False, indent=1) + "\n"


def build():
    files = {}
    for row in load("character"):
        files[os.path.join(OUT["Role"], "Role_%d.prefab.json" % row["model"])] = hero_template(row)
    first = {}
    for row in load("monster"):
        if row["model"] in TRAP_ACTOR_MODELS:
            continue
        first.setdefault(row["model"], row)  # the lowest tier names the model's kind and cadence
    for model in sorted(first):
        files[os.path.join(OUT["Enemy"], "Enemy_%d.prefab.json" % model)] = enemy_template(model, first[model])
    trap_body = [{"type": "Rigidbody", "mass": 1, "useGravity": False, "isKinematic": True,
                  "constraints": UPRIGHT},
                 {"type": "CapsuleCollider", "center": [0, 0.6, 0], "radius": 0.6, "height": 1.2}]
    for t in unit_traps.TYPES:
        files[os.path.join(OUT["Trap"], "Trap_%d.prefab.json" % t)] = unit_traps.trap_template(t, simple)
        model = unit_traps.FIRST_MODEL + t
        files[os.path.join(OUT["Enemy"], "Enemy_%d.prefab.json" % model)] = unit_traps.trap_template(
            t, simple, model, trap_body, life_canvas)
    for t in unit_traps.PACKAGE_TYPES:
        files[os.path.join(OUT["PickUp"], "PickUp_%d.prefab.json" % t)] = unit_traps.pickup_template(t, simple)
    files[os.path.join(OUT["Role"], "Role_r_1.prefab.json")] = unit_traps.hostage_template(simple)
    for row in load("carrier"):
        files[os.path.join(OUT["Carrier"], "Carrier_%d.prefab.json" % row["model"])] = \
            unit_traps.carrier_template(row["model"], row["size"], simple, life_canvas)
    ENEMY_BULLETS[unit_traps.CARRIER_BULLET] = {"moveType": "Trace", "harmType": "Explosion", "speed": 14,
                                                "blast": 1.5, "mat": "Effect_Fire"}
    for name in (unit_traps.BALL, unit_traps.LASER):
        files[os.path.join(OUT["Trap"], name + ".prefab.json")] = unit_traps.trap_bullet(name, simple)
    for name, spec in sorted({**HERO_BULLETS, **ENEMY_BULLETS}.items()):
        files[os.path.join(OUT["Bullet"], name + ".prefab.json")] = bullet_template(name, spec)
    for kind in EFFECT_KINDS:
        files[os.path.join(OUT["Effects"], "Effects_%s.prefab.json" % kind)] = effect_template(kind)
    for name in sorted(COLOURS):
        files[os.path.join(OUT["Materials"], name + ".mat.json")] = material_file(name)
    return {path: dump(obj) for path, obj in files.items()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files")
    args = ap.parse_args()
    files = build()
    made = set(files)
    stale = []
    for folder in OUT.values():
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                path = os.path.join(folder, name)
                if path not in made and name.endswith(".json"):
                    stale.append(path)
    if args.check:
        bad = [p for p, text in files.items()
               if not os.path.exists(p) or open(p, encoding="utf-8").read() != text]
        for p in bad + stale:
            print("differs: " + os.path.relpath(p, ROOT))
        return 1 if bad or stale else 0
    for p in stale:
        os.remove(p)
    for path, text in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print("gen_units: %d files" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
