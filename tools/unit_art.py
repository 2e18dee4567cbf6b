"""The look of the units: food heroes with faces, arms, feet and their weapons; junk-food and
pest enemies, each model its own shape and colour; bosses large and crowned.

Used by gen_units.py (standard library only, deterministic). Every function returns parts in
the form of gen_units.part(kind, offset, scale, material_name, rotation); +Z is the unit's
front, +Y up, the feet on y = 0. Mesh names stay the ones gen_units gives ("Carrot_1001"), so
what a renderer or a reader sees says what it is.
"""

COLOURS = {
    "Face_Eye": [0.98, 0.98, 0.98], "Face_Pupil": [0.05, 0.05, 0.08], "Face_Mouth": [0.45, 0.08, 0.10],
    "Face_Blush": [0.98, 0.55, 0.60], "Limb_Dark": [0.30, 0.22, 0.15],
    "Weapon_Metal": [0.78, 0.80, 0.85], "Weapon_Wood": [0.55, 0.36, 0.18], "Weapon_Dark": [0.18, 0.18, 0.22],
    "Stage_Band": [0.15, 0.45, 0.95], "Stage_Gold": [1.0, 0.80, 0.15],
    "Junk_Donut": [0.85, 0.60, 0.35], "Junk_Icing": [0.98, 0.45, 0.70], "Junk_Soda": [0.85, 0.10, 0.15],
    "Junk_Fries": [0.98, 0.85, 0.25], "Junk_Box": [0.90, 0.15, 0.12], "Junk_Candy": [0.45, 0.80, 0.95],
    "Pest_Beetle": [0.20, 0.35, 0.25], "Pest_Fly": [0.25, 0.25, 0.30], "Pest_Wing": [0.80, 0.90, 0.95],
    "Pest_Worm": [0.85, 0.55, 0.60], "Pest_Rat": [0.50, 0.48, 0.50], "Pest_Slime": [0.55, 0.85, 0.25],
    "Junk_Cola": [0.30, 0.15, 0.08], "Junk_Chip": [0.95, 0.75, 0.30], "Junk_Gum": [0.95, 0.40, 0.80],
    "Boss_Bun": [0.85, 0.55, 0.25], "Boss_Patty": [0.35, 0.20, 0.12], "Boss_Lettuce": [0.40, 0.80, 0.25],
    "Boss_Cheese": [1.0, 0.80, 0.20], "Boss_Tower": [0.40, 0.40, 0.48], "Boss_Hotdog": [0.80, 0.30, 0.20],
    "Boss_Cake": [0.98, 0.90, 0.80], "Boss_Cream": [0.98, 0.60, 0.75],
}

# Where each hero family's face sits: (height of the eyes, distance of the face's surface
# from the axis, eye spacing), then its weapon and where the hands are (height, half width).
HERO = {
    1001: dict(eyes=(0.80, 0.17, 0.09), hands=(0.55, 0.30), weapon="sword"),      # carrot
    1002: dict(eyes=(0.55, 0.31, 0.12), hands=(0.40, 0.42), weapon="bomb"),       # potato
    1003: dict(eyes=(0.85, 0.22, 0.09), hands=(0.55, 0.30), weapon="torch"),      # pepper
    1004: dict(eyes=(0.70, 0.29, 0.11), hands=(0.45, 0.36), weapon="pan"),        # egg
    1005: dict(eyes=(0.45, 0.12, 0.06), hands=(0.40, 0.22), weapon="club"),       # broccoli
    1006: dict(eyes=(0.65, 0.44, 0.15), hands=(0.45, 0.50), weapon="cannon"),     # watermelon
    1007: dict(eyes=(0.55, 0.36, 0.12), hands=(0.40, 0.42), weapon="staff"),      # onion
    1008: dict(eyes=(0.50, 0.15, 0.07), hands=(0.40, 0.26), weapon="wand"),       # mushroom
}


def face(part, y, front, spread, size=1.0, angry=False):
    s = 0.11 * size
    out = []
    for side in (-1, 1):
        out.append(part("Sphere", [side * spread, y, front], [s, s * 1.15, s * 0.6], "Face_Eye"))
        out.append(part("Sphere", [side * spread, y - 0.005, front + s * 0.28], [s * 0.5, s * 0.6, s * 0.3],
                        "Face_Pupil"))
        if angry:  # slanted brows
            out.append(part("Box", [side * spread, y + s * 0.9, front + 0.01], [s * 1.3, s * 0.3, s * 0.3],
                            "Face_Pupil", [0, 0, side * 25]))
        else:
            out.append(part("Sphere", [side * (spread + s * 0.9), y - s * 1.3, front - 0.02],
                            [s * 0.7, s * 0.4, s * 0.2], "Face_Blush"))
    out.append(part("Sphere", [0, y - s * 1.6, front - 0.01], [s * 1.2, s * 0.45, s * 0.3], "Face_Mouth"))
    return out


def limbs(part, hand_y, half_width, body="Limb_Dark"):
    out = []
    for side in (-1, 1):
        out.append(part("Capsule", [side * half_width, hand_y, 0.02], [0.09, 0.13, 0.09], body,
                        [0, 0, side * 35]))
        out.append(part("Sphere", [side * 0.13, 0.05, 0.02], [0.16, 0.10, 0.22], body))
    return out


def weapon(part, kind, hand_y, half_width):
    x, y, z = half_width + 0.06, hand_y, 0.12
    if kind == "sword":
        return [part("Box", [x, y + 0.32, z], [0.07, 0.6, 0.03], "Weapon_Metal"),
                part("Box", [x, y + 0.02, z], [0.2, 0.04, 0.06], "Weapon_Wood")]
    if kind == "bomb":
        return [part("Sphere", [x, y + 0.05, z], [0.24, 0.24, 0.24], "Weapon_Dark"),
                part("Cylinder", [x, y + 0.2, z], [0.04, 0.05, 0.04], "Weapon_Wood")]
    if kind == "torch":
        return [part("Cylinder", [x, y + 0.1, z + 0.1], [0.08, 0.22, 0.08], "Weapon_Dark", [70, 0, 0]),
                part("Cone", [x, y + 0.12, z + 0.38], [0.12, 0.14, 0.12], "Stage_Gold", [90, 0, 0])]
    if kind == "pan":
        return [part("Cylinder", [x, y + 0.05, z + 0.1], [0.34, 0.02, 0.34], "Weapon_Dark", [80, 0, 0]),
                part("Box", [x, y - 0.2, z + 0.05], [0.04, 0.25, 0.04], "Weapon_Wood")]
    if kind == "club":
        return [part("Cylinder", [x, y + 0.2, z], [0.08, 0.22, 0.08], "Weapon_Wood"),
                part("Sphere", [x, y + 0.45, z], [0.16, 0.18, 0.16], "Weapon_Wood")]
    if kind == "cannon":
        return [part("Cylinder", [x, y + 0.05, z + 0.15], [0.16, 0.25, 0.16], "Weapon_Dark", [90, 0, 0]),
                part("Cylinder", [x, y + 0.05, z + 0.42], [0.19, 0.03, 0.19], "Weapon_Metal", [90, 0, 0])]
    if kind == "staff":
        return [part("Cylinder", [x, y + 0.25, z], [0.04, 0.45, 0.04], "Weapon_Wood"),
                part("Sphere", [x, y + 0.72, z], [0.12, 0.12, 0.12], "Stage_Band")]
    if kind == "wand":
        return [part("Cylinder", [x, y + 0.15, z], [0.03, 0.2, 0.03], "Weapon_Wood"),
                part("Sphere", [x, y + 0.36, z], [0.1, 0.1, 0.1], "Effect_Poison")]
    return []


def stage_marks(part, top, stage):
    """Stage 2 wears a headband, stage 3 a golden crown."""
    if stage == 1:
        return [part("Cylinder", [0, top, 0], [0.42, 0.03, 0.42], "Stage_Band")]
    if stage == 2:
        out = [part("Cylinder", [0, top, 0], [0.34, 0.05, 0.34], "Stage_Gold")]
        for i, (x, z) in enumerate(((0.14, 0), (-0.14, 0), (0, 0.14), (0, -0.14))):
            out.append(part("Cone", [x, top + 0.1, z], [0.08, 0.12, 0.08], "Stage_Gold"))
        return out
    return []


HERO_TOPS = {1001: 1.1, 1002: 0.78, 1003: 1.22, 1004: 0.95, 1005: 1.22, 1006: 0.88, 1007: 0.9, 1008: 1.0}


def hero_parts(family, stage, body_parts, part):
    """The family's body from gen_units plus a face, arms, feet, its weapon and stage marks."""
    spec = HERO[family]
    y, front, spread = spec["eyes"]
    hand_y, half = spec["hands"]
    extra = []
    if family == 1005:  # broccoli florets
        for x, y2, z in ((0.25, 1.0, 0.1), (-0.25, 1.0, 0.1), (0, 1.12, -0.1), (0.15, 1.15, 0.2), (-0.15, 1.1, -0.2)):
            extra.append(part("Sphere", [x, y2, z], [0.35, 0.3, 0.35], "Broccoli_Head"))
    if family == 1006:  # dark rind stripes from pole to pole
        for yaw in (-60, -20, 20, 60, 100, 140):
            extra.append(part("Sphere", [0, 0.5, 0], [0.12, 0.82, 0.92], "Carrot_Leaf", [0, yaw, 0]))
    if family == 1008:  # cap spots
        for x, z in ((0.25, 0.15), (-0.2, 0.2), (0.0, -0.25), (0.1, 0.3)):
            extra.append(part("Sphere", [x, 0.98, z], [0.14, 0.06, 0.14], "Face_Eye"))
    return (body_parts + extra + face(part, y, front, spread) + limbs(part, hand_y, half)
            + weapon(part, spec["weapon"], hand_y, half) + stage_marks(part, HERO_TOPS[family], stage))


# Enemy models: (body shape, its scale, material, accessory). Elite and boss kinds scale up.
ENEMY = {
    3001: ("donut", "Junk_Donut"), 3002: ("soda", "Junk_Soda"), 3003: ("fries", "Junk_Fries"),
    3004: ("beetle", "Pest_Beetle"), 3005: ("candy", "Junk_Candy"), 3006: ("fly", "Pest_Fly"),
    3007: ("cake", "Boss_Cake"), 3008: ("worm", "Pest_Worm"), 3009: ("rat", "Pest_Rat"),
    3010: ("slime", "Pest_Slime"), 3011: ("cola", "Junk_Cola"), 3012: ("chip", "Junk_Chip"),
    3014: ("burger", "Boss_Bun"), 3015: ("hotdog", "Boss_Hotdog"), 3016: ("tower", "Boss_Tower"),
    3017: ("gum", "Junk_Gum"),
}


def enemy_body(part, shape, mat):
    """A body about 1.2 high with its face height and front; (parts, eye y, front, spread)."""
    if shape == "donut":
        return ([part("Cylinder", [0, 0.55, 0], [0.95, 0.28, 0.95], mat, [90, 0, 0]),
                 part("Cylinder", [0, 0.55, 0.1], [0.9, 0.06, 0.9], "Junk_Icing", [90, 0, 0]),
                 part("Cylinder", [0, 0.55, 0.16], [0.32, 0.08, 0.32], "Face_Pupil", [90, 0, 0])], 0.78, 0.2, 0.2)
    if shape in ("soda", "cola"):
        return ([part("Cylinder", [0, 0.6, 0], [0.6, 0.55, 0.6], mat),
                 part("Cylinder", [0, 1.17, 0], [0.45, 0.03, 0.45], "Weapon_Metal"),
                 part("Cylinder", [0.05, 1.35, 0], [0.04, 0.2, 0.04], "Face_Eye", [0, 0, 15])], 0.75, 0.3, 0.12)
    if shape == "fries":
        out = [part("Box", [0, 0.4, 0], [0.7, 0.7, 0.5], "Junk_Box")]
        for i, x in enumerate((-0.25, -0.1, 0.05, 0.2, 0.3)):
            out.append(part("Box", [x, 0.95 + 0.06 * (i % 2), (i % 3 - 1) * 0.1], [0.08, 0.5, 0.08], mat,
                            [0, 0, (i - 2) * 6]))
        return (out, 0.5, 0.26, 0.14)
    if shape == "beetle":
        return ([part("Sphere", [0, 0.45, 0], [0.9, 0.6, 1.1], mat),
                 part("Sphere", [0, 0.45, 0.5], [0.5, 0.4, 0.4], "Weapon_Dark"),
                 part("Cone", [0.15, 0.75, 0.55], [0.06, 0.3, 0.06], "Weapon_Dark", [30, 0, 0]),
                 part("Cone", [-0.15, 0.75, 0.55], [0.06, 0.3, 0.06], "Weapon_Dark", [30, 0, 0])], 0.5, 0.68, 0.1)
    if shape == "candy":
        return ([part("Sphere", [0, 0.6, 0], [0.7, 0.7, 0.7], mat),
                 part("Cone", [0.5, 0.6, 0], [0.35, 0.3, 0.35], mat, [0, 0, 90]),
                 part("Cone", [-0.5, 0.6, 0], [0.35, 0.3, 0.35], mat, [0, 0, -90])], 0.65, 0.33, 0.13)
    if shape == "fly":
        return ([part("Sphere", [0, 0.8, 0], [0.55, 0.5, 0.7], mat),
                 part("Sphere", [0.35, 1.05, -0.1], [0.5, 0.08, 0.3], "Pest_Wing", [0, 0, 25]),
                 part("Sphere", [-0.35, 1.05, -0.1], [0.5, 0.08, 0.3], "Pest_Wing", [0, 0, -25]),
                 part("Cylinder", [0, 0.35, 0], [0.05, 0.25, 0.05], "Weapon_Dark")], 0.88, 0.3, 0.12)
    if shape == "worm":
        return ([part("Sphere", [0, 0.25, -0.35], [0.45, 0.45, 0.45], mat),
                 part("Sphere", [0, 0.4, -0.05], [0.5, 0.5, 0.5], mat),
                 part("Sphere", [0, 0.65, 0.2], [0.55, 0.55, 0.55], mat)], 0.72, 0.45, 0.12)
    if shape == "rat":
        return ([part("Sphere", [0, 0.5, 0], [0.7, 0.7, 0.95], mat),
                 part("Cone", [0, 0.55, 0.55], [0.35, 0.4, 0.35], mat, [90, 0, 0]),
                 part("Sphere", [0.25, 0.9, 0.2], [0.25, 0.25, 0.08], "Face_Blush"),
                 part("Sphere", [-0.25, 0.9, 0.2], [0.25, 0.25, 0.08], "Face_Blush"),
                 part("Cylinder", [0, 0.3, -0.7], [0.04, 0.35, 0.04], "Face_Blush", [70, 0, 0])], 0.72, 0.42, 0.12)
    if shape == "slime":
        return ([part("Sphere", [0, 0.35, 0], [1.0, 0.7, 1.0], mat),
                 part("Sphere", [0, 0.7, 0], [0.6, 0.5, 0.6], mat)], 0.55, 0.45, 0.15)
    if shape == "chip":
        return ([part("Box", [0, 0.65, 0], [0.85, 1.0, 0.12], mat, [0, 0, 8]),
                 part("Box", [0, 0.65, -0.05], [0.7, 0.85, 0.05], "Boss_Cheese", [0, 0, 8])], 0.8, 0.07, 0.15)
    if shape == "gum":
        return ([part("Sphere", [0, 0.6, 0], [0.8, 0.9, 0.8], mat),
                 part("Sphere", [0, 0.65, 0.45], [0.45, 0.45, 0.3], "Junk_Icing")], 0.85, 0.38, 0.14)
    if shape == "cake":
        return ([part("Cylinder", [0, 0.5, 0], [1.1, 0.5, 1.1], mat),
                 part("Cylinder", [0, 1.05, 0], [1.15, 0.06, 1.15], "Boss_Cream"),
                 part("Cylinder", [0, 1.35, 0], [0.06, 0.25, 0.06], "Junk_Candy"),
                 part("Sphere", [0, 1.62, 0], [0.1, 0.14, 0.1], "Effect_Fire")], 0.75, 0.56, 0.2)
    if shape == "burger":
        return ([part("Cylinder", [0, 0.25, 0], [1.3, 0.18, 1.3], mat),
                 part("Cylinder", [0, 0.52, 0], [1.35, 0.12, 1.35], "Boss_Patty"),
                 part("Box", [0, 0.66, 0], [1.3, 0.05, 1.3], "Boss_Cheese", [0, 45, 0]),
                 part("Cylinder", [0, 0.72, 0], [1.4, 0.05, 1.4], "Boss_Lettuce"),
                 part("Sphere", [0, 1.0, 0], [1.3, 0.75, 1.3], mat)], 1.05, 0.6, 0.22)
    if shape == "hotdog":
        return ([part("Capsule", [0, 0.45, 0], [0.8, 0.7, 0.8], "Boss_Bun", [90, 0, 0]),
                 part("Capsule", [0, 0.75, 0], [0.45, 0.95, 0.45], mat, [90, 0, 0])], 0.82, 0.4, 0.14)
    if shape == "tower":
        return ([part("Box", [0, 0.7, 0], [1.0, 1.4, 1.0], mat),
                 part("Box", [0, 1.5, 0], [1.2, 0.2, 1.2], "Weapon_Dark"),
                 part("Box", [0.4, 1.72, 0.4], [0.25, 0.25, 0.25], mat),
                 part("Box", [-0.4, 1.72, 0.4], [0.25, 0.25, 0.25], mat),
                 part("Box", [0.4, 1.72, -0.4], [0.25, 0.25, 0.25], mat),
                 part("Box", [-0.4, 1.72, -0.4], [0.25, 0.25, 0.25], mat)], 1.05, 0.5, 0.2)
    return ([part("Capsule", [0, 0.6, 0], [0.7, 0.6, 0.7], mat)], 0.85, 0.35, 0.12)


def enemy_parts(model, kind, default_parts, part):
    """kind: 1 common, 2 elite, 3 boss. Elites wear spikes, bosses a crown, and grow."""
    if model not in ENEMY:
        return default_parts
    shape, mat = ENEMY[model]
    body, eye_y, front, spread = enemy_body(part, shape, mat)
    out = body + face(part, eye_y, front, spread, size=0.9, angry=True)
    top = max(p["offset"][1] + p["scale"][1] * 0.5 for p in body)
    if kind == 2:
        for x in (-0.2, 0.0, 0.2):
            out.append(part("Cone", [x, top + 0.08, 0], [0.12, 0.2, 0.12], "Elite_Body"))
    scale = {1: 1.0, 2: 1.15, 3: 1.9}[kind]
    if kind == 3:
        out.append(part("Cylinder", [0, top + 0.05, 0], [0.5, 0.06, 0.5], "Boss_Crown"))
        for i in range(5):
            x = -0.2 + 0.1 * i
            out.append(part("Cone", [x, top + 0.18, 0.12 if i % 2 else -0.05], [0.09, 0.2, 0.09], "Boss_Crown"))
    if scale != 1.0:
        for p in out:
            p["offset"] = [round(v * scale, 3) for v in p["offset"]]
            p["scale"] = [round(v * scale, 3) for v in p["scale"]]
    return out


# Effects are light, not solid: shields, clouds and healing are see-through, glows and fire add
# light. (shader, alpha) per material; the rest stay opaque "Standard".
EFFECT_LOOK = {
    "Effect_Shield": ("Transparent", 0.35), "Effect_Poison": ("Transparent", 0.45),
    "Effect_Smoke": ("Transparent", 0.5), "Effect_Heal": ("Transparent", 0.45),
    "Effect_Glow": ("Particles/Additive", 0.8), "Effect_Fire": ("Particles/Additive", 0.9),
}


def material_look(name, body):
    """The material file body with the effect's shader and alpha, when it is one."""
    if name in EFFECT_LOOK:
        shader, alpha = EFFECT_LOOK[name]
        body = dict(body, shader=shader, color=body["color"][:3] + [alpha])
    return body
