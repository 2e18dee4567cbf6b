#!/usr/bin/env python3
"""Generates the map scenes assets/Scenes/map_N.scene.json from tools/scene_layouts.json.

Standard library only and deterministic: each scene has its own seeded random source, the
output is written with fixed rounding and key order. Run from anywhere:
    python3 tools/gen_scenes.py            write the scenes and their shared materials
    python3 tools/gen_scenes.py --check    fail if the committed files differ from the output

Every scene is an arena of arenaHalfSize around the origin: a floor, a low boundary wall and a
building plan of its own (streets, a plaza, a hedge maze, a riverside, a fortress). The plan is
drawn first and then cut around the layout's points: nothing solid comes nearer than the
clearance to any free point (more around birth and carrier points), and a grid walk for the
agent's radius proves every point reachable from the birth points; a closed-off point gets a
gate cut through whatever is in the way.
"""
import argparse
import heapq
import json
import math
import os
import random
import sys
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LAYOUTS = os.path.join(HERE, "scene_layouts.json")
SCENE_DIR = os.path.join(ROOT, "assets", "Scenes")
MATERIAL_DIR = os.path.join(ROOT, "assets", "Materials", "Scene")

AGENT_RADIUS = 0.4          # the navigation agent the mesh is eroded for
PASS_MARGIN = AGENT_RADIUS + 0.35  # grid walk: a little more than the radius, for cell rounding
GRID = 0.25
BIRTH_CLEARANCE = 6.0       # room for the squad's formation around its start
CARRIER_CLEARANCE = 4.0     # the vehicle is larger than a hero
MIN_PIECE = 0.5             # cut pieces thinner than this are dropped
CAMERA_HEIGHT = 18.0
CAMERA_BACK = 28.0          # the follow offset in -z; the camera's world y and z are its offsets
# A narrow lens from the same offset: a hero stands about 60 px tall on a 720 x 1280 phone.
CAMERA_FOV = 45
# The fader aims at the units' bodies, so a low wall in front of a hero fades too.
FADE_AIM_HEIGHT = 0.8
# The guide's trigger component (None places the trigger colliders alone).
GUIDE_COMPONENT = "NGTrigger"

# ---------------------------------------------------------------- materials
MATERIALS = {
    "Asphalt": [0.27, 0.28, 0.30], "Pavement": [0.62, 0.60, 0.56], "Brick": [0.66, 0.33, 0.24],
    "Plaster": [0.90, 0.85, 0.74], "RoofRed": [0.62, 0.18, 0.14], "RoofGrey": [0.36, 0.38, 0.42],
    "RoofGreen": [0.22, 0.44, 0.30], "Stone": [0.55, 0.55, 0.52], "DarkStone": [0.38, 0.37, 0.36],
    "Grass": [0.36, 0.56, 0.26], "Hedge": [0.16, 0.40, 0.18], "Sand": [0.84, 0.76, 0.55],
    "Water": [0.20, 0.45, 0.75], "Wood": [0.50, 0.34, 0.18], "Dirt": [0.55, 0.44, 0.30],
    "Leaves": [0.20, 0.52, 0.22], "Bark": [0.40, 0.27, 0.15], "Crate": [0.70, 0.52, 0.28],
    "Marble": [0.92, 0.92, 0.90], "Line": [0.95, 0.90, 0.55], "Banner": [0.75, 0.16, 0.20],
}


def mat(name):
    return "Materials/Scene/" + name


# ---------------------------------------------------------------- geometry
class Box:
    """An axis-aligned solid: footprint x0..x1, z0..z1, from the floor up to height h."""

    def __init__(self, x0, z0, x1, z1, h, style, name=""):
        self.x0, self.z0, self.x1, self.z1 = min(x0, x1), min(z0, z1), max(x0, x1), max(z0, z1)
        self.h, self.style, self.name = h, style, name
        self.plain = False  # a cut-off piece that goes without the roof decoration

    @property
    def w(self):
        return self.x1 - self.x0

    @property
    def d(self):
        return self.z1 - self.z0

    def copy(self, x0, z0, x1, z1):
        return Box(x0, z0, x1, z1, self.h, self.style, self.name)

    def dist(self, p):
        dx = max(self.x0 - p[0], 0.0, p[0] - self.x1)
        dz = max(self.z0 - p[1], 0.0, p[1] - self.z1)
        return math.hypot(dx, dz)


def subtract(box, sx0, sz0, sx1, sz1):
    """The parts of box outside the square/rect s, as boxes."""
    if sx1 <= box.x0 or sx0 >= box.x1 or sz1 <= box.z0 or sz0 >= box.z1:
        return [box]
    out = []
    if sx0 > box.x0:
        out.append(box.copy(box.x0, box.z0, sx0, box.z1))
    if sx1 < box.x1:
        out.append(box.copy(sx1, box.z0, box.x1, box.z1))
    mx0, mx1 = max(box.x0, sx0), min(box.x1, sx1)
    if sz0 > box.z0:
        out.append(box.copy(mx0, box.z0, mx1, sz0))
    if sz1 < box.z1:
        out.append(box.copy(mx0, sz1, mx1, box.z1))
    return out


def keep(piece, original):
    need_w = min(MIN_PIECE, original.w)
    need_d = min(MIN_PIECE, original.d)
    return piece.w >= need_w - 1e-9 and piece.d >= need_d - 1e-9 and piece.w * piece.d >= 0.3


def clip(boxes, keepouts):
    """Cuts every box around the keep-out discs (point, radius), using the disc's square."""
    out = []
    for b in boxes:
        pieces = [b]
        for (px, pz), r in keepouts:
            nxt = []
            for p in pieces:
                if p.dist((px, pz)) >= r:
                    nxt.append(p)
                    continue
                # A cross of two rects fits the disc better than its square and still clears it.
                k = r * 0.72
                for q in subtract(p, px - r, pz - k, px + r, pz + k):
                    nxt.extend(subtract(q, px - k, pz - r, px + k, pz + r))
            pieces = [p for p in nxt if keep(p, b)]
        out.extend(pieces)
    return out


# ---------------------------------------------------------------- reachability on a grid
class Grid:
    def __init__(self, half):
        self.half = half
        self.n = int(round(2 * half / GRID))

    def cell(self, p):
        i = int((p[0] + self.half) / GRID)
        j = int((p[1] + self.half) / GRID)
        return min(max(i, 0), self.n - 1), min(max(j, 0), self.n - 1)

    def centre(self, i, j):
        return (-self.half + (i + 0.5) * GRID, -self.half + (j + 0.5) * GRID)

    def owners(self, boxes):
        """Per cell, the index of a box that blocks it (inflated by the pass margin), or -1."""
        own = [-1] * (self.n * self.n)
        for k, b in enumerate(boxes):
            i0, j0 = self.cell((b.x0 - PASS_MARGIN, b.z0 - PASS_MARGIN))
            i1, j1 = self.cell((b.x1 + PASS_MARGIN, b.z1 + PASS_MARGIN))
            for j in range(j0, j1 + 1):
                for i in range(i0, i1 + 1):
                    if b.dist(self.centre(i, j)) < PASS_MARGIN:
                        own[j * self.n + i] = k
        return own

    def flood(self, own, start):
        seen = bytearray(self.n * self.n)
        s = start[1] * self.n + start[0]
        if own[s] >= 0:
            return seen
        seen[s] = 1
        q = deque([s])
        n = self.n
        while q:
            c = q.popleft()
            i, j = c % n, c // n
            for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                a, b = i + di, j + dj
                if 0 <= a < n and 0 <= b < n:
                    k = b * n + a
                    if not seen[k] and own[k] < 0:
                        seen[k] = 1
                        q.append(k)
        return seen

    def cheapest_way(self, own, start, reached):
        """Cells from start to the reached set crossing as few blocked cells as possible."""
        n = self.n
        s = start[1] * n + start[0]
        dist = {s: 0}
        prev = {}
        heap = [(0, s)]
        while heap:
            d, c = heapq.heappop(heap)
            if d > dist.get(c, 1 << 30):
                continue
            if reached[c]:
                path = [c]
                while c in prev:
                    c = prev[c]
                    path.append(c)
                return path
            i, j = c % n, c // n
            for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                a, b = i + di, j + dj
                if 0 <= a < n and 0 <= b < n:
                    k = b * n + a
                    nd = d + (1 if own[k] >= 0 else 0)
                    if nd < dist.get(k, 1 << 30):
                        dist[k] = nd
                        prev[k] = c
                        heapq.heappush(heap, (nd, k))
        return []


def connect(boxes, points, births, half, keepouts):
    """Cuts gates until every point is reachable from the first birth point; returns boxes and
    the number of gates cut."""
    grid = Grid(half)
    gates = 0
    for _ in range(200):
        own = grid.owners(boxes)
        reached = grid.flood(own, grid.cell(births[0]))
        lost = [p for p in points if not reached[grid.cell(p)[1] * grid.n + grid.cell(p)[0]]]
        if not lost:
            return boxes, gates
        path = grid.cheapest_way(own, grid.cell(lost[0]), reached)
        if not path:
            raise SystemExit("no way to point %s" % (lost[0],))
        # Cut one gate per blocking box, where the way crosses the middle of it.
        crossing = {}
        for c in path:
            k = own[c]
            if k >= 0:
                crossing.setdefault(k, []).append(c)
        cut = set()
        new = []
        for k, b in enumerate(boxes):
            if k not in crossing:
                new.append(b)
                continue
            cells = crossing[k]
            cx, cz = grid.centre(cells[len(cells) // 2] % grid.n, cells[len(cells) // 2] // grid.n)
            g = 1.3
            pieces = subtract(b, cx - g, cz - g, cx + g, cz + g)
            new.extend(p for p in pieces if keep(p, b))
            cut.add(k)
        boxes = new
        gates += len(cut)
    raise SystemExit("could not connect every point")


def check_clearance(boxes, keepouts):
    for b in boxes:
        for p, r in keepouts:
            if b.dist(p) < r - 1e-6:
                raise SystemExit("box %s too near point %s" % (b.name, p))


# ---------------------------------------------------------------- building plans
def plan_streets(rng, half):
    """City blocks between streets, two to four houses a block, shops on the corners."""
    boxes, deco = [], []
    lines = [-24, -12, 0, 12, 24]
    centres = [-18, -6, 6, 18]
    for bx in centres:
        for bz in centres:
            split = rng.choice(["one", "two_x", "two_z", "four"])
            x0, z0, x1, z1 = bx - 4, bz - 4, bx + 4, bz + 4
            lots = {
                "one": [(x0, z0, x1, z1)],
                "two_x": [(x0, z0, bx - 0.5, z1), (bx + 0.5, z0, x1, z1)],
                "two_z": [(x0, z0, x1, bz - 0.5), (x0, bz + 0.5, x1, z1)],
                "four": [(x0, z0, bx - 0.5, bz - 0.5), (bx + 0.5, z0, x1, bz - 0.5),
                         (x0, bz + 0.5, bx - 0.5, z1), (bx + 0.5, bz + 0.5, x1, z1)],
            }[split]
            for (a, b, c, d) in lots:
                h = rng.choice([3.0, 3.5, 4.0, 5.0, 6.0])
                style = rng.choice(["house_red", "house_grey", "house_brick"])
                boxes.append(Box(a + 0.3, b + 0.3, c - 0.3, d - 0.3, h, style, "House"))
    for x in lines:
        deco.append(("Road", x, 0, 4.0, 2 * half, "Asphalt"))
        deco.append(("Road", 0, x, 2 * half, 4.0, "Asphalt"))
        deco.append(("RoadLine", x, 0, 0.15, 2 * half, "Line"))
        deco.append(("RoadLine", 0, x, 2 * half, 0.15, "Line"))
    # Street lamps along the roads (thin posts).
    for x in lines:
        for z in range(-27, 28, 6):
            boxes.append(Box(x + 2.2, z - 0.15, x + 2.5, z + 0.15, 3.2, "lamp", "Lamp"))
    return boxes, deco


def plan_plaza(rng, half):
    """An open square with a fountain and a colonnade, a ring of buildings and radial streets."""
    boxes, deco = [], []
    boxes.append(Box(-1.6, -1.6, 1.6, 1.6, 0.9, "fountain", "Fountain"))
    for k in range(12):
        a = 2 * math.pi * k / 12 + math.pi / 12
        x, z = 10.5 * math.cos(a), 10.5 * math.sin(a)
        boxes.append(Box(x - 0.45, z - 0.45, x + 0.45, z + 0.45, 3.5, "pillar", "Pillar"))
    # Eight buildings around the square, leaving eight radial streets between them.
    for k in range(8):
        a = 2 * math.pi * k / 8
        r = 17.0
        cx, cz = r * math.cos(a), r * math.sin(a)
        w = 7.0 if k % 2 == 0 else 5.5
        d = 5.0 if k % 2 == 0 else 5.5
        if abs(math.cos(a)) > 0.9:
            w, d = d, w + 2
        h = rng.choice([5.0, 6.0, 7.0])
        boxes.append(Box(cx - w / 2, cz - d / 2, cx + w / 2, cz + d / 2, h, "hall", "Hall"))
    # Corner houses and trees along the edge.
    for sx in (-1, 1):
        for sz in (-1, 1):
            cx, cz = 24 * sx, 24 * sz
            boxes.append(Box(cx - 3, cz - 3, cx + 3, cz + 3, rng.choice([4.0, 5.0]),
                             "house_red", "House"))
    for t in range(-26, 27, 4):
        for (x, z) in ((t, -27.5), (t, 27.5), (-27.5, t), (27.5, t)):
            if abs(x) < 21 or abs(z) < 21:
                boxes.append(Box(x - 0.5, z - 0.5, x + 0.5, z + 0.5, 4.0, "tree", "Tree"))
    deco.append(("Paving", 0, 0, 24.0, 24.0, "Pavement"))
    for k in range(8):
        a = 2 * math.pi * (k + 0.5) / 8
        deco.append(("Path", 20 * math.cos(a), 20 * math.sin(a), 3.0, 3.0, "Pavement"))
    return boxes, deco


def plan_maze(rng, half):
    """A yard of hedges laid out as a maze on 4.5-unit cells, with a few extra openings, and
    crates."""
    boxes, deco = [], []
    n = 12
    size = 4.5
    origin = -n * size / 2
    walls_v = [[True] * n for _ in range(n + 1)]  # walls_v[i][j]: left of cell (i, j)
    walls_h = [[True] * (n + 1) for _ in range(n)]  # walls_h[i][j]: below cell (i, j)
    seen = [[False] * n for _ in range(n)]
    stack = [(n // 2, 0)]
    seen[n // 2][0] = True
    while stack:
        i, j = stack[-1]
        options = [(i + di, j + dj, di, dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= i + di < n and 0 <= j + dj < n and not seen[i + di][j + dj]]
        if not options:
            stack.pop()
            continue
        a, b, di, dj = rng.choice(options)
        if di == 1:
            walls_v[i + 1][j] = False
        elif di == -1:
            walls_v[i][j] = False
        elif dj == 1:
            walls_h[i][j + 1] = False
        else:
            walls_h[i][j] = False
        seen[a][b] = True
        stack.append((a, b))
    t = 0.3  # half thickness of a hedge
    for i in range(1, n):
        for j in range(n):
            if walls_v[i][j] and rng.random() > 0.1:
                x = origin + i * size
                z0 = origin + j * size
                boxes.append(Box(x - t, z0 - t, x + t, z0 + size + t, 2.2, "hedge", "Hedge"))
    for i in range(n):
        for j in range(1, n):
            if walls_h[i][j] and rng.random() > 0.1:
                z = origin + j * size
                x0 = origin + i * size
                boxes.append(Box(x0 - t, z - t, x0 + size + t, z + t, 2.2, "hedge", "Hedge"))
    for _ in range(14):
        cx = rng.uniform(-24, 24)
        cz = rng.uniform(-24, 24)
        boxes.append(Box(cx - 0.6, cz - 0.6, cx + 0.6, cz + 0.6, 1.2, "crate", "Crate"))
    # A garden shed in each corner of the yard.
    for sx in (-1, 1):
        for sz in (-1, 1):
            cx, cz = 28.0 * sx - 1.5 * sx, 28.0 * sz - 1.5 * sz
            boxes.append(Box(cx - 1.8, cz - 1.4, cx + 1.8, cz + 1.4, 2.8, "shed", "Shed"))
    deco.append(("Gravel", 0, 0, n * size, n * size, "Dirt"))
    return boxes, deco


def river_course(points, half, width):
    """A meandering course west to east: per 2-unit column the centre z, chosen to keep the
    most room from the points while bending at most one unit per column."""
    cols = list(range(-int(half), int(half) + 1, 2))
    zs = [z * 0.5 for z in range(-30, 41)]  # centre between -15 and +20
    def room(x, z):
        return min(math.hypot(max(abs(p[0] - x) - 1.0, 0.0), abs(p[1] - z)) for p in points)
    score = [[min(room(x, z) - width / 2, 6.0) for z in zs] for x in cols]
    best = [score[0][:]]
    back = []
    for c in range(1, len(cols)):
        row, brow = [], []
        for k in range(len(zs)):
            cand = [(min(best[-1][m], score[c][k]) - 0.02 * abs(zs[k] - 3.0), m)
                    for m in range(max(0, k - 2), min(len(zs), k + 3))]
            v, m = max(cand)
            row.append(v)
            brow.append(m)
        best.append(row)
        back.append(brow)
    k = max(range(len(zs)), key=lambda m: best[-1][m])
    path = [k]
    for brow in reversed(back):
        k = brow[k]
        path.append(k)
    path.reverse()
    return [(x, zs[k]) for x, k in zip(cols, path)]


def plan_riverside(rng, half, points):
    boxes, deco, water = [], [], []
    width = 3.4
    course = river_course(points, half, width)
    bridges = [-12, 12]
    for (x, z) in course:
        x0, x1 = x - 1.0, x + 1.0
        if x == course[0][0]:
            x0 = -half - 1
        if x == course[-1][0]:
            x1 = half + 1
        water.append(Box(x0, z - width / 2, x1, z + width / 2, 0.05, "water", "River"))
    for bx in bridges:
        zc = min(course, key=lambda c: abs(c[0] - bx))[1]
        cut = []
        for w in water:
            cut.extend(subtract(w, bx - 1.8, zc - 3, bx + 1.8, zc + 3))
        water = cut
        for sx in (-1, 1):
            x = bx + sx * 1.75
            boxes.append(Box(x - 0.15, zc - width / 2 - 0.6, x + 0.15, zc + width / 2 + 0.6, 1.0,
                             "rail", "BridgeRail"))
        deco.append(("BridgeDeck", bx, zc, 3.6, width + 1.6, "Wood"))
    # Houses along both banks, facing the water.
    for (x, z) in course[1:-1:3]:
        for side in (-1, 1):
            off = side * (width / 2 + rng.uniform(4.0, 7.0))
            cz = z + off
            w, d = rng.uniform(3.5, 5.5), rng.uniform(3.0, 4.5)
            boxes.append(Box(x - w / 2, cz - d / 2, x + w / 2, cz + d / 2,
                             rng.choice([3.0, 3.5, 4.5]), rng.choice(["house_red", "house_green"]),
                             "House"))
    # Docks and trees.
    for (x, z) in course[2::5]:
        boxes.append(Box(x - 1.2, z + width / 2, x + 1.2, z + width / 2 + 0.6, 0.6, "dock",
                         "Dock"))
    for _ in range(22):
        cx, cz = rng.uniform(-27, 27), rng.uniform(-27, 27)
        boxes.append(Box(cx - 0.5, cz - 0.5, cx + 0.5, cz + 0.5, 4.0, "tree", "Tree"))
    for (x, z) in course:
        deco.append(("Bank", x, z, 2.2, width + 2.0, "Sand"))
    return boxes, deco, water


def plan_fortress(rng, half):
    """A walled fortress north of the start: curtain walls with towers and four gates, a keep,
    barracks inside, and rocks in the field before it."""
    boxes, deco = [], []
    cx, cz, hx, hz = 0.0, 8.0, 16.0, 13.0
    t = 0.6
    gate = 2.4
    x0, x1, z0, z1 = cx - hx, cx + hx, cz - hz, cz + hz
    walls = [
        Box(x0, z0 - t, cx - gate, z0 + t, 4.0, "wall", "Wall"),
        Box(cx + gate, z0 - t, x1, z0 + t, 4.0, "wall", "Wall"),
        Box(x0, z1 - t, cx - gate, z1 + t, 4.0, "wall", "Wall"),
        Box(cx + gate, z1 - t, x1, z1 + t, 4.0, "wall", "Wall"),
        Box(x0 - t, z0, x0 + t, cz - gate, 4.0, "wall", "Wall"),
        Box(x0 - t, cz + gate, x0 + t, z1, 4.0, "wall", "Wall"),
        Box(x1 - t, z0, x1 + t, cz - gate, 4.0, "wall", "Wall"),
        Box(x1 - t, cz + gate, x1 + t, z1, 4.0, "wall", "Wall"),
    ]
    boxes.extend(walls)
    for (x, z) in ((x0, z0), (x1, z0), (x0, z1), (x1, z1)):
        boxes.append(Box(x - 1.6, z - 1.6, x + 1.6, z + 1.6, 6.5, "tower", "Tower"))
    for (x, z) in ((cx - gate - 0.9, z0), (cx + gate + 0.9, z0)):
        boxes.append(Box(x - 0.9, z - 1.2, x + 0.9, z + 1.2, 5.5, "tower", "GateTower"))
    boxes.append(Box(cx - 3.5, cz - 3.5, cx + 3.5, cz + 3.5, 8.0, "keep", "Keep"))
    for (bx, bz) in ((-9.5, 14.5), (9.5, 14.5), (-9.5, 1.0), (9.5, 1.0)):
        boxes.append(Box(bx - 3.0, bz - 1.6, bx + 3.0, bz + 1.6, 3.0, "barracks", "Barracks"))
    for _ in range(16):
        rx, rz = rng.uniform(-27, 27), rng.uniform(-27, -7)
        s = rng.uniform(0.6, 1.3)
        boxes.append(Box(rx - s, rz - s, rx + s, rz + s, s * 1.4, "rock", "Rock"))
    for _ in range(10):
        rx = rng.choice([-1, 1]) * rng.uniform(19, 27)
        rz = rng.uniform(-5, 27)
        boxes.append(Box(rx - 0.5, rz - 0.5, rx + 0.5, rz + 0.5, 4.0, "tree", "Tree"))
    deco.append(("Courtyard", cx, cz, 2 * hx, 2 * hz, "Pavement"))
    deco.append(("Road", cx, (z0 - half) / 2, 4.0, z0 + half, "Dirt"))
    return boxes, deco


PLANS = {
    "streets": dict(floor="Pavement", light=[1.0, 0.96, 0.88], plan=plan_streets),
    "plaza": dict(floor="Stone", light=[1.0, 0.95, 0.85], plan=plan_plaza),
    "maze": dict(floor="Grass", light=[1.0, 1.0, 0.92], plan=plan_maze),
    "riverside": dict(floor="Grass", light=[0.98, 0.97, 0.92], plan=None),
    "fortress": dict(floor="Dirt", light=[1.0, 0.90, 0.78], plan=plan_fortress),
}
PLAN_ORDER = ["streets", "plaza", "maze", "riverside", "fortress"]

# style: (body material, roof material or None, roof kind)
STYLES = {
    "house_red": ("Plaster", "RoofRed", "Cone"), "house_grey": ("Plaster", "RoofGrey", "Slab"),
    "house_brick": ("Brick", "RoofGrey", "Slab"), "house_green": ("Plaster", "RoofGreen", "Cone"),
    "lamp": ("DarkStone", "Line", "Lamp"), "fountain": ("Marble", "Water", "Basin"),
    "pillar": ("Marble", None, None), "hall": ("Stone", "RoofRed", "Slab"),
    "tree": ("Bark", "Leaves", "Crown"), "hedge": ("Hedge", None, None),
    "crate": ("Crate", None, None), "shed": ("Wood", "RoofGrey", "Slab"),
    "water": ("Water", None, None), "rail": ("Wood", None, None), "dock": ("Wood", None, None),
    "wall": ("DarkStone", None, "Battlement"), "tower": ("Stone", "RoofRed", "Cone"),
    "keep": ("Stone", "Banner", "Flag"), "barracks": ("Wood", "RoofGrey", "Slab"),
    "rock": ("DarkStone", None, None),
}


# ---------------------------------------------------------------- scene output
def r3(v):
    return round(v + 0.0, 3)


def vec(*v):
    return [r3(x) for x in v]


def mesh_for(b):
    body, roof, kind = STYLES[b.style]
    w, d, h = b.w, b.d, b.h
    parts = []
    if b.style == "tree":
        parts.append({"kind": "Cylinder", "offset": vec(0, h * 0.25, 0),
                      "scale": vec(w * 0.35, h * 0.25, d * 0.35), "material": 0})
        parts.append({"kind": "Sphere", "offset": vec(0, h * 0.68, 0),
                      "scale": vec(w * 2.2, h * 0.6, d * 2.2), "material": 1})
        return {"name": "Tree", "parts": parts}, [mat(body), mat(roof)]
    if b.style == "lamp":
        parts.append({"kind": "Cylinder", "offset": vec(0, h / 2, 0), "scale": vec(w, h / 2, d),
                      "material": 0})
        parts.append({"kind": "Sphere", "offset": vec(0, h + 0.15, 0), "scale": vec(0.45, 0.45, 0.45),
                      "material": 1})
        return {"name": "Lamp", "parts": parts}, [mat(body), mat(roof)]
    if b.style in ("pillar", "fountain"):
        parts.append({"kind": "Cylinder", "offset": vec(0, h / 2, 0), "scale": vec(w, h / 2, d),
                      "material": 0})
        if b.style == "fountain":
            parts.append({"kind": "Cylinder", "offset": vec(0, h + 0.01, 0),
                          "scale": vec(w * 0.85, 0.02, d * 0.85), "material": 1})
            parts.append({"kind": "Cylinder", "offset": vec(0, h + 0.6, 0),
                          "scale": vec(0.4, 0.6, 0.4), "material": 0})
            return {"name": "Fountain", "parts": parts}, [mat(body), mat(roof)]
        return {"name": "Pillar", "parts": parts}, [mat(body)]
    if b.style == "rock":
        parts.append({"kind": "Sphere", "offset": vec(0, h * 0.45, 0), "scale": vec(w, h, d),
                      "material": 0})
        return {"name": "Rock", "parts": parts}, [mat(body)]
    parts.append({"kind": "Box", "offset": vec(0, h / 2, 0), "scale": vec(w, h, d), "material": 0})
    mats = [mat(body)]
    if kind == "Cone":
        rh = min(w, d) * 0.5 + 0.5
        parts.append({"kind": "Cone", "offset": vec(0, h + rh / 2, 0),
                      "scale": vec(w * 1.15, rh, d * 1.15), "material": 1})
        mats.append(mat(roof))
    elif kind == "Slab":
        parts.append({"kind": "Box", "offset": vec(0, h + 0.15, 0),
                      "scale": vec(w + 0.4, 0.3, d + 0.4), "material": 1})
        mats.append(mat(roof))
    elif kind == "Battlement":
        along_x = w >= d
        length = w if along_x else d
        n = max(1, int(length / 1.6))
        for k in range(n):
            o = -length / 2 + (k + 0.5) * length / n
            off = vec(o, h + 0.3, 0) if along_x else vec(0, h + 0.3, o)
            sc = vec(0.7, 0.6, d) if along_x else vec(w, 0.6, 0.7)
            parts.append({"kind": "Box", "offset": off, "scale": sc, "material": 0})
    elif kind == "Flag" and not b.plain:
        parts.append({"kind": "Cylinder", "offset": vec(0, h + 1.5, 0), "scale": vec(0.15, 1.5, 0.15),
                      "material": 0})
        parts.append({"kind": "Box", "offset": vec(0.7, h + 2.4, 0), "scale": vec(1.3, 0.8, 0.05),
                      "material": 1})
        mats.append(mat(roof))
    return {"name": b.name or "Block", "parts": parts}, mats


def solid_node(b, index, water=False):
    cx, cz = (b.x0 + b.x1) / 2, (b.z0 + b.z1) / 2
    size = vec(b.w, b.h, b.d)
    centre = vec(0, b.h / 2, 0)
    if water:
        # Water stops walkers, not bullets: a nav obstacle without a collider, just above ground.
        return {
            "name": "%s_%02d" % (b.name, index),
            "layer": "Water",
            "transform": {"position": vec(cx, 0, cz)},
            "components": [
                {"type": "NavMeshSource", "kind": "Obstacle", "center": vec(0, 0.02, 0),
                 "size": vec(b.w, 0.06, b.d)},
                {"type": "MeshRenderer",
                 "mesh": {"name": "Water", "parts": [
                     {"kind": "Box", "offset": vec(0, 0.02, 0), "scale": vec(b.w, 0.04, b.d)}]},
                 "materials": [mat("Water")]},
            ],
        }
    mesh, mats = mesh_for(b)
    return {
        "name": "%s_%02d" % (b.name or "Block", index),
        "tag": "Build",
        "layer": "Transparent",
        "transform": {"position": vec(cx, 0, cz)},
        "components": [
            {"type": "BoxCollider", "center": centre, "size": size},
            {"type": "NavMeshSource", "kind": "Obstacle", "center": centre, "size": size},
            {"type": "MeshRenderer", "mesh": mesh, "materials": mats},
        ],
    }


def deco_node(d, index):
    name, x, z, w, dd, material = d
    return {
        "name": "%s_%02d" % (name, index),
        "transform": {"position": vec(x, 0, z)},
        "components": [{"type": "MeshRenderer",
                        "mesh": {"name": name, "parts": [
                            {"kind": "Box", "offset": vec(0, 0.01 + 0.002 * (index % 5), 0),
                             "scale": vec(w, 0.02, dd)}]},
                        "materials": [mat(material)]}],
    }


def boundary(half):
    t = 1.0
    h = 1.6
    return [
        Box(-half - t, -half - t, half + t, -half, h, "wall", "Boundary"),
        Box(-half - t, half, half + t, half + t, h, "wall", "Boundary"),
        Box(-half - t, -half, -half, half, h, "wall", "Boundary"),
        Box(half, -half, half + t, half, h, "wall", "Boundary"),
    ]


def parse_point(text):
    x, z = text.split(":")
    return (float(x), float(z))


def camera_node(births):
    bx = sum(p[0] for p in births) / len(births)
    pitch = math.degrees(math.atan2(CAMERA_HEIGHT, CAMERA_BACK))
    return {
        "name": "Main Camera",
        "tag": "MainCamera",
        "transform": {"position": vec(bx, CAMERA_HEIGHT, -CAMERA_BACK),
                      "rotation": vec(pitch, 0, 0)},
        "components": [
            {"type": "Camera", "fieldOfView": CAMERA_FOV, "nearClipPlane": 0.3, "farClipPlane": 200,
             "clearFlags": "SolidColor", "backgroundColor": [0.53, 0.74, 0.92, 1]},
            {"type": "CameraFollow"},
            {"type": "TransparentControl", "height": FADE_AIM_HEIGHT, "destTransparent": 0.2, "fadeInTime": 1,
             "transparentLayerName": "Transparent"},
        ],
    }


def guide_nodes(triggers):
    out = []
    for t in triggers:
        x, z = parse_point(t["point"])
        s = float(t.get("size", 4))
        components = [{"type": "BoxCollider", "isTrigger": True, "center": vec(0, 1, 0),
                       "size": vec(s, 2, s)}]
        if GUIDE_COMPONENT:
            components.append({"type": GUIDE_COMPONENT, "enterId": int(t["enterId"])})
        out.append({
            "name": "NGTrigger_%d" % t["enterId"],
            "transform": {"position": vec(x, 0, z)},
            "components": components,
        })
    return out


def build_scene(entry, half, clearance, plan_name):
    seed = 7919 * entry["map"] + 17
    rng = random.Random(seed)
    births = [parse_point(p) for p in entry["birthPoints"]]
    points = [parse_point(p) for p in entry["freePoints"]]
    for p in entry["birthPoints"] + entry["refreshPoints"]:
        q = parse_point(p)
        if q not in points:
            points.append(q)
    keepouts = [(p, clearance + 0.05) for p in points]
    keepouts += [(p, BIRTH_CLEARANCE) for p in births]
    for used in entry.get("usedPoints", []):
        if "carrier" in used.get("uses", []):
            keepouts.append((parse_point(used["point"]), CARRIER_CLEARANCE))
    for t in entry.get("guideTriggers", []):
        keepouts.append((parse_point(t["point"]), clearance + 0.05))

    spec = PLANS[plan_name]
    water = []
    if plan_name == "riverside":
        boxes, deco, water = plan_riverside(rng, half, points)
    else:
        boxes, deco = spec["plan"](rng, half)
    inner = half - 0.2
    boxes = [b.copy(max(b.x0, -inner), max(b.z0, -inner), min(b.x1, inner), min(b.z1, inner))
             for b in boxes]
    boxes = [b for b in boxes if b.w >= MIN_PIECE and b.d >= MIN_PIECE]
    water = [b.copy(max(b.x0, -half), b.z0, min(b.x1, half), b.z1) for b in water]
    boxes = clip(boxes, keepouts)
    water = clip(water, keepouts)
    solids = boxes + water
    solids, gates = connect(solids, points, births, half, keepouts)
    boxes = [b for b in solids if b.style != "water"]
    # One flag on the keep, on its largest piece.
    keep_pieces = sorted((b for b in boxes if b.style == "keep"), key=lambda b: -b.w * b.d)
    for b in keep_pieces[1:]:
        b.plain = True
    water = [b for b in solids if b.style == "water"]
    check_clearance(solids, keepouts)
    for b in boxes + water:
        if max(abs(b.x0), abs(b.x1), abs(b.z0), abs(b.z1)) > half + 1e-6:
            raise SystemExit("%s: box %s (%.1f %.1f %.1f %.1f) leaves the arena" % (entry["scene"], b.name, b.x0, b.z0, b.x1, b.z1))

    floor = {
        "name": "Floor",
        "tag": "Floor",
        "layer": "Floor",
        "transform": {"position": vec(0, -0.5, 0)},
        "components": [
            {"type": "BoxCollider", "size": vec(2 * half + 2, 1, 2 * half + 2)},
            {"type": "NavMeshSource", "kind": "Floor", "size": vec(2 * half, 1, 2 * half)},
            {"type": "MeshRenderer",
             "mesh": {"name": "Floor", "parts": [
                 {"kind": "Box", "scale": vec(2 * half + 2, 1, 2 * half + 2)}]},
             "materials": [mat(spec["floor"])]},
        ],
    }
    walls = [solid_node(b, i) for i, b in enumerate(boundary(half))]
    buildings = [solid_node(b, i) for i, b in enumerate(boxes)]
    waters = [solid_node(b, i, water=True) for i, b in enumerate(water)]
    decos = [deco_node(d, i) for i, d in enumerate(deco)]
    containers = ["Roles", "Enemys", "Carrier", "Hostages", "PickUp", "Traps", "Effects",
                  "Bullets", "TrapBullets"]
    roots = [
        {"name": "Map", "children": [
            floor,
            {"name": "Boundary", "children": walls},
            {"name": "Buildings", "children": buildings},
        ] + ([{"name": "Water", "children": waters}] if waters else [])
          + ([{"name": "Ground", "children": decos}] if decos else [])},
        {"name": "GameScenes", "children": [{"name": n} for n in containers]},
        camera_node(births),
        {"name": "Directional Light", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "lightType": "Directional", "color": spec["light"] + [1],
                         "intensity": 1.1}]},
    ]
    guides = guide_nodes(entry.get("guideTriggers", []))
    if guides:
        roots.append({"name": "GuideTriggers", "children": guides})
    scene = {"name": entry["scene"], "roots": roots}
    stats = {"buildings": len(boxes), "water": len(water), "gates": gates, "deco": len(deco)}
    return scene, stats


def dump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False, sort_keys=False) + "\n"


def outputs():
    with open(LAYOUTS, encoding="utf-8") as f:
        layouts = json.load(f)
    half = float(layouts.get("arenaHalfSize", 30))
    clearance = float(layouts.get("clearance", 2.5))
    files = {}
    report = []
    for k, entry in enumerate(sorted(layouts["scenes"], key=lambda e: e["map"])):
        plan = entry.get("plan") or PLAN_ORDER[k % len(PLAN_ORDER)]
        scene, stats = build_scene(entry, half, clearance, plan)
        files[os.path.join(SCENE_DIR, entry["scene"] + ".scene.json")] = dump(scene)
        report.append("%s: %s, %d buildings, %d water, %d gates cut" % (
            entry["scene"], plan, stats["buildings"], stats["water"], stats["gates"]))
    for name, rgb in sorted(MATERIALS.items()):
        files[os.path.join(MATERIAL_DIR, name + ".mat.json")] = dump(
            {"shader": "Standard", "name": name, "color": rgb + [1.0]})
    return files, report


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files")
    args = ap.parse_args()
    files, report = outputs()
    if args.check:
        stale = []
        for path, text in files.items():
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        extra = []
        for folder, suffix in ((SCENE_DIR, ".scene.json"), (MATERIAL_DIR, ".mat.json")):
            if os.path.isdir(folder):
                extra += [os.path.join(folder, f) for f in sorted(os.listdir(folder))
                          if f.endswith(suffix) and os.path.join(folder, f) not in files]
        for p in stale:
            print("out of date: " + os.path.relpath(p, ROOT))
        for p in extra:
            print("not generated: " + os.path.relpath(p, ROOT))
        return 1 if stale or extra else 0
    os.makedirs(SCENE_DIR, exist_ok=True)
    os.makedirs(MATERIAL_DIR, exist_ok=True)
    for path, text in files.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    for line in report:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
