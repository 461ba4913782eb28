#!/usr/bin/env python3
"""Writes the two hunt scenes, scenes/Jungle.json and scenes/Desert.json, and the templates they
share (scenes/templates/Hunt*.json, Waypoint, PlayerRagdol).

Each hunt scene holds a terrain whose heights are written out here (so every tree, rock, spawn
point and waypoint can be put on the ground), its obstacles, the waypoints W1..W20 and P1..P7,
the spawn points, the crow, the kit's player, the object "GameManager" and the hunt's panels.

Objects that someone else added to a scene file (roots this script does not make) are kept when
the file is written again, after the generated ones.

Run it again after changing the layout: python3 scripts/scenes/hunt.py"""
import json
import math
import os
import random

from layout import rect, stretch

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENES = os.path.join(ROOT, "scenes")
TEMPLATES = os.path.join(SCENES, "templates")

ANIMALS = ["Zebra", "Boar", "Bear", "Stag", "Tiranosaurus", "Triceratops", "Velociraptor",
           "Apatosaurus"]
GM = "/GameManager"
UI = "/HuntCanvas"

WHITE = [1, 1, 1, 1]
GOLD = [1, 0.78, 0.2, 1]
YELLOW = [1, 0.92156863, 0.015686275, 1]
DIM = [0, 0, 0, 0.6]
BUTTON = [0.18, 0.32, 0.2, 1]
CLEAR = [0, 0, 0, 0]

# The kit's player template: the object it makes and where its weapon holder sits beneath it.
PLAYER_TEMPLATE = "Player"
PLAYER = "/Player"
PLAYER_WEAPONS = "/Player/MainCamera/PlayerWeapons"


def r3(v):
    return [round(float(c), 3) for c in v]


# ---- widgets ----------------------------------------------------------------------------------

def text(name, s, x, y, w, h, size=28, color=WHITE, ax=0.5, ay=0.5, align="Center"):
    return {"name": name, "components": [rect(x, y, w, h, ax, ay), {"type": "Text", "fields": {
        "text": s, "color": color, "fontSize": size, "alignment": align}}]}


def button(name, label, x, y, w, h, ax=0.5, ay=0.5, color=BUTTON, size=28):
    """Its click calls are set by the scene that instances the panels (they reach the scene's
    GameManager, which a template may not name)."""
    return {"name": name, "components": [
        rect(x, y, w, h, ax, ay), {"type": "Image", "fields": {"color": color}},
        {"type": "Button", "fields": {"onClick": []}}],
        "children": [text("Label", label, 0, 0, w, h, size)]}


def panel(name, children, active=False, shade=DIM, components=()):
    return {"name": name, "active": active, "components": [
        stretch(), {"type": "Image", "fields": {"color": shade}}] + list(components),
        "children": children}


def gm_call(op, arg=None):
    c = {"target": GM, "type": "GameManager", "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def panels_template():
    game = panel("GamePanel", [
        text("ScoreLabel", "分数", 90, 40, 140, 40, 26, GOLD, ax=0, ay=0, align="Left"),
        text("Score", "0", 230, 40, 160, 40, 30, WHITE, ax=0, ay=0, align="Left"),
        text("KillsLabel", "猎物", 90, 85, 140, 40, 26, GOLD, ax=0, ay=0, align="Left"),
        text("Kills", "0 / 0", 230, 85, 160, 40, 30, WHITE, ax=0, ay=0, align="Left"),
        text("TimeLabel", "时间", 0, 30, 200, 34, 24, GOLD, ay=0),
        text("Time", "0 : 0", 0, 70, 240, 50, 40, WHITE, ay=0),
        text("HealthLabel", "生命", 80, -45, 120, 36, 24, GOLD, ax=0, ay=1, align="Left"),
        {"name": "Health", "components": [
            rect(300, -45, 300, 22, ax=0, ay=1),
            {"type": "Slider", "fields": {"minValue": 0, "maxValue": 100, "value": 100,
                                          "interactable": False}}]},
        button("Pause", "II", -60, 50, 80, 70, ax=1, ay=0, color=[0.1, 0.1, 0.1, 0.7], size=30),
    ], active=True, shade=CLEAR)
    # The look pad covers the right half of the screen, below the pause button.
    lookpad = {"name": "Lookpad", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0.15, 0], "anchorMax": [1, 1, 0],
                                          "pivot": [0.5, 0.5, 0], "offsetMin": [0, 0, 0],
                                          "offsetMax": [0, 0, 0]}},
        {"type": "Image", "fields": {"color": CLEAR}},
        {"type": "LookPad"}]}
    pause = panel("PausePanel", [
        text("Title", "暂停", 0, -200, 600, 80, 56, GOLD),
        button("Resume", "继续", 0, -60, 320, 80),
        button("Restart", "重新开始", 0, 40, 320, 80),
        button("Menu", "主菜单", 0, 140, 320, 80),
    ])
    complete = panel("CompletePanel", [
        text("Title", "关卡完成", 0, -260, 700, 80, 56, GOLD),
        text("HeadShots", "", 0, -150, 700, 50, 32, WHITE),
        text("BodyShots", "", 0, -95, 700, 50, 32, WHITE),
        text("Score", "", 0, -40, 700, 50, 32, YELLOW),
        {"name": "Reviewpanel", "components": [rect(0, 70, 640, 110),
                                                {"type": "Image",
                                                 "fields": {"color": [0.1, 0.15, 0.1, 0.9]}}],
         "children": [text("Ask", "喜欢这个游戏吗？给我们评分吧！", 0, -25, 620, 40, 26),
                      button("Rate", "评分", 0, 25, 200, 44, size=24)]},
        button("Restart", "重新开始", -300, 220, 260, 80),
        button("Menu", "主菜单", 0, 220, 260, 80),
        button("Next", "下一关", 300, 220, 260, 80),
    ])
    game_over = panel("GameOverPanel", [
        text("Title", "游戏结束", 0, -260, 700, 80, 56, [1, 0.35, 0.3, 1]),
        text("HeadShots", "", 0, -150, 800, 50, 32, WHITE),
        text("BodyShots", "", 0, -95, 800, 50, 32, WHITE),
        text("Score", "", 0, -40, 800, 50, 32, YELLOW),
        button("Restart", "重新开始", -160, 160, 280, 80),
        button("Menu", "主菜单", 160, 160, 280, 80),
    ], components=[{"type": "GameOver"}])
    loading = panel("LoadingPanel", [
        text("Title", "加载中...", 0, -60, 600, 70, 44, GOLD),
        {"name": "Bar", "components": [
            rect(0, 30, 600, 26),
            {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0,
                                          "interactable": False}}]},
        text("Percent", "0%", 0, 80, 200, 40, 28),
    ], shade=[0.03, 0.05, 0.04, 1],
        components=[{"type": "LoadProgress", "fields": {"bar": "./Bar", "label": "./Percent"}}])
    safe_text = text("SafeRegionText", "安全区域", 0, 140, 500, 50, 34, [0.4, 1, 0.5, 1], ay=0)
    return {"name": "HuntCanvas",
            "comment": "The hunt's five panels and the look pad; the scene binds the buttons.",
            "components": [{"type": "Canvas", "fields": {"sortOrder": 0}}],
            "children": [game, lookpad, safe_text, pause, complete, game_over, loading]}


# Which button of the panels calls what; written into the scene's instance as overrides.
PANEL_BINDINGS = {
    "GamePanel/Pause": [gm_call("GamePanelSelect", "PausePanel")],
    "PausePanel/Resume": [gm_call("Resume")],
    "PausePanel/Restart": [gm_call("Restart")],
    "PausePanel/Menu": [gm_call("Menu")],
    "CompletePanel/Reviewpanel/Rate": [gm_call("Rate")],
    "CompletePanel/Restart": [gm_call("Restart")],
    "CompletePanel/Menu": [gm_call("Menu")],
    "CompletePanel/Next": [gm_call("Next")],
    "GameOverPanel/Restart": [gm_call("Restart")],
    "GameOverPanel/Menu": [gm_call("Menu")],
}


# ---- props ------------------------------------------------------------------------------------

def shape(name, kind, color, size, position=(0, 0, 0), rotation=None, emissive=False):
    o = {"name": name, "position": r3(position),
         "components": [{"type": "Renderer", "fields": {
             "shape": kind, "color": color, "size": r3(size), "emissive": emissive}}]}
    if rotation:
        o["rotation"] = r3(rotation)
    return o


def prop_templates():
    """Obstacles in their own colours; the trunk or body collider is on "World Collision", so
    shots strike it, the player is stopped by it and the navigation mesh goes round it."""
    t = {}
    t["HuntJungleTree"] = {
        "name": "JungleTree", "layer": "World Collision",
        "components": [{"type": "CapsuleCollider", "fields": {
            "radius": 0.45, "height": 8, "center": [0, 4, 0]}}],
        "children": [
            shape("Trunk", "Cylinder", [0.36, 0.25, 0.15, 1], (0.8, 8, 0.8), (0, 4, 0)),
            shape("Crown", "Sphere", [0.13, 0.42, 0.14, 1], (5.5, 4, 5.5), (0, 8.6, 0)),
            shape("CrownLow", "Sphere", [0.16, 0.5, 0.17, 1], (4, 3, 4), (1.2, 7, 0.8)),
            shape("CrownSide", "Sphere", [0.1, 0.36, 0.12, 1], (3.5, 2.6, 3.5), (-1.3, 7.3, -0.9)),
        ]}
    t["HuntPalm"] = {
        "name": "Palm", "layer": "World Collision",
        "components": [{"type": "CapsuleCollider", "fields": {
            "radius": 0.35, "height": 7, "center": [0, 3.5, 0]}}],
        "children": [
            shape("Trunk", "Cylinder", [0.55, 0.42, 0.26, 1], (0.55, 7, 0.55), (0, 3.5, 0),
                  (3, 0, 4)),
            shape("LeafN", "Box", [0.2, 0.55, 0.2, 1], (0.9, 0.12, 3.6), (0, 6.9, 1.5), (25, 0, 0)),
            shape("LeafS", "Box", [0.2, 0.55, 0.2, 1], (0.9, 0.12, 3.6), (0, 6.9, -1.5), (-25, 0, 0)),
            shape("LeafE", "Box", [0.18, 0.5, 0.18, 1], (3.6, 0.12, 0.9), (1.5, 6.9, 0), (0, 0, -25)),
            shape("LeafW", "Box", [0.18, 0.5, 0.18, 1], (3.6, 0.12, 0.9), (-1.5, 6.9, 0), (0, 0, 25)),
            shape("Nuts", "Sphere", [0.4, 0.3, 0.1, 1], (0.7, 0.5, 0.7), (0, 6.8, 0)),
        ]}
    t["HuntBush"] = {
        "name": "Bush",
        "children": [
            shape("Leaves", "Sphere", [0.18, 0.46, 0.16, 1], (2.4, 1.5, 2.2), (0, 0.6, 0)),
            shape("LeavesSide", "Sphere", [0.14, 0.4, 0.13, 1], (1.6, 1.1, 1.6), (0.9, 0.5, 0.4)),
        ]}
    t["HuntFern"] = {
        "name": "Fern",
        "children": [shape("Fronds", "Cone", [0.22, 0.55, 0.2, 1], (1.6, 1.2, 1.6), (0, 0.5, 0))]}
    t["HuntRock"] = {
        "name": "Rock", "layer": "World Collision",
        "components": [{"type": "SphereCollider", "fields": {"radius": 1.1, "center": [0, 0.5, 0]}}],
        "children": [
            shape("Stone", "Sphere", [0.45, 0.44, 0.42, 1], (2.6, 1.7, 2.2), (0, 0.5, 0)),
            shape("Chip", "Sphere", [0.38, 0.37, 0.36, 1], (1.2, 0.9, 1.1), (1.1, 0.2, 0.6)),
        ]}
    t["HuntDesertRock"] = {
        "name": "DesertRock", "layer": "World Collision",
        "components": [{"type": "BoxCollider", "fields": {"size": [3.2, 2.4, 2.6],
                                                           "center": [0, 1, 0]}}],
        "children": [
            shape("Stone", "Box", [0.62, 0.42, 0.28, 1], (3.2, 2.4, 2.6), (0, 1, 0), (0, 15, 4)),
            shape("Cap", "Box", [0.7, 0.5, 0.34, 1], (2.4, 0.5, 2), (0.2, 2.3, 0), (0, 40, 0)),
        ]}
    t["HuntMesa"] = {
        "name": "Mesa", "layer": "World Collision",
        "components": [{"type": "BoxCollider", "fields": {"size": [12, 9, 10],
                                                           "center": [0, 4, 0]}}],
        "children": [
            shape("Base", "Box", [0.66, 0.38, 0.22, 1], (12, 9, 10), (0, 4, 0)),
            shape("Band", "Box", [0.75, 0.5, 0.3, 1], (12.3, 1.2, 10.3), (0, 6, 0)),
            shape("Top", "Box", [0.58, 0.33, 0.2, 1], (10, 1.5, 8), (0.5, 9.2, -0.4)),
        ]}
    t["HuntCactus"] = {
        "name": "Cactus", "layer": "World Collision",
        "components": [{"type": "CapsuleCollider", "fields": {
            "radius": 0.45, "height": 4, "center": [0, 2, 0]}}],
        "children": [
            shape("Stem", "Capsule", [0.25, 0.5, 0.22, 1], (0.8, 4.2, 0.8), (0, 2, 0)),
            shape("ArmL", "Capsule", [0.23, 0.47, 0.2, 1], (0.5, 1.6, 0.5), (-0.7, 2.6, 0)),
            shape("ArmLJoin", "Capsule", [0.23, 0.47, 0.2, 1], (0.45, 0.9, 0.45), (-0.4, 2.0, 0),
                  (0, 0, 90)),
            shape("ArmR", "Capsule", [0.23, 0.47, 0.2, 1], (0.5, 1.3, 0.5), (0.7, 3.0, 0)),
            shape("ArmRJoin", "Capsule", [0.23, 0.47, 0.2, 1], (0.45, 0.9, 0.45), (0.4, 2.5, 0),
                  (0, 0, 90)),
        ]}
    t["HuntDeadTree"] = {
        "name": "DeadTree", "layer": "World Collision",
        "components": [{"type": "CapsuleCollider", "fields": {
            "radius": 0.3, "height": 5, "center": [0, 2.5, 0]}}],
        "children": [
            shape("Trunk", "Cylinder", [0.42, 0.33, 0.25, 1], (0.5, 5, 0.5), (0, 2.5, 0)),
            shape("Branch1", "Cylinder", [0.42, 0.33, 0.25, 1], (0.22, 2.4, 0.22), (0.7, 4.4, 0),
                  (0, 0, -45)),
            shape("Branch2", "Cylinder", [0.4, 0.31, 0.23, 1], (0.2, 2, 0.2), (-0.6, 3.6, 0.2),
                  (10, 0, 50)),
        ]}
    t["HuntDryBush"] = {
        "name": "DryBush",
        "children": [shape("Twigs", "Sphere", [0.6, 0.52, 0.3, 1], (1.6, 0.9, 1.5), (0, 0.35, 0))]}
    t["Waypoint"] = {
        "name": "Waypoint",
        "comment": "A place the animals roam to; named W1..W20 (targets) or P1..P7 (bystanders)."}
    t["HuntSafeZone"] = {
        "name": "SafeZone", "layer": "Ignore Raycast",
        "comment": "A hunter's hide: a trigger that shows the safe-region text while the player "
                   "stands in it. The scene sets SafeRegion.SafeRegionText.",
        "components": [
            {"type": "BoxCollider", "fields": {"size": [7, 4, 7], "center": [0, 2, 0],
                                                "isTrigger": True}},
            {"type": "SafeRegion"}],
        "children": [
            shape("Floor", "Cylinder", [0.5, 0.38, 0.22, 1], (7, 0.15, 7), (0, 0.05, 0)),
            shape("PostNE", "Cylinder", [0.4, 0.3, 0.18, 1], (0.25, 3, 0.25), (3, 1.5, 3)),
            shape("PostNW", "Cylinder", [0.4, 0.3, 0.18, 1], (0.25, 3, 0.25), (-3, 1.5, 3)),
            shape("PostSE", "Cylinder", [0.4, 0.3, 0.18, 1], (0.25, 3, 0.25), (3, 1.5, -3)),
            shape("PostSW", "Cylinder", [0.4, 0.3, 0.18, 1], (0.25, 3, 0.25), (-3, 1.5, -3)),
            shape("Roof", "Cone", [0.35, 0.5, 0.25, 1], (8, 1.6, 8), (0, 3.8, 0)),
        ]}
    t["PlayerRagdol"] = {
        "name": "PlayerRagdol",
        "comment": "The hunter's body, lying where the player fell.",
        "children": [
            shape("Torso", "Capsule", [0.3, 0.35, 0.22, 1], (0.55, 1.2, 0.35), (0, 0.2, 0),
                  (90, 0, 0)),
            shape("Head", "Sphere", [0.85, 0.68, 0.55, 1], (0.3, 0.3, 0.3), (0, 0.2, 0.8)),
            shape("Hat", "Cylinder", [0.35, 0.26, 0.15, 1], (0.42, 0.1, 0.42), (0, 0.25, 0.95),
                  (90, 0, 0)),
            shape("LegL", "Capsule", [0.25, 0.22, 0.18, 1], (0.2, 0.9, 0.2), (-0.13, 0.15, -0.95),
                  (90, 0, 0)),
            shape("LegR", "Capsule", [0.25, 0.22, 0.18, 1], (0.2, 0.9, 0.2), (0.15, 0.15, -0.9),
                  (85, 10, 0)),
            shape("ArmL", "Capsule", [0.3, 0.35, 0.22, 1], (0.16, 0.7, 0.16), (-0.45, 0.15, 0.3),
                  (90, -30, 0)),
            shape("ArmR", "Capsule", [0.3, 0.35, 0.22, 1], (0.16, 0.7, 0.16), (0.45, 0.15, 0.1),
                  (90, 25, 0)),
        ]}
    return t


# ---- terrain ----------------------------------------------------------------------------------

class Ground:
    """A square height field centred on the origin; heights are fractions of `height`."""

    def __init__(self, size, height, resolution, base, fn):
        self.size, self.height, self.res = size, height, resolution
        self.origin = -size / 2
        self.cell = size / (resolution - 1)
        self.samples = []
        for iz in range(resolution):
            for ix in range(resolution):
                x = self.origin + ix * self.cell
                z = self.origin + iz * self.cell
                self.samples.append(round(max(0.0, min(1.0, fn(x, z))), 4))
        self.base = base

    def at(self, x, z):
        """World height of the surface at (x, z), between samples by straight lines."""
        fx = (x - self.origin) / self.cell
        fz = (z - self.origin) / self.cell
        ix = max(0, min(self.res - 2, int(math.floor(fx))))
        iz = max(0, min(self.res - 2, int(math.floor(fz))))
        tx, tz = fx - ix, fz - iz
        s = self.samples
        r = self.res
        h00, h10 = s[iz * r + ix], s[iz * r + ix + 1]
        h01, h11 = s[(iz + 1) * r + ix], s[(iz + 1) * r + ix + 1]
        h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz
        return self.base + h * self.height

    def object(self, name, tint):
        # On "World Collision" so the assist cast stops at hills instead of reaching through them.
        # The renderer only tints the ground; it draws no shape of its own.
        return {"name": name, "layer": "World Collision",
                "position": [self.origin, self.base, self.origin],
                "components": [
                    {"type": "Renderer", "fields": {"color": tint, "visible": False}},
                    {"type": "Terrain", "fields": {
                        "size": [self.size, self.height, self.size], "resolution": self.res,
                        "heights": self.samples}},
                    {"type": "TerrainCollider"}]}


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def rim(x, z, half, start):
    """Hills that close the hunting ground in."""
    d = max(abs(x), abs(z)) / half
    return smooth((d - start) / (1 - start)) * 0.75


# ---- one hunt scene ---------------------------------------------------------------------------

class Scene:
    def __init__(self, name, ground, seed):
        self.name = name
        self.ground = ground
        self.rng = random.Random(seed)
        self.objects = []
        self.kept_clear = []  # (x, z, radius) no obstacle may come near

    def y(self, x, z, lift=0.0):
        return round(self.ground.at(x, z) + lift, 3)

    def clear(self, x, z, radius):
        self.kept_clear.append((x, z, radius))

    def is_clear(self, x, z, radius):
        return all(math.hypot(x - cx, z - cz) > radius + cr for cx, cz, cr in self.kept_clear)

    def point(self, name, x, z, yaw=0.0, lift=0.3, instance=None, clear=4.0):
        o = {"name": name, "position": [x, self.y(x, z, lift), z], "rotation": [0, yaw, 0]}
        if instance:
            o = {"instance": instance, **o}
        self.clear(x, z, clear)
        return o

    def lane(self, a, b, radius):
        """Keeps a straight lane from a to b free of obstacles."""
        steps = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / radius))
        for i in range(steps + 1):
            t = i / steps
            self.clear(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, radius)

    def scatter(self, group, item, templates, count, area, radius, sink=0.1, scale=(0.8, 1.3),
                avoid=0.0, where=None):
        """`count` props drawn from `templates` at random spots of `area` (x0, z0, x1, z1) that
        keep `radius` metres from everything kept clear (and pass `where`, when given)."""
        children = []
        tries = 0
        while len(children) < count and tries < count * 80:
            tries += 1
            x = self.rng.uniform(area[0], area[2])
            z = self.rng.uniform(area[1], area[3])
            if not self.is_clear(x, z, radius) or (where and not where(x, z)):
                continue
            t = self.rng.choice(templates)
            s = round(self.rng.uniform(*scale), 2)
            o = {"instance": t, "name": "%s%d" % (item, len(children) + 1),
                 "position": [round(x, 2), self.y(x, z, -sink), round(z, 2)],
                 "rotation": [0, round(self.rng.uniform(0, 360), 1), 0],
                 "scale": [s, s, s]}
            children.append(o)
            if avoid > 0:
                self.clear(x, z, avoid * s)
        self.objects.append({"name": group, "children": children})
        return children


def walls(half, height=30):
    """Invisible walls round the hunting ground: the player cannot walk off the terrain."""
    t = 2.0
    out = []
    for n, (px, pz, sx, sz) in {"North": (0, half, 2 * half, t), "South": (0, -half, 2 * half, t),
                                "East": (half, 0, t, 2 * half), "West": (-half, 0, t, 2 * half)}.items():
        out.append({"name": n, "position": [px, height / 2 - 5, pz],
                    "components": [{"type": "BoxCollider", "fields": {"size": [sx, height, sz]}}]})
    return {"name": "Boundary", "children": out}


def hunt_scene(name, ground, look, seed, props, water=None, extra=None):
    """look: environment colours, music; props: Scene.scatter arguments, in order."""
    s = Scene(name, ground, seed)
    half = ground.size / 2

    s.objects.append({"name": "Environment", "rotation": [50, -35, 0], "components": [
        {"type": "Environment", "fields": {"skyColor": look["sky"], "fogColor": look["fog"],
                                           "fogDensity": look["fogDensity"],
                                           "ambient": look["ambient"]}},
        {"type": "Light", "fields": {"color": look["sun"], "intensity": look["sunIntensity"]}}]})
    s.objects.append(ground.object("Terrain", look["ground"]))
    s.objects.append(walls(half - 12))

    # Players enter from the south, facing the hunting ground; the third point is never drawn.
    player_points = [(-22, -86, 8), (18, -88, -6), (0, -70, 0)]
    spawns = [s.point("PlayerSpawn%d" % (i + 1), x, z, yaw, lift=0.2, clear=7)
              for i, (x, z, yaw) in enumerate(player_points)]
    s.objects.append({"name": "PlayerSpawnpoints", "children": spawns})

    # Target spawn points: the first (level 1) straight ahead, the rest fanning out.
    targets = [(0, 5), (-38, 22), (40, 18), (-62, 55), (60, 58), (-18, 70), (24, 82), (-70, -6)]
    s.objects.append({"name": "AnimalSpawnPoints", "children": [
        s.point("AnimalSpawn%d" % (i + 1), x, z, (i * 47) % 360, lift=0.3, clear=5)
        for i, (x, z) in enumerate(targets)]})
    # Bystanders graze in the meadow east of the entry.
    others = [(55, -45), (66, -35), (48, -30), (70, -52)]
    s.objects.append({"name": "OtherAnimalSpawnPoints", "children": [
        s.point("OtherSpawn%d" % (i + 1), x, z, 200 + i * 35, lift=0.3, clear=4)
        for i, (x, z) in enumerate(others)]})

    # Twenty waypoints over the hunting ground, seven in the bystanders' meadow.
    ws = []
    grid_x = [-72, -36, 0, 36, 72]
    grid_z = [-35, 5, 45, 82]
    for j, gz in enumerate(grid_z):
        for i, gx in enumerate(grid_x):
            x = gx + s.rng.uniform(-8, 8)
            z = gz + s.rng.uniform(-6, 6)
            ws.append(s.point("W%d" % (len(ws) + 1), round(x, 1), round(z, 1), 0, lift=0.1,
                              instance="Waypoint", clear=4))
    ps = [s.point("P%d" % (i + 1), x, z, 0, lift=0.1, instance="Waypoint", clear=3)
          for i, (x, z) in enumerate([(45, -55), (62, -60), (78, -44), (72, -26), (52, -22),
                                      (40, -38), (60, -42)])]
    s.objects.append({"name": "Waypoints", "children": ws + ps})

    # Hides where the player is safe: one by the entry, one deep in the ground.
    zones = [(-45, -78), (8, 40)]
    for i, (x, z) in enumerate(zones):
        s.clear(x, z, 6)
    s.objects.append({"name": "SafeRegions", "children": [
        {"instance": "HuntSafeZone", "name": "SafeRegion%d" % (i + 1),
         "position": [x, s.y(x, z, -0.05), z],
         "set": {"SafeRegion.SafeRegionText": UI + "/SafeRegionText"}}
        for i, (x, z) in enumerate(zones)]})

    if water:
        wx, wz, sx, sz, level = water
        s.clear(wx, wz, max(sx, sz) / 2)
        s.objects.append({"name": "Water", "tag": "Water", "layer": "Liquid Collision",
                          "position": [wx, level, wz],
                          "comment": "Shots go on through it; the player and the animals wade.",
                          "components": [
                              {"type": "Water", "fields": {"size": [sx, 0, sz],
                                                           "color": look["water"]}},
                              {"type": "BoxCollider", "fields": {
                                  "size": [sx, 0.2, sz], "center": [0, -0.1, 0],
                                  "isTrigger": True}}]})

    # Keep a line of sight from the two drawn player points to the first target.
    for x, z, _ in player_points[:2]:
        s.lane((x, z), targets[0], 3)

    for p in props:
        s.scatter(**p)
    if extra:
        extra(s)

    # The crow circles above the ground once a level wakes it.
    crow_y = s.y(0, 30, 18)
    s.objects.append({"instance": "Crow", "name": "Crow", "active": False,
                      "position": [0, crow_y, 30]})

    s.objects.append({"instance": PLAYER_TEMPLATE, "name": "Player",
                      "position": spawns[0]["position"], "rotation": [0, 8, 0],
                      "children": [{"name": "RagdolSpawnPoint", "position": [0, 0.05, 0]}]})

    # Hands the gun chosen in the menu to the player's weapons every frame.
    s.objects.append({"name": "GunSelected", "components": [
        {"type": "GunSelected", "fields": {"_PlayerWeapon": PLAYER_WEAPONS}}]})

    s.objects.append({"instance": "HuntPanels", "name": "HuntCanvas",
                      "set": {path + ":Button.onClick": calls
                              for path, calls in PANEL_BINDINGS.items()}})

    fields = {a: "template:" + a for a in ANIMALS}
    fields.update({
        "Goat": "template:Goat", "Cow": "template:Cow", "Crow": "/Crow",
        "SpawnPoints": ["/AnimalSpawnPoints/AnimalSpawn%d" % (i + 1) for i in range(8)],
        "OtherAnimalSpawnPoint": ["/OtherAnimalSpawnPoints/OtherSpawn%d" % (i + 1)
                                  for i in range(4)],
        "PlayerSpawnpoint": ["/PlayerSpawnpoints/PlayerSpawn%d" % (i + 1) for i in range(3)],
        "AnimalToBeSpawned": "template:" + look["defaultAnimal"],
        "TotalAnimal": 0, "Score": 0,
        "Scoretext": UI + "/GamePanel/Score", "AnimalRemanText": UI + "/GamePanel/Kills",
        "HeadShotTextLComplte": UI + "/CompletePanel/HeadShots",
        "BodyShottextLComplete": UI + "/CompletePanel/BodyShots",
        "ScoreTextLComlete": UI + "/CompletePanel/Score",
        "HeadShotTextGOver": UI + "/GameOverPanel/HeadShots",
        "BodyShotTextGOver": UI + "/GameOverPanel/BodyShots",
        "ScoretextGOver": UI + "/GameOverPanel/Score",
        "Timertext": UI + "/GamePanel/Time",
        "_PlayerBody": PLAYER, "HealthSlider": UI + "/GamePanel/Health",
        "GamePanel": UI + "/GamePanel", "PausePanel": UI + "/PausePanel",
        "CompletePanel": UI + "/CompletePanel", "GameOverPanel": UI + "/GameOverPanel",
        "LoadingPanel": UI + "/LoadingPanel", "Reviewpanel": UI + "/CompletePanel/Reviewpanel",
        "Lookpad": UI + "/Lookpad", "PlayerWeapons": PLAYER_WEAPONS,
        "PlayerRagdol": "template:PlayerRagdol", "Player": PLAYER,
        "RagdolSpawnPoint": PLAYER + "/RagdolSpawnPoint",
        "Audio": ".",
        "ButtonPress": "sounds/ButtonPress", "LevelCompleteSound": "sounds/LevelComplete",
        "GameOverSound": "sounds/GameOver",
        "togel": False,
    })
    s.objects.append({"name": "GameManager", "components": [
        {"type": "AudioSource", "fields": {"clip": look["music"], "volume": 0.45, "loop": True,
                                           "playOnAwake": True}},
        {"type": "GameManager", "fields": fields}]})
    return s


# ---- the two grounds --------------------------------------------------------------------------

def jungle():
    size, half = 280.0, 140.0
    pond = (42.0, -8.0, 16.0)  # x, z, radius

    def h(x, z):
        n = (0.05 * math.sin(x * 0.045 + 1.3) * math.cos(z * 0.05 + 0.7)
             + 0.03 * math.sin(x * 0.11 + z * 0.07) + 0.02 * math.cos(z * 0.13 - x * 0.05))
        d = math.hypot(x - pond[0], z - pond[1]) / pond[2]
        dip = 0.09 * (1 - smooth(d))
        return 0.25 + n + rim(x, z, half, 0.74) - dip

    ground = Ground(size, 14.0, 113, 0.0, h)
    water_level = round(ground.at(pond[0], pond[1]) + 0.55, 2)
    look = {"sky": [0.5, 0.68, 0.72, 1], "fog": [0.42, 0.55, 0.45, 1], "fogDensity": 0.007,
            "ambient": [0.38, 0.45, 0.38, 1], "sun": [1, 0.95, 0.82, 1], "sunIntensity": 1.0,
            "water": [0.12, 0.32, 0.3, 0.85], "music": "sounds/JungleMusic",
            "ground": [0.24, 0.4, 0.17, 1],
            "defaultAnimal": "Zebra"}
    inner = (-108, -108, 108, 108)
    props = [
        dict(group="Trees", item="Tree", templates=["HuntJungleTree", "HuntJungleTree", "HuntPalm"],
             count=130, area=inner, radius=3.5, sink=0.2, scale=(0.8, 1.35), avoid=2.5),
        dict(group="Rocks", item="Rock", templates=["HuntRock"], count=30, area=inner, radius=2.5,
             sink=0.3, scale=(0.7, 1.6), avoid=2.0),
        dict(group="Bushes", item="Bush", templates=["HuntBush", "HuntFern"], count=90,
             area=inner, radius=1.0, sink=0.1, scale=(0.7, 1.4)),
        # A wall of forest on the rim hills closes the view.
        dict(group="RimTrees", item="RimTree", templates=["HuntJungleTree"], count=70,
             area=(-126, -126, 126, 126), radius=6.0, sink=0.3, scale=(1.1, 1.6), avoid=4.0,
             where=lambda x, z: max(abs(x), abs(z)) > 104),
    ]
    return hunt_scene("Jungle", ground, look, 11, props,
                      water=(pond[0], pond[1], 26, 26, water_level))


def desert():
    size, half = 280.0, 140.0
    oasis = (-48.0, 20.0, 12.0)

    def h(x, z):
        dunes = (0.06 * math.sin(x * 0.035 + z * 0.02) + 0.04 * math.sin(z * 0.06 + 2.1)
                 + 0.025 * math.cos(x * 0.09 - z * 0.04))
        d = math.hypot(x - oasis[0], z - oasis[1]) / oasis[2]
        dip = 0.06 * (1 - smooth(d))
        return 0.22 + dunes + rim(x, z, half, 0.72) * 1.1 - dip

    ground = Ground(size, 16.0, 113, 0.0, h)
    water_level = round(ground.at(oasis[0], oasis[1]) + 0.5, 2)
    look = {"sky": [0.78, 0.72, 0.6, 1], "fog": [0.85, 0.74, 0.58, 1], "fogDensity": 0.0055,
            "ambient": [0.55, 0.48, 0.4, 1], "sun": [1, 0.9, 0.72, 1], "sunIntensity": 1.25,
            "water": [0.2, 0.45, 0.5, 0.85], "music": "sounds/DesertMusic",
            "ground": [0.78, 0.63, 0.42, 1],
            "defaultAnimal": "Bear"}
    inner = (-108, -108, 108, 108)
    props = [
        dict(group="Mesas", item="Mesa", templates=["HuntMesa"], count=7,
             area=(-100, -40, 100, 100), radius=12, sink=0.5, scale=(0.9, 1.5), avoid=10.0),
        dict(group="Rocks", item="Rock", templates=["HuntDesertRock", "HuntRock"], count=45,
             area=inner, radius=3.0, sink=0.3, scale=(0.6, 1.5), avoid=2.5),
        dict(group="Cacti", item="Cactus", templates=["HuntCactus"], count=70, area=inner,
             radius=2.0, sink=0.1, scale=(0.8, 1.4), avoid=1.5),
        dict(group="DeadTrees", item="DeadTree", templates=["HuntDeadTree"], count=25,
             area=inner, radius=2.5, sink=0.1, scale=(0.8, 1.3), avoid=2.0),
        dict(group="DryBushes", item="DryBush", templates=["HuntDryBush"], count=60, area=inner,
             radius=1.0, sink=0.1, scale=(0.7, 1.4)),
        # Mesas on the rim hills close the view.
        dict(group="RimMesas", item="RimMesa", templates=["HuntMesa"], count=26,
             area=(-126, -126, 126, 126), radius=9.0, sink=1.0, scale=(1.2, 1.8), avoid=8.0,
             where=lambda x, z: max(abs(x), abs(z)) > 106),
    ]

    def extra(s):
        # Palms round the oasis.
        palms = []
        for i in range(7):
            a = i * 2 * math.pi / 7 + 0.3
            x = oasis[0] + math.cos(a) * (oasis[2] + 3.5)
            z = oasis[1] + math.sin(a) * (oasis[2] + 3.5)
            palms.append({"instance": "HuntPalm", "name": "OasisPalm%d" % (i + 1),
                          "position": [round(x, 2), s.y(x, z, -0.2), round(z, 2)],
                          "rotation": [0, round(math.degrees(a), 1), 0]})
        s.objects.append({"name": "Oasis", "children": palms})

    return hunt_scene("Desert", ground, look, 23, props,
                      water=(oasis[0], oasis[1], 22, 22, water_level), extra=extra)


# ---- writing ----------------------------------------------------------------------------------

def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def write_scene(scene):
    path = os.path.join(SCENES, scene.name + ".json")
    made = {o.get("name") for o in scene.objects}
    kept = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = json.load(f)
        kept = [o for o in old.get("objects", []) if o.get("name") not in made]
    write(path, {"objects": scene.objects + kept})
    if kept:
        print("%s: kept %s" % (path, ", ".join(o.get("name", "?") for o in kept)))


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    write(os.path.join(TEMPLATES, "HuntPanels.json"), panels_template())
    for name, t in prop_templates().items():
        write(os.path.join(TEMPLATES, name + ".json"), t)
    write_scene(jungle())
    write_scene(desert())


if __name__ == "__main__":
    main()
