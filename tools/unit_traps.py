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


def weapon_and_parts(t, simple):
    """(children, moving part or None, weapon path or None, waypoints)."""
    base = simple("Base", "Cylinder", [1.2, 0.2, 1.2], "Trap_Metal", (0, 0.1, 0))
    if t == 0:  # rolling ball
        warn = simple("Warn", "Box", [0.3, 0.05, 4.0], "Trap_Warn", (0, 0.05, 2.0), active=False)
        loaded = simple("Loaded", "Sphere", [1.0, 1.0, 1.0], "Trap_Ball", (0, 0.7, 0))
        return [base, launcher(BALL, [0, 0.7, 0], warn, loaded)], None, "Weapon", []
    if t == 1:  # fire fighting: two jets on a spinning head
        w = ejector([([0, 0.6, 1.6], [0.8, 1.0, 3.0]), ([0, 0.6, -1.6], [0.8, 1.0, 3.0])],
                    [([0, 0.6, 1.6], [0.6, 0.6, 3.0]), ([0, 0.6, -1.6], [0.6, 0.6, 3.0])], simple)
        moving = {"name": "Moving", "children": [simple("Head", "Cylinder", [0.6, 0.8, 0.6], "Trap_Metal",
                                                        (0, 0.4, 0)), w]}
        return [base, moving], "Moving", "Moving/Weapon", []
    if t == 2:  # ground fire: one burning patch
        w = ejector([([0, 0.5, 0], [3.0, 1.0, 3.0])], [([0, 0.05, 0], [3.0, 0.3, 3.0])], simple)
        return [base, w], None, "Weapon", []
    if t == 3:  # revolving fire: a flame wheel of two arms
        w = cold([([0, 0.6, 0], [5.0, 1.0, 0.8])],
                 [simple("Flames", "Box", [5.0, 0.4, 0.4], "Trap_Fire", (0, 0.6, 0))])
        moving = {"name": "Moving", "children": [w]}
        return [base, moving], "Moving", "Moving/Weapon", []
    if t == 4:  # cutter wheel on a rail
        w = cold([([0, 0.6, 0], [0.6, 1.2, 1.4])],
                 [simple("Teeth", "Cylinder", [1.3, 0.1, 1.3], "Trap_Warn", (0, 0.6, 0), rot=[0, 0, 90])])
        moving = {"name": "Moving", "children": [
            simple("Wheel", "Cylinder", [1.2, 0.15, 1.2], "Trap_Metal", (0, 0.6, 0), rot=[0, 0, 90]), w]}
        rail = simple("Rail", "Box", [8.0, 0.05, 0.3], "Trap_Metal", (0, 0.02, 0))
        paths = {"name": "Paths", "children": [{"name": "P0", "transform": {"position": [-4, 0, 0]}},
                                               {"name": "P1", "transform": {"position": [4, 0, 0]}}]}
        return [rail, moving, paths], "Moving", "Moving/Weapon", ["Paths/P0", "Paths/P1"]
    if t == 5:  # laser on a turning turret
        warn = simple("Warn", "Box", [0.08, 0.02, 12.0], "Trap_Laser", (0, 1.0, 6.0), active=False)
        loaded = simple("Loaded", "Sphere", [0.4, 0.4, 0.4], "Trap_Laser", (0, 1.0, 0.4))
        moving = {"name": "Moving", "children": [
            simple("Turret", "Cylinder", [0.7, 0.5, 0.7], "Trap_Metal", (0, 0.7, 0)),
            launcher(LASER, [0, 1.0, 0.6], warn, loaded, "Moving/Weapon")]}
        return [base, moving], "Moving", "Moving/Weapon", []
    if t == 6:  # monster zone: no weapon, the zone calls the enemies
        return [simple("Sign", "Cone", [0.5, 1.0, 0.5], "Trap_Warn", (0, 0.5, 0))], None, None, []
    if t == 7:  # helicopter: strafes the lane in front of it
        w = cold([([0, 0.6, 3.0], [2.0, 1.2, 6.0])],
                 [simple("Strafe", "Box", [2.0, 0.05, 6.0], "Trap_Fire", (0, 0.05, 3.0))])
        heli = simple("Heli", "Capsule", [1.0, 0.6, 1.6], "Trap_Metal", (0, 3.0, 0), rot=[90, 0, 0])
        return [heli, w], None, "Weapon", []
    if t == 8:  # bow arrow: a volley down a long lane
        w = cold([([0, 0.6, 4.0], [1.2, 1.2, 8.0])],
                 [simple("Arrows", "Box", [0.2, 0.2, 8.0], "Weapon_Wood", (0, 0.6, 4.0))])
        bow = simple("Bow", "Box", [1.4, 0.8, 0.2], "Weapon_Wood", (0, 0.6, 0))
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
BOX_LOOK = {1: "Weapon_Wood", 2: "Stage_Band", 3: "Stage_Gold"}


def pickup_template(package_type, simple):
    """Box "PickUp/PickUp_<type>": a trigger volume, "Close" and "Open" clips, an opening glow."""
    return {"name": "PickUp_%d" % package_type, "components": [
        KINEMATIC_BODY, box([0, 0.5, 0], [1.4, 1.0, 1.4]),
        {"type": "Animation", "clips": [{"name": "Close", "length": 0.5, "loop": False},
                                        {"name": "Open", "length": 1.0, "loop": False}],
         "clip": "Close", "playAutomatically": False},
        {"type": "PickUpObj", "animation": {"ref": ""}, "opengEffects": {"ref": "Open"}}],
        "children": [simple("Box", "Box", [0.9, 0.6, 0.7], BOX_LOOK[package_type], (0, 0.3, 0)),
                     simple("Lid", "Box", [0.95, 0.15, 0.75], "Trap_Warn", (0, 0.68, 0)),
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
            {"name": "Model", "transform": {"scale": [size] * 3}, "components": [
                {"type": "MeshRenderer", "mesh": {"name": "Carrier_%d" % model, "parts": [
                    {"kind": "Box", "offset": [0, 0.7, 0], "scale": [1.8, 0.9, 3.0], "material": 0},
                    {"kind": "Box", "offset": [0, 1.35, -0.3], "scale": [1.4, 0.6, 1.4], "material": 1},
                    {"kind": "Cylinder", "offset": [0.95, 0.35, 1.0], "scale": [0.7, 0.2, 0.7], "material": 2,
                     "rotation": [0, 0, 90]},
                    {"kind": "Cylinder", "offset": [-0.95, 0.35, 1.0], "scale": [0.7, 0.2, 0.7], "material": 2,
                     "rotation": [0, 0, 90]},
                    {"kind": "Cylinder", "offset": [0.95, 0.35, -1.0], "scale": [0.7, 0.2, 0.7], "material": 2,
                     "rotation": [0, 0, 90]},
                    {"kind": "Cylinder", "offset": [-0.95, 0.35, -1.0], "scale": [0.7, 0.2, 0.7], "material": 2,
                     "rotation": [0, 0, 90]}]},
                 "materials": ["Materials/Unit/Stage_Band", "Materials/Unit/Trap_Metal",
                               "Materials/Unit/Weapon_Dark"]}]},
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
