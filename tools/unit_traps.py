"""The trap templates, the reward boxes and the hostage: "Trap/Trap_<type>" for traps placed from the map record, the enemy traps
"Enemy/Enemy_<3040 + type>" of the spawn timeline (the same trap on a body that can be shot),
and the trap bullets "Trap/TrapBullet_Ball" and "Trap/TrapBullet_Laser".

Used by gen_units.py (standard library only, deterministic). Which weapon each type carries:
rolling ball and laser a TrapLauncher; fire fighting and ground fire a TrapEjector (nozzles,
each a visual then a jet); revolving fire, cutter wheel, helicopter and bow arrow a
TrapColdWeapon; the monster zone none. Spinning and travelling parts sit under "Moving"; a
cutter wheel runs between "Paths/P0" and "Paths/P1". The zone "Zone" starts hidden: the trap's
cycle arms it.
"""

import math

COLOURS = {
    "Trap_Metal": [0.55, 0.57, 0.62], "Trap_Warn": [1.0, 0.85, 0.10], "Trap_Zone": [0.95, 0.30, 0.20],
    "Trap_Ball": [0.35, 0.30, 0.28], "Trap_Laser": [1.0, 0.15, 0.35], "Trap_Fire": [1.0, 0.50, 0.05],
}

BALL = "TrapBullet_Ball"
LASER = "TrapBullet_Laser"
FIRST_MODEL = 3040
TYPES = range(9)


# Harm volumes and zones carry a kinematic body of their own: tested every step even against a
# hero standing still (a resting static volume would not see a sleeping body), and carried
# along by a spinning or travelling part.
KINEMATIC = {"type": "Rigidbody", "isKinematic": True, "useGravity": False}


def box(center, size):
    return {"type": "BoxCollider", "isTrigger": True, "center": center, "size": size}


def zone(trap_type, simple):
    # Monster zones are scaled to the record's length and width, the others to its size.
    if trap_type == 6:
        shape = box([0, 0.5, 0], [1, 1, 1])
        look = simple("Mark", "Box", [1, 0.02, 1], "Trap_Zone", (0, 0.01, 0))
    else:
        shape = {"type": "SphereCollider", "isTrigger": True, "radius": 0.5}
        look = simple("Mark", "Cylinder", [1, 0.01, 1], "Trap_Zone", (0, 0.01, 0))
    return {"name": "Zone", "active": False, "transform": {"scale": [4, 4, 4]},
            "components": [KINEMATIC, shape, {"type": "ColliderListener"}], "children": [look]}


def launcher(bullet, point, warn, model, path="Weapon"):
    return {"name": "Weapon", "components": [{
        "type": "TrapLauncher", "holder": {"ref": ""}, "bullets": [bullet],
        "trapWlaunchPoints": [{"ref": path + "/Point"}], "effect": {"ref": path + "/Warn"},
        "attackModel": {"ref": path + "/Loaded"}}],
        "children": [warn, model, {"name": "Point", "transform": {"position": point}}]}


def cold(volumes, looks):
    return {"name": "Weapon", "components": [KINEMATIC] + [box(c, s) for c, s in volumes] + [
        {"type": "TrapColdWeapon", "holder": {"ref": ""}, "hurtTags": ["Role"]}], "children": looks}


def ejector(volumes, nozzles, simple):
    kids = []
    for i, (pos, scale) in enumerate(nozzles):
        kids.append({"name": "Nozzle%d" % i, "transform": {"position": pos}, "children": [
            simple("Flame", "Cone", scale, "Trap_Fire", active=False), {"name": "Jet"}]})
    return {"name": "Weapon", "components": [KINEMATIC] + [box(c, s) for c, s in volumes] + [
        {"type": "TrapEjector", "holder": {"ref": ""}, "hurtTags": ["Role"]}], "children": kids}


def look(simple, name, parts, mesh, position=(0, 0, 0), scale=(1, 1, 1)):
    """A decoration node: a mesh composed of (kind, offset, scale, material[, rotation]) parts."""
    return simple(name, None, list(scale), None, position, parts=parts, mesh=mesh)


def hazard_ring(simple, t, radius=1.3):
    # Yellow and black around the base: reads as "keep off" from the camera's height.
    return look(simple, "Stripes", [("Cylinder", [0, 0.02, 0], [radius, 0.04, radius], "Trap_Warn"),
                                    ("Cylinder", [0, 0.03, 0], [radius - 0.2, 0.04, radius - 0.2], "Weapon_Dark")],
                "TrapStripes_%d" % t)


def saw_teeth(n=10, radius=0.66, y=0.6):
    out = []
    for i in range(n):
        a = 360.0 * i / n
        r = math.radians(a)
        out.append(("Cone", [0, round(y + radius * math.sin(r), 3), round(radius * math.cos(r), 3)],
                    [0.12, 0.22, 0.12], "Weapon_Metal", [round(90 - a, 3), 0, 0]))
    return out


def weapon_and_parts(t, simple):
    """(children, moving part or None, weapon path or None, waypoints)."""
    base = simple("Base", "Cylinder", [1.2, 0.2, 1.2], "Trap_Metal", (0, 0.1, 0))
    if t == 0:  # rolling ball
        warn = simple("Warn", "Box", [0.3, 0.05, 4.0], "Trap_Warn", (0, 0.05, 2.0), active=False)
        loaded = simple("Loaded", "Sphere", [1.0, 1.0, 1.0], "Trap_Ball", (0, 0.7, 0))
        cradle = look(simple, "Cradle", [("Box", [x, 0.5, 0], [0.14, 0.8, 0.14], "Weapon_Wood") for x in (-0.6, 0.6)] + [
            ("Box", [0, 0.92, -0.0], [1.34, 0.1, 0.14], "Weapon_Wood"),
            ("Box", [0, 0.12, 1.1], [0.9, 0.06, 1.2], "Weapon_Wood", [-8, 0, 0])], "TrapCradle")
        return [base, hazard_ring(simple, t), cradle, launcher(BALL, [0, 0.7, 0], warn, loaded)], None, "Weapon", []
    if t == 1:  # fire fighting: two jets on a spinning head
        w = ejector([([0, 0.6, 1.6], [0.8, 1.0, 3.0]), ([0, 0.6, -1.6], [0.8, 1.0, 3.0])],
                    [([0, 0.6, 1.6], [0.6, 0.6, 3.0]), ([0, 0.6, -1.6], [0.6, 0.6, 3.0])], simple)
        hydrant = look(simple, "Hydrant", [("Sphere", [0, 0.85, 0], [0.62, 0.45, 0.62], "Junk_Soda"),
                                           ("Cylinder", [0, 0.4, 0], [0.66, 0.5, 0.66], "Junk_Soda")] + [
            ("Cylinder", [0, 0.6, z * 0.45], [0.22, 0.35, 0.22], "Weapon_Metal", [90, 0, 0]) for z in (-1, 1)],
            "TrapHydrant")
        moving = {"name": "Moving", "children": [simple("Head", "Cylinder", [0.6, 0.8, 0.6], "Trap_Metal",
                                                        (0, 0.4, 0)), hydrant, w]}
        return [base, hazard_ring(simple, t), moving], "Moving", "Moving/Weapon", []
    if t == 2:  # ground fire: one burning patch
        w = ejector([([0, 0.5, 0], [3.0, 1.0, 3.0])], [([0, 0.05, 0], [3.0, 0.3, 3.0])], simple)
        grill = look(simple, "Grill", [("Box", [0, 0.1, 0], [3.0, 0.12, 3.0], "Weapon_Dark")] + [
            ("Box", [0, 0.22, z * 0.5], [3.0, 0.06, 0.1], "Weapon_Metal") for z in (-2, -1, 0, 1, 2)] + [
            ("Sphere", [x, 0.18, z], [0.4, 0.18, 0.4], "Trap_Fire") for x, z in
            ((-0.9, -0.7), (0.3, -0.9), (1.0, 0.2), (-0.4, 0.5), (0.6, 1.0), (-1.1, 1.1))], "TrapGrill")
        return [grill, w], None, "Weapon", []
    if t == 3:  # revolving fire: a flame wheel of two arms
        w = cold([([0, 0.6, 0], [5.0, 1.0, 0.8])],
                 [simple("Flames", "Box", [5.0, 0.4, 0.4], "Trap_Fire", (0, 0.6, 0))])
        arms = look(simple, "Arms", [("Cylinder", [0, 0.4, 0], [0.45, 0.8, 0.45], "Weapon_Dark"),
                                     ("Box", [0, 0.35, 0], [5.0, 0.12, 0.14], "Weapon_Dark")] + [
            ("Sphere", [x, 0.6, 0], [0.7, 0.7, 0.7], "Effect_Fire") for x in (-2.5, 2.5)], "TrapArms")
        moving = {"name": "Moving", "children": [arms, w]}
        return [base, hazard_ring(simple, t), moving], "Moving", "Moving/Weapon", []
    if t == 4:  # cutter wheel on a rail
        w = cold([([0, 0.6, 0], [0.6, 1.2, 1.4])],
                 [simple("Teeth", "Cylinder", [1.3, 0.1, 1.3], "Trap_Warn", (0, 0.6, 0), rot=[0, 0, 90])])
        moving = {"name": "Moving", "children": [
            simple("Wheel", "Cylinder", [1.2, 0.15, 1.2], "Trap_Metal", (0, 0.6, 0), rot=[0, 0, 90]),
            look(simple, "Saw", saw_teeth() + [("Cylinder", [0, 0.6, 0], [0.3, 0.25, 0.3], "Weapon_Dark", [0, 0, 90])],
                 "TrapSaw"), w]}
        rail = look(simple, "Rail", [("Box", [0, 0.02, 0], [8.0, 0.05, 0.3], "Trap_Metal")] + [
            ("Box", [x, 0.2, 0], [0.3, 0.4, 0.6], "Trap_Warn") for x in (-4.3, 4.3)], "TrapRail")
        paths = {"name": "Paths", "children": [{"name": "P0", "transform": {"position": [-4, 0, 0]}},
                                               {"name": "P1", "transform": {"position": [4, 0, 0]}}]}
        return [rail, moving, paths], "Moving", "Moving/Weapon", ["Paths/P0", "Paths/P1"]
    if t == 5:  # laser on a turning turret
        warn = simple("Warn", "Box", [0.08, 0.02, 12.0], "Trap_Laser", (0, 1.0, 6.0), active=False)
        loaded = simple("Loaded", "Sphere", [0.4, 0.4, 0.4], "Trap_Laser", (0, 1.0, 0.4))
        moving = {"name": "Moving", "children": [
            simple("Turret", "Cylinder", [0.7, 0.5, 0.7], "Trap_Metal", (0, 0.7, 0)),
            look(simple, "Barrel", [("Sphere", [0, 0.98, 0], [0.6, 0.4, 0.6], "Weapon_Dark"),
                                    ("Cylinder", [0, 1.0, 0.15], [0.2, 0.45, 0.2], "Weapon_Dark", [90, 0, 0]),
                                    ("Cylinder", [0, 1.3, -0.15], [0.04, 0.5, 0.04], "Weapon_Metal"),
                                    ("Sphere", [0, 1.56, -0.15], [0.1, 0.1, 0.1], "Trap_Laser")], "TrapBarrel"),
            launcher(LASER, [0, 1.0, 0.6], warn, loaded, "Moving/Weapon")]}
        return [base, hazard_ring(simple, t), moving], "Moving", "Moving/Weapon", []
    if t == 6:  # monster zone: no weapon, the zone calls the enemies; a warning sign on a post
        sign = look(simple, "Sign", [("Cone", [0, 0.5, 0], [0.5, 1.0, 0.5], "Trap_Warn"),
                                     ("Cylinder", [0, 1.2, 0], [0.08, 1.0, 0.08], "Weapon_Dark"),
                                     ("Box", [0, 1.8, 0], [0.7, 0.7, 0.06], "Trap_Warn", [0, 0, 45]),
                                     ("Box", [0, 1.86, 0.05], [0.09, 0.3, 0.03], "Weapon_Dark"),
                                     ("Box", [0, 1.62, 0.05], [0.09, 0.09, 0.03], "Weapon_Dark")], "TrapSign")
        return [sign], None, None, []
    if t == 7:  # helicopter: strafes the lane in front of it
        w = cold([([0, 0.6, 3.0], [2.0, 1.2, 6.0])],
                 [simple("Strafe", "Box", [2.0, 0.05, 6.0], "Trap_Fire", (0, 0.05, 3.0))])
        heli = look(simple, "Heli", [
            ("Capsule", [0, 0, 0], [1.0, 0.8, 1.0], "Junk_Soda", [90, 0, 0]),
            ("Sphere", [0, 0.1, 0.45], [0.75, 0.55, 0.6], "Pest_Wing"),
            ("Box", [0, 0.05, -1.3], [0.18, 0.18, 1.6], "Junk_Soda"),
            ("Box", [0.12, 0.25, -2.05], [0.04, 0.6, 0.12], "Weapon_Dark"),
            ("Cylinder", [0, 0.55, 0], [0.12, 0.2, 0.12], "Weapon_Dark"),
            ("Box", [0, 0.66, 0], [3.4, 0.04, 0.22], "Weapon_Dark"),
            ("Box", [0, 0.66, 0], [0.22, 0.04, 3.4], "Weapon_Dark")] + [
            ("Box", [x, -0.58, 0], [0.07, 0.07, 1.4], "Weapon_Metal") for x in (-0.4, 0.4)] + [
            ("Box", [x, -0.4, z], [0.05, 0.35, 0.05], "Weapon_Metal") for x in (-0.4, 0.4) for z in (-0.4, 0.4)],
            "TrapHeli", (0, 3.0, 0))
        return [heli, w], None, "Weapon", []
    if t == 8:  # bow arrow: a volley down a long lane
        w = cold([([0, 0.6, 4.0], [1.2, 1.2, 8.0])],
                 [simple("Arrows", "Box", [0.2, 0.2, 8.0], "Weapon_Wood", (0, 0.6, 4.0))])
        bow = look(simple, "Bow", [
            ("Cylinder", [0, -0.3, 0], [0.16, 0.6, 0.16], "Weapon_Dark"),
            ("Box", [0, 0.05, -0.1], [0.16, 0.16, 1.0], "Weapon_Wood"),
            ("Box", [0.38, 0.05, 0.2], [0.8, 0.08, 0.08], "Weapon_Wood", [0, 25, 0]),
            ("Box", [-0.38, 0.05, 0.2], [0.8, 0.08, 0.08], "Weapon_Wood", [0, -25, 0]),
            ("Box", [0, 0.05, 0.02], [1.42, 0.02, 0.02], "Face_Eye"),
            ("Cylinder", [0, 0.12, 0.1], [0.04, 0.9, 0.04], "Weapon_Wood", [90, 0, 0]),
            ("Cone", [0, 0.12, 0.6], [0.1, 0.16, 0.1], "Weapon_Metal", [90, 0, 0])], "TrapBow", (0, 0.6, 0))
        return [bow, w], None, "Weapon", []
    raise SystemExit("unknown trap type %d" % t)


def trap_template(t, simple, model=None, enemy_body=None, life_canvas=None):
    kids, moving, weapon, paths = weapon_and_parts(t, simple)
    comp = {"type": "Trap", "trigerGo": {"ref": "Zone"}}
    if moving:
        comp["movingParts"] = {"ref": moving}
    if weapon:
        comp["mainWeapon"] = {"ref": weapon}
    if paths:
        comp["moverPaths"] = [{"ref": p} for p in paths]
    node = {"name": "Trap_%d" % t, "components": [comp], "children": kids + [zone(t, simple)]}
    if model is not None:
        # A trap of the timeline: it can be shot, so it has a body and a life bar.
        node["name"] = "Enemy_%d" % model
        node["tag"] = "Enemy"
        node["layer"] = "Enemy"
        comp["lifeImage"] = {"ref": "Canvas/LifeBar/Fill"}
        comp["uiCanvas"] = {"ref": "Canvas"}
        node["components"] = enemy_body + [comp]
        node["children"].append(life_canvas(2.0, "LifeBar_Enemy"))
    return node


def trap_bullet(name, simple):
    if name == BALL:
        return {"name": name, "components": [
            {"type": "Rigidbody", "mass": 3, "useGravity": False, "isKinematic": True},
            {"type": "SphereCollider", "radius": 0.5},
            {"type": "TrapBullet", "rbody": {"ref": ""}, "effect": {"ref": "Dust"}, "survivalTime": 6,
             "moveType": 0, "hurtTags": ["Role"]}],
            "children": [simple("Ball", "Sphere", [1.0, 1.0, 1.0], "Trap_Ball"),
                         simple("Dust", "Sphere", [1.2, 0.2, 1.2], "Effect_Smoke", (0, -0.4, 0), active=False)]}
    return {"name": name, "components": [
        {"type": "Rigidbody", "mass": 0.1, "useGravity": False, "isKinematic": True},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.35},
        {"type": "TrapBullet", "rbody": {"ref": ""}, "effect": {"ref": "Glow"}, "survivalTime": 30,
         "moveType": 1, "hurtTags": ["Role"]}],
        "children": [simple("Bolt", "Capsule", [0.2, 0.6, 0.2], "Trap_Laser", rot=[90, 0, 0]),
                     simple("Glow", "Sphere", [0.6, 0.6, 0.6], "Trap_Laser", active=False)]}


# --------------------------------------------------------------------------- pick-ups, hostage
KINEMATIC_BODY = {"type": "Rigidbody", "isKinematic": True, "useGravity": False}
PACKAGE_TYPES = (1, 2, 3)  # DPackage.type: skill, challenge, rare boxes
# Chest body and its bands: a wooden skill box, a blue challenge box, a golden rare box with a gem.
BOX_LOOK = {1: "Weapon_Wood", 2: "Stage_Band", 3: "Stage_Gold"}
BOX_BANDS = {1: "Weapon_Dark", 2: "Stage_Gold", 3: "Weapon_Metal"}


def chest_trim(package_type):
    body, band = BOX_LOOK[package_type], BOX_BANDS[package_type]
    out = [("Cylinder", [0, 0.62, 0], [0.76, 0.46, 0.76], body, [0, 0, 90])]  # the domed lid (cylinders are 2 long)
    for x in (-0.3, 0.3):
        out.append(("Box", [x, 0.3, 0], [0.09, 0.62, 0.72], band))
        out.append(("Cylinder", [x, 0.62, 0], [0.8, 0.045, 0.8], band, [0, 0, 90]))
    out.append(("Box", [0, 0.58, 0.39], [0.18, 0.22, 0.06], "Stage_Gold" if package_type != 2 else "Weapon_Metal"))
    out.append(("Box", [0, 0.55, 0.425], [0.04, 0.09, 0.02], "Weapon_Dark"))
    if package_type == 3:
        out.append(("Sphere", [0, 1.08, 0], [0.24, 0.3, 0.24], "Junk_Icing"))
    return out


def pickup_template(package_type, simple):
    """Box "PickUp/PickUp_<type>": a trigger volume, "Close" and "Open" clips, an opening glow."""
    return {"name": "PickUp_%d" % package_type, "components": [
        KINEMATIC_BODY, box([0, 0.5, 0], [1.4, 1.0, 1.4]),
        {"type": "Animation", "clips": [{"name": "Close", "length": 0.5, "loop": False},
                                        {"name": "Open", "length": 1.0, "loop": False}],
         "clip": "Close", "playAutomatically": False},
        {"type": "PickUpObj", "animation": {"ref": ""}, "opengEffects": {"ref": "Open"}}],
        "children": [simple("Box", "Box", [0.9, 0.6, 0.7], BOX_LOOK[package_type], (0, 0.3, 0)),
                     simple("Lid", "Box", [0.95, 0.15, 0.75], BOX_BANDS[package_type], (0, 0.68, 0)),
                     look(simple, "Trim", chest_trim(package_type), "Chest_%d" % package_type),
                     simple("Open", "Sphere", [1.4, 1.4, 1.4], "Effect_Glow", (0, 0.7, 0), active=False)]}


def hostage_template(simple):
    """"Role/Role_r_1": waits with a marker over its head, then runs after the squad."""
    return {"name": "Role_r_1", "tag": "Hostage", "components": [
        KINEMATIC_BODY, box([0, 0.6, 0], [1.4, 1.2, 1.4]),
        {"type": "NavMeshAgent", "speed": 5.5, "acceleration": 30, "angularSpeed": 720, "radius": 0.3,
         "height": 1.2, "stoppingDistance": 0.5, "enabled": False},
        {"type": "Animation", "clips": [{"name": "standby", "length": 1.0, "loop": True},
                                        {"name": "run", "length": 0.6, "loop": True}],
         "clip": "standby", "playAutomatically": True},
        {"type": "Hostage", "animation": {"ref": ""}, "hostageCollider": {"ref": "", "component": "BoxCollider"},
         "hostageUI": {"ref": "Marker"}, "hostageEffect": {"ref": "Ring"},
         "navMeshAgent": {"ref": ""}}],
        "children": [simple("Body", "Capsule", [0.5, 0.55, 0.5], "Egg_Shell", (0, 0.55, 0)),
                     simple("Face", "Sphere", [0.3, 0.3, 0.2], "Egg_Yolk", (0, 0.8, 0.18)),
                     simple("Marker", "Cone", [0.35, 0.4, 0.35], "Trap_Warn", (0, 1.6, 0), rot=[180, 0, 0]),
                     simple("Ring", "Cylinder", [1.6, 0.02, 1.6], "Effect_Glow", (0, 0.02, 0))]}


# --------------------------------------------------------------------------- the vehicle
CARRIER_BULLET = "Bullet_Carrier"

# A food truck: cream body with a red stripe, the cab and windscreen at the front (+Z), a
# serving hatch under a striped awning on each side, and a hot dog on the roof.
FOOD_TRUCK = [
    ("Box", [0, 1.05, -0.25], [1.8, 1.2, 2.6], "Boss_Cake"),
    ("Box", [0, 0.62, -0.25], [1.84, 0.16, 2.64], "Junk_Soda"),
    ("Box", [0, 0.85, 1.5], [1.7, 0.9, 0.9], "Boss_Cake"),
    ("Box", [0, 1.05, 1.96], [1.4, 0.4, 0.04], "Pest_Wing", [-12, 0, 0]),
    ("Box", [0, 0.45, 2.0], [1.8, 0.2, 0.15], "Weapon_Metal"),
    ("Sphere", [0.6, 0.72, 1.96], [0.2, 0.2, 0.08], "Effect_Glow"),
    ("Sphere", [-0.6, 0.72, 1.96], [0.2, 0.2, 0.08], "Effect_Glow"),
] + [("Box", [x * 0.91, 1.2, -0.3], [0.04, 0.5, 1.5], "Weapon_Dark") for x in (-1, 1)] + [
    ("Box", [x * 1.1, 1.58, -0.3 + dz], [0.5, 0.04, 0.3], c, [0, 0, -x * 20])
    for x in (-1, 1) for dz, c in ((-0.6, "Junk_Soda"), (-0.3, "Face_Eye"), (0.0, "Junk_Soda"),
                                   (0.3, "Face_Eye"), (0.6, "Junk_Soda"))] + [
    ("Capsule", [0, 1.85, -0.4], [0.55, 0.9, 0.55], "Boss_Bun", [90, 0, 0]),
    ("Capsule", [0, 2.0, -0.4], [0.32, 1.15, 0.32], "Boss_Hotdog", [90, 0, 0]),
    ("Box", [0, 2.16, -0.4], [0.06, 0.04, 1.0], "Junk_Fries"),
] + [("Cylinder", [x, 0.35, z], [0.7, 0.12, 0.7], "Weapon_Dark", [0, 0, 90]) for x in (-0.95, 0.95)
     for z in (-1.1, 1.2)] + [("Cylinder", [x * 1.07, 0.35, z], [0.3, 0.02, 0.3], "Weapon_Metal", [0, 0, 90])
                              for x in (-1, 1) for z in (-1.1, 1.2)]


def carrier_template(model, size, simple, life_canvas):
    """"Carrier/Carrier_<model>": a body that can be hit (tagged as the squad, since it stands for
    it while driven), the boarding trigger "Board", a homing rocket launcher, the ram "Ram", the
    driving effect, the explosion at "Eff/baozha che" and the seats "Roles"."""
    return {"name": "Carrier_%d" % model, "tag": "Role", "layer": "Role", "components": [
        {"type": "Rigidbody", "mass": 5, "useGravity": False, "isKinematic": True},
        {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 1.1, "height": 2.2},
        {"type": "Animator", "controller": {"name": "Carrier_%d" % model, "parameters": [
            {"name": "aid", "type": "int", "default": 0}, {"name": "attack", "type": "trigger"}],
            "defaultState": "standby", "states": [{"name": "standby", "length": 1.0, "loop": True},
                                                  {"name": "run", "length": 0.6, "loop": True}],
            "transitions": [
                {"from": "standby", "to": "run", "conditions": [{"parameter": "aid", "mode": "equals", "value": 1}]},
                {"from": "run", "to": "standby",
                 "conditions": [{"parameter": "aid", "mode": "notEquals", "value": 1}]}]}},
        {"type": "Carrier", "meshRenderer": {"ref": "Model"}, "_animator": {"ref": ""},
         "uiCanvas": {"ref": "Canvas"}, "lifeImage": {"ref": "Canvas/LifeBar/Fill"},
         "mainWeapon": {"ref": "Weapon"}, "secondaryWeapon": {"ref": "Ram"},
         "_trigger": {"ref": "Board", "component": "BoxCollider"}, "eff": {"ref": "Eff/Drive"}}],
        "children": [
            look(simple, "Model", FOOD_TRUCK, "Carrier_%d" % model, scale=[size] * 3),
            {"name": "Board", "components": [KINEMATIC_BODY, box([0, 0.8, 0], [3.6, 1.6, 4.6]),
                                             {"type": "ColliderListener"}]},
            {"name": "Weapon", "transform": {"position": [0, 1.7, 0.6]}, "components": [
                {"type": "Launcher", "holder": {"ref": ""}, "bullets": [CARRIER_BULLET], "trackBullet": True,
                 "continuousCD": 0.15}],
             "children": [simple("Muzzle", "Sphere", [0.3, 0.3, 0.3], "Effect_Fire", (0, 0, 0.3))]},
            {"name": "Ram", "components": [KINEMATIC_BODY, box([0, 0.7, 1.9], [2.2, 1.2, 1.2]),
                                           {"type": "CarrierToHit", "holder": {"ref": ""},
                                            "_collision": {"ref": "Ram", "component": "BoxCollider"}}]},
            {"name": "Eff", "children": [
                simple("Drive", "Sphere", [1.0, 0.3, 1.0], "Effect_Smoke", (0, 0.2, -1.8), active=False),
                simple("baozha che", "Sphere", [4.0, 3.0, 4.0], "Effect_Fire", (0, 1.0, 0), active=False)]},
            {"name": "Roles", "transform": {"position": [0, 0.5, 0]}},
            life_canvas(2.8, "LifeBar_Role")]}
