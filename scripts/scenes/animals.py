#!/usr/bin/env python3
"""Writes the animal templates of scenes/templates: the ten animals as low-poly models of render
primitives (parts named Leg.., Neck, Head, Tail for the clips to move), with their rigid body,
colliders, navigation agent, clips, voice and behaviour; the floating hit and points texts, the
blood effect and the crow.

    scripts/scenes/animals.py [OUT_DIR [NAME ...]]

OUT_DIR defaults to the repository's scenes/templates; NAMEs limit which files are written."""
import json, math, sys, os

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes", "templates")
CLIPS = ["Walk", "Idle1", "Idle2", "Run", "Attack", "Death"]

def r3(v): return [round(float(x), 4) for x in v]

def shape(name, pos, size, color, kind="Box", rot=None, children=None, extra=None):
    o = {"name": name, "layer": "Animal", "position": r3(pos),
         "components": [{"type": "Renderer", "fields": {"shape": kind, "size": r3(size), "color": r3(color)}}]}
    if rot: o["rotation"] = r3(rot)
    if children: o["children"] = children
    if extra: o.update(extra)
    return o

def node(name, pos, children, rot=None, **kw):
    o = {"name": name, "layer": "Animal", "position": r3(pos), "children": children}
    if rot: o["rotation"] = r3(rot)
    o.update(kw)
    return o

def leg(name, hip, length, width, color, hoof=None, kind="Box", foot=None):
    """A leg pivoting at the hip; the shank hangs down to the ground."""
    parts = [shape("Shank", (0, -length / 2, 0), (width, length, width), color, kind)]
    if hoof:
        parts.append(shape("Hoof", (0, -length + 0.06, 0.01), (width * 1.1, 0.12, width * 1.25), hoof))
    if foot:
        parts.append(foot)
    return node(name, hip, parts)

def quad_legs(x, zf, zb, hip_y, length, width, color, hoof=None, kind="Box"):
    return [leg("LegFL", (-x, hip_y, zf), length, width, color, hoof, kind),
            leg("LegFR", (x, hip_y, zf), length, width, color, hoof, kind),
            leg("LegBL", (-x, hip_y, zb), length, width, color, hoof, kind),
            leg("LegBR", (x, hip_y, zb), length, width, color, hoof, kind)]

def neck(name, base, length, lean, size_x, size_z, color, kind="Box", children=None):
    """A neck from `base` leaning forward by `lean` degrees from upright; returns (part, top)."""
    d = (0, math.cos(math.radians(lean)), math.sin(math.radians(lean)))
    center = tuple(base[i] + d[i] * length / 2 for i in range(3))
    top = tuple(base[i] + d[i] * length for i in range(3))
    return shape(name, center, (size_x, length, size_z), color, kind, rot=(lean, 0, 0), children=children), top

def chain(prefix, start, segs, color, forward=False, kind="Box"):
    """Segments laid end to end from `start`, backwards (tails) or forwards (necks).
    Each segment is (length, width, height, elevation in degrees above horizontal).
    Returns (parts, end point)."""
    parts = []
    p = list(start)
    for i, (length, w, h, e) in enumerate(segs):
        er = math.radians(e)
        d = (0, math.sin(er), math.cos(er) if forward else -math.cos(er))
        c = tuple(p[k] + d[k] * length / 2 for k in range(3))
        if kind == "Box":
            rot = (-e if forward else e, 0, 0)
            size = (w, h, length * 1.08)
        else:  # long axis y
            rot = ((90 - e) if forward else -(90 - e), 0, 0)
            size = (w, length * 1.08, h)
        parts.append(shape(f"{prefix}{i + 1}" if len(segs) > 1 else prefix, c, size, color, kind, rot=rot))
        p = [p[k] + d[k] * length for k in range(3)]
    return parts, tuple(p)

def head(pos, tag, collider_center, collider_size, parts, rot=None):
    o = node("Head", pos, parts, rot=rot, tag=tag)
    o["components"] = [{"type": "BoxCollider", "fields": {"center": r3(collider_center), "size": r3(collider_size)}}]
    return o

def tail(pos, parts, rot=None):
    return node("Tail", pos, parts, rot=rot)

def model(parts, attacker=False):
    comps = [{"type": "Animation", "fields": {"clips": CLIPS, "defaultClip": "" if attacker else "Idle1",
                                              "playAutomatically": not attacker}}]
    if attacker:
        comps.append({"type": "Animator", "fields": {"states": CLIPS, "defaultState": "Idle1"}})
    return {"name": "Model", "layer": "Animal", "components": comps, "children": parts}

WHITE = (0.93, 0.93, 0.9); BLACK = (0.08, 0.08, 0.08); EYE = (0.05, 0.05, 0.05)

def eyes(x, y, z, size=0.06, color=EYE):
    return [shape("EyeL", (-x, y, z), (size, size, size), color, "Sphere"),
            shape("EyeR", (x, y, z), (size, size, size), color, "Sphere")]

# How far each animal's voice carries: full loudness within the first distance (a big animal is
# a big source), fading as 1/distance beyond it and gone at the second. A T-rex's roar is heard
# across the level; a goat's bleat only near by.
HEARING = {
    "Zebra": (4, 120), "Stag": (5, 150), "Boar": (3, 80), "Bear": (6, 160),
    "Velociraptor": (5, 140), "Tiranosaurus": (15, 350), "Triceratops": (10, 250),
    "Apatosaurus": (18, 400), "Goat": (2, 60), "Cow": (4, 120), "Crow": (3, 150),
}

def voice(name, **fields):
    near, far = HEARING[name]
    f = {"volume": 1.0, "spatial": True, "loop": False, "playOnAwake": False}
    f.update(fields)
    f.update({"minDistance": near, "maxDistance": far})
    return {"type": "AudioSource", "fields": f}

def sounds(prefix):
    return {"DeathSound": f"sounds/{prefix}Death", "RunSound": f"sounds/{prefix}Run",
            "IdleSound": f"sounds/{prefix}Idle", "AttackSound": f"sounds/{prefix}Attack"}

# The navigation agent moves the animal: its body is kinematic, following the agent over the
# mesh baked for its size instead of pushing against the props the path already goes round.
def animal(name, tag, behaviour, body_center, body_size, agent, mass, parts, snd,
           attacker_anim=False, cam=None):
    comps = [
        {"type": "RigidBody", "fields": {"mass": mass, "isKinematic": True, "useGravity": False,
                                         "freezeRotation": True, "drag": 8, "angularDrag": 8}},
        {"type": "BoxCollider", "fields": {"center": r3(body_center), "size": r3(body_size)}},
        {"type": "NavAgent", "fields": agent},
        voice(name),
    ]
    f = {"agent": ".", "Anim": "./Model", "Audio": ".", "DeathSound": snd["DeathSound"],
         "ShotText": "template:ShotText", "ScoreText": "template:ScoreText",
         "BloodFX": "template:BloodFX"}
    if behaviour == "AttackingAI":
        f.update({"m_animator": "./Model", "RunSound": snd["RunSound"], "Attacksound": snd["AttackSound"],
                  "IdleSound": snd["IdleSound"], "HeadCollider": "./Model/Head"})
    elif behaviour == "AttackingBeastAI":
        f.update({"RunSound": snd["RunSound"], "AttackSound": snd["AttackSound"],
                  "IdleSound": snd["IdleSound"], "HeadCollider": "./Model/Head", "AnimalCam": "./AnimalCam"})
    elif behaviour == "SurvivalAI":
        f.update({"RunSound": snd["RunSound"], "IdleSound": snd["IdleSound"], "HeadCollider": "./Model/Head"})
    comps.append({"type": behaviour, "fields": f})
    children = [model(parts, attacker_anim)]
    if cam:
        children.append(cam)
    return {"name": name, "tag": tag, "layer": "Animal", "components": comps, "children": children}

def agent(speed, radius, height, accel=10, turn=240):
    return {"speed": speed, "acceleration": accel, "angularSpeed": turn, "radius": radius,
            "height": height, "stoppingDistance": 0.2}

def death_cam(dist, height, pitch):
    return {"name": "AnimalCam", "layer": "Animal", "position": [0, height, dist], "rotation": [pitch, 180, 0],
            "components": [{"type": "Camera", "enabled": False,
                            "fields": {"fieldOfView": 55, "nearClip": 0.3, "farClip": 1000, "depth": 10}}]}

# ---------------------------------------------------------------------------------------------

def zebra():
    hide = WHITE
    parts = [shape("Torso", (0, 1.1, 0), (0.62, 0.72, 1.7), hide)]
    for i, z in enumerate([-0.6, -0.3, 0.0, 0.3, 0.6]):
        parts.append(shape(f"Stripe{i+1}", (0, 1.12, z), (0.64, 0.74, 0.09), BLACK))
    parts += quad_legs(0.2, 0.62, -0.62, 0.8, 0.8, 0.13, hide, BLACK)
    n, top = neck("Neck", (0, 1.3, 0.72), 0.8, 35, 0.24, 0.3, hide,
                  children=[shape("Mane", (0, 0.05, -0.16), (0.08, 0.78, 0.08), BLACK)])
    parts.append(n)
    parts.append(head((top[0], top[1], top[2] + 0.02), "Head", (0, -0.05, 0.22), (0.3, 0.36, 0.62), [
        shape("Skull", (0, 0, 0.12), (0.26, 0.3, 0.4), hide),
        shape("Muzzle", (0, -0.08, 0.4), (0.22, 0.22, 0.24), BLACK),
        shape("EarL", (-0.09, 0.22, -0.02), (0.06, 0.18, 0.04), hide, "Cone"),
        shape("EarR", (0.09, 0.22, -0.02), (0.06, 0.18, 0.04), hide, "Cone"),
        ] + eyes(0.13, 0.05, 0.18)))
    parts.append(tail((0, 1.35, -0.86), [shape("Switch", (0, -0.3, -0.06), (0.05, 0.6, 0.05), hide),
                                          shape("Tuft", (0, -0.62, -0.08), (0.09, 0.16, 0.09), BLACK)],
                      rot=(20, 0, 0)))
    return animal("Zebra", "Body", "SurvivalAI", (0, 1.1, 0.1), (0.7, 0.8, 2.0),
                  agent(2, 0.6, 1.9), 300, parts, sounds("Zebra"))

def stag():
    brown = (0.55, 0.36, 0.2); belly = (0.85, 0.78, 0.65); antler = (0.88, 0.82, 0.68)
    parts = [shape("Torso", (0, 1.15, 0), (0.55, 0.66, 1.5), brown),
             shape("Belly", (0, 0.92, 0), (0.45, 0.2, 1.2), belly),
             shape("Rump", (0, 1.2, -0.72), (0.5, 0.5, 0.1), belly)]
    parts += quad_legs(0.17, 0.55, -0.55, 0.9, 0.9, 0.1, brown, BLACK)
    n, top = neck("Neck", (0, 1.3, 0.62), 0.8, 30, 0.2, 0.26, brown)
    parts.append(n)
    horns = []
    for side, sx in (("L", -1), ("R", 1)):
        horns.append(shape(f"Antler{side}", (0.1 * sx, 0.42, -0.06), (0.05, 0.55, 0.05), antler, "Cylinder",
                           rot=(-15, 0, 25 * sx * -1), children=[
                               shape("TineA", (0.0, 0.1, 0.12), (0.04, 0.28, 0.04), antler, "Cylinder", rot=(50, 0, 0)),
                               shape("TineB", (-0.06 * sx, 0.26, 0.0), (0.04, 0.26, 0.04), antler, "Cylinder", rot=(0, 0, 40 * sx)),
                               shape("TineC", (0.0, 0.3, 0.08), (0.035, 0.22, 0.035), antler, "Cone", rot=(35, 0, 0))]))
    parts.append(head((top[0], top[1], top[2] + 0.02), "Head", (0, 0.0, 0.2), (0.28, 0.32, 0.55), [
        shape("Skull", (0, 0, 0.1), (0.24, 0.26, 0.36), brown),
        shape("Muzzle", (0, -0.06, 0.34), (0.17, 0.17, 0.2), (0.4, 0.27, 0.16)),
        shape("Nose", (0, -0.04, 0.45), (0.08, 0.06, 0.04), BLACK),
        shape("EarL", (-0.14, 0.14, 0.0), (0.16, 0.06, 0.06), brown, rot=(0, 0, 25)),
        shape("EarR", (0.14, 0.14, 0.0), (0.16, 0.06, 0.06), brown, rot=(0, 0, -25)),
        ] + horns + eyes(0.12, 0.05, 0.16)))
    parts.append(tail((0, 1.35, -0.76), [shape("Scut", (0, -0.08, -0.04), (0.1, 0.18, 0.06), belly)],
                      rot=(25, 0, 0)))
    return animal("Stag", "Body", "SurvivalAI", (0, 1.15, 0.1), (0.62, 0.75, 1.8),
                  agent(2, 0.55, 2.0), 200, parts, sounds("Stag"))

def boar():
    hide = (0.3, 0.23, 0.18); dark = (0.18, 0.13, 0.1); snout = (0.55, 0.42, 0.38); tusk = (0.95, 0.93, 0.85)
    parts = [shape("Torso", (0, 0.62, 0), (0.62, 0.62, 1.25), hide),
             shape("Shoulders", (0, 0.72, 0.35), (0.66, 0.7, 0.5), hide),
             shape("Bristles", (0, 1.02, 0.15), (0.1, 0.12, 0.95), dark)]
    parts += quad_legs(0.2, 0.45, -0.45, 0.38, 0.38, 0.11, dark, BLACK)
    parts.append(shape("Neck", (0, 0.72, 0.66), (0.5, 0.5, 0.25), hide))
    parts.append(head((0, 0.68, 0.78), "AttackHead", (0, -0.02, 0.22), (0.46, 0.44, 0.6), [
        shape("Skull", (0, 0, 0.15), (0.42, 0.4, 0.4), hide, rot=(12, 0, 0)),
        shape("Snout", (0, -0.08, 0.42), (0.2, 0.18, 0.22), snout),
        shape("Disc", (0, -0.08, 0.54), (0.18, 0.15, 0.03), (0.45, 0.3, 0.3)),
        shape("TuskL", (-0.12, -0.06, 0.42), (0.05, 0.16, 0.05), tusk, "Cone", rot=(-60, 0, -20)),
        shape("TuskR", (0.12, -0.06, 0.42), (0.05, 0.16, 0.05), tusk, "Cone", rot=(-60, 0, 20)),
        shape("EarL", (-0.14, 0.2, 0.02), (0.1, 0.14, 0.05), dark, "Cone", rot=(0, 0, 20)),
        shape("EarR", (0.14, 0.2, 0.02), (0.1, 0.14, 0.05), dark, "Cone", rot=(0, 0, -20)),
        ] + eyes(0.15, 0.08, 0.25, 0.05)))
    parts.append(tail((0, 0.8, -0.63), [shape("Whip", (0, -0.15, -0.02), (0.04, 0.3, 0.04), dark),
                                         shape("Tassel", (0, -0.32, -0.02), (0.07, 0.08, 0.07), BLACK)],
                      rot=(15, 0, 0)))
    return animal("Boar", "AttackBody", "AttackingAI", (0, 0.72, 0.0), (0.7, 0.6, 1.3),
                  agent(2, 0.5, 1.1, 12, 300), 120, parts, sounds("Boar"), attacker_anim=True)

def bear():
    fur = (0.32, 0.2, 0.11); snout = (0.55, 0.42, 0.3); claw = (0.9, 0.88, 0.8)
    parts = [shape("Torso", (0, 1.05, -0.1), (1.0, 1.0, 1.9), fur),
             shape("Hump", (0, 1.45, 0.45), (0.8, 0.4, 0.6), fur)]
    parts += [leg(n, p, 0.75, 0.3, fur, (0.2, 0.13, 0.08)) for n, p in
              (("LegFL", (-0.33, 0.75, 0.6)), ("LegFR", (0.33, 0.75, 0.6)),
               ("LegBL", (-0.33, 0.75, -0.75)), ("LegBR", (0.33, 0.75, -0.75)))]
    for side, x in (("L", -0.33), ("R", 0.33)):
        parts.append(shape(f"Claws{side}", (x, 0.05, 0.78), (0.28, 0.06, 0.1), claw))
    parts.append(shape("Neck", (0, 1.2, 0.9), (0.6, 0.6, 0.4), fur))
    parts.append(head((0, 1.2, 1.05), "AttackHead", (0, 0.0, 0.25), (0.56, 0.56, 0.7), [
        shape("Skull", (0, 0, 0.15), (0.55, 0.5, 0.5), fur, "Sphere"),
        shape("Snout", (0, -0.08, 0.45), (0.26, 0.22, 0.3), snout),
        shape("Nose", (0, -0.02, 0.61), (0.1, 0.07, 0.05), BLACK),
        shape("EarL", (-0.2, 0.25, 0.05), (0.14, 0.14, 0.07), fur, "Sphere"),
        shape("EarR", (0.2, 0.25, 0.05), (0.14, 0.14, 0.07), fur, "Sphere"),
        ] + eyes(0.14, 0.08, 0.36, 0.06)))
    parts.append(tail((0, 1.2, -1.05), [shape("Stub", (0, 0, -0.06), (0.16, 0.14, 0.14), fur, "Sphere")]))
    return animal("Bear", "AttackBody", "AttackingAI", (0, 1.1, -0.05), (1.05, 1.0, 2.0),
                  agent(2, 0.9, 1.8, 10, 200), 400, parts, sounds("Bear"), attacker_anim=True)

def velociraptor():
    skin = (0.72, 0.48, 0.24); stripe = (0.35, 0.2, 0.1); belly = (0.9, 0.8, 0.6); claw = (0.95, 0.92, 0.85)
    parts = [shape("Torso", (0, 0.95, 0), (0.42, 0.5, 1.0), skin, rot=(-8, 0, 0)),
             shape("Belly", (0, 0.78, 0.05), (0.34, 0.16, 0.8), belly)]
    for i, z in enumerate([-0.3, -0.05, 0.2]):
        parts.append(shape(f"Stripe{i+1}", (0, 1.2, z), (0.3, 0.04, 0.08), stripe))
    for name, x in (("LegL", -0.15), ("LegR", 0.15)):
        parts.append(leg(name, (x, 0.85, -0.1), 0.85, 0.12, skin, None,
                         foot=shape("Foot", (0, -0.8, 0.12), (0.12, 0.08, 0.32), skin,
                                    children=[shape("Sickle", (0, 0.06, 0.08), (0.03, 0.12, 0.03), claw, "Cone", rot=(40, 0, 0))])))
    parts.append(shape("ArmL", (-0.2, 0.95, 0.42), (0.06, 0.3, 0.06), skin, rot=(60, 0, 0)))
    parts.append(shape("ArmR", (0.2, 0.95, 0.42), (0.06, 0.3, 0.06), skin, rot=(60, 0, 0)))
    n, top = neck("Neck", (0, 1.05, 0.42), 0.5, 40, 0.16, 0.18, skin)
    parts.append(n)
    parts.append(head((top[0], top[1], top[2] + 0.02), "AttackHead", (0, 0, 0.18), (0.24, 0.28, 0.5), [
        shape("Skull", (0, 0, 0.1), (0.2, 0.22, 0.32), skin),
        shape("Snout", (0, -0.03, 0.32), (0.14, 0.14, 0.2), skin),
        shape("Jaw", (0, -0.11, 0.22), (0.13, 0.05, 0.3), belly),
        shape("Teeth", (0, -0.08, 0.33), (0.12, 0.03, 0.12), claw),
        ] + eyes(0.09, 0.05, 0.12, 0.05, (0.9, 0.7, 0.1))))
    segs, _ = chain("Segment", (0, 0, 0), [(0.6, 0.22, 0.22, 2), (0.6, 0.14, 0.14, 4), (0.5, 0.08, 0.08, 4)], skin)
    parts.append(tail((0, 1.02, -0.46), segs))
    return animal("Velociraptor", "AttackBody", "AttackingAI", (0, 0.98, 0.0), (0.5, 0.6, 1.1),
                  agent(2, 0.5, 1.6, 14, 360), 60, parts, sounds("Velociraptor"), attacker_anim=True)

def tiranosaurus():
    skin = (0.38, 0.45, 0.26); back = (0.25, 0.3, 0.17); belly = (0.72, 0.68, 0.5); tooth = (0.95, 0.93, 0.85)
    parts = [shape("Torso", (0, 3.6, 0), (1.7, 1.9, 3.6), skin, rot=(-10, 0, 0)),
             shape("Back", (0, 4.5, -0.2), (1.0, 0.3, 3.0), back, rot=(-10, 0, 0)),
             shape("Belly", (0, 2.8, 0.2), (1.3, 0.4, 2.6), belly)]
    for name, x in (("LegL", -0.7), ("LegR", 0.7)):
        parts.append(node(name, (x, 3.2, -0.4), [
            shape("Thigh", (0, -0.7, 0.15), (0.7, 1.6, 0.9), skin),
            shape("Shank", (0, -2.25, -0.15), (0.45, 1.6, 0.45), skin),
            shape("Foot", (0, -3.1, 0.35), (0.7, 0.2, 1.2), back)]))
    parts.append(shape("ArmL", (-0.75, 3.5, 1.6), (0.15, 0.6, 0.15), skin, rot=(50, 0, 0)))
    parts.append(shape("ArmR", (0.75, 3.5, 1.6), (0.15, 0.6, 0.15), skin, rot=(50, 0, 0)))
    n, top = neck("Neck", (0, 3.9, 1.5), 1.4, 35, 1.0, 1.0, skin)
    parts.append(n)
    parts.append(head((top[0], top[1], top[2] - 0.2), "AttackHeadBeast", (0, -0.1, 0.9), (1.2, 1.4, 2.2), [
        shape("Skull", (0, 0.15, 0.85), (1.1, 0.9, 2.0), skin),
        shape("Brow", (0, 0.62, 0.7), (1.0, 0.15, 0.6), back),
        shape("Jaw", (0, -0.5, 0.85), (0.95, 0.35, 1.8), belly, rot=(8, 0, 0)),
        shape("TeethUpper", (0, -0.32, 1.05), (0.9, 0.14, 1.5), tooth),
        shape("TeethLower", (0, -0.34, 1.0), (0.8, 0.1, 1.3), tooth),
        ] + eyes(0.5, 0.4, 0.6, 0.18, (0.95, 0.6, 0.05))))
    segs, _ = chain("Segment", (0, 0, 0), [(2.4, 1.2, 1.2, -4), (2.2, 0.8, 0.8, -6), (2.0, 0.45, 0.45, -4)], skin)
    parts.append(tail((0, 3.9, -1.7), segs))
    return animal("Tiranosaurus", "AttackBodyBeast", "AttackingBeastAI", (0, 3.6, 0.0), (1.8, 2.2, 3.8),
                  agent(2, 1.8, 6.0, 8, 120), 5000, parts, sounds("Tiranosaurus"),
                  cam=death_cam(14, 7, 12))

def triceratops():
    skin = (0.52, 0.47, 0.36); frill = (0.65, 0.35, 0.2); horn = (0.93, 0.9, 0.78); belly = (0.7, 0.65, 0.5)
    parts = [shape("Torso", (0, 2.1, 0), (2.2, 2.0, 4.2), skin),
             shape("Belly", (0, 1.3, 0), (1.8, 0.4, 3.4), belly)]
    parts += quad_legs(0.8, 1.4, -1.4, 1.3, 1.3, 0.55, skin, (0.35, 0.32, 0.25))
    parts.append(shape("Neck", (0, 2.2, 2.25), (1.3, 1.3, 0.6), skin))
    parts.append(head((0, 2.1, 2.4), "AttackHeadBeast", (0, 0.4, 0.9), (2.0, 2.6, 2.2), [
        shape("Skull", (0, 0, 0.9), (1.3, 1.2, 1.8), skin),
        shape("Cheeks", (0, -0.15, 0.5), (1.5, 0.8, 0.8), skin),
        shape("Beak", (0, -0.3, 1.95), (0.6, 0.6, 0.6), (0.35, 0.3, 0.25), "Cone", rot=(90, 0, 0)),
        shape("Frill", (0, 1.0, 0.05), (2.6, 0.25, 2.2), frill, "Cylinder", rot=(70, 0, 0)),
        shape("BrowHornL", (-0.4, 0.8, 1.3), (0.24, 1.5, 0.24), horn, "Cone", rot=(60, 0, 0)),
        shape("BrowHornR", (0.4, 0.8, 1.3), (0.24, 1.5, 0.24), horn, "Cone", rot=(60, 0, 0)),
        shape("NoseHorn", (0, 0.4, 1.75), (0.2, 0.55, 0.2), horn, "Cone", rot=(30, 0, 0)),
        ] + eyes(0.6, 0.25, 1.0, 0.16)))
    segs, _ = chain("Segment", (0, 0, 0), [(1.8, 0.9, 0.8, -15), (1.6, 0.5, 0.45, -20)], skin)
    parts.append(tail((0, 2.4, -2.05), segs))
    return animal("Triceratops", "AttackBodyBeast", "AttackingBeastAI", (0, 2.1, 0.0), (2.3, 2.2, 4.4),
                  agent(2, 1.8, 3.5, 6, 100), 6000, parts, sounds("Triceratops"),
                  cam=death_cam(13, 5, 12))

def apatosaurus():
    skin = (0.46, 0.5, 0.4); back = (0.33, 0.37, 0.3); belly = (0.72, 0.72, 0.6)
    parts = [shape("Torso", (0, 4.2, 0), (3.0, 3.0, 6.0), skin),
             shape("Back", (0, 5.8, 0), (2.0, 0.4, 5.0), back),
             shape("Belly", (0, 2.9, 0), (2.4, 0.5, 4.6), belly)]
    parts += quad_legs(1.1, 2.2, -2.2, 3.2, 3.2, 0.9, skin, (0.3, 0.3, 0.25), "Cylinder")
    neck_parts, top = chain("Neck", (0, 4.9, 2.6), [(1.8, 1.4, 1.5, 42), (1.8, 1.15, 1.2, 46),
                                                     (1.7, 0.9, 0.95, 50), (1.6, 0.7, 0.75, 52)],
                            skin, forward=True)
    parts += neck_parts
    # The long neck is body as far as a shot is concerned.
    mid = ((0 + top[0]) / 2, (4.9 + top[1]) / 2, (2.6 + top[2]) / 2)
    length = math.dist((0, 4.9, 2.6), top)
    elev = math.degrees(math.atan2(top[1] - 4.9, top[2] - 2.6))
    parts.append({"name": "NeckHitBox", "tag": "AttackBodyBeast", "layer": "Animal",
                  "position": r3(mid), "rotation": r3((-elev, 0, 0)),
                  "components": [{"type": "BoxCollider", "fields": {"center": [0, 0, 0],
                                                                    "size": r3((1.1, 1.1, length))}}]})
    parts.append(head((top[0], top[1], top[2] - 0.1), "AttackHeadBeast", (0, 0.0, 0.45), (0.8, 0.8, 1.3), [
        shape("Skull", (0, 0, 0.3), (0.75, 0.65, 0.9), skin),
        shape("Snout", (0, -0.1, 0.85), (0.55, 0.42, 0.45), skin),
        ] + eyes(0.32, 0.15, 0.3, 0.12)))
    segs, _ = chain("Segment", (0, 0, 0), [(3.2, 1.8, 1.7, -12), (3.0, 1.1, 1.0, -14),
                                           (2.8, 0.6, 0.55, -8), (2.2, 0.3, 0.3, -3)], skin)
    parts.append(tail((0, 4.7, -2.9), segs))
    return animal("Apatosaurus", "AttackBodyBeast", "AttackingBeastAI", (0, 4.2, 0.0), (3.1, 3.1, 6.2),
                  agent(2, 2.5, 10.0, 5, 80), 20000, parts, sounds("Apatosaurus"),
                  cam=death_cam(20, 12, 18))

def goat():
    coat = (0.86, 0.83, 0.76); horn = (0.45, 0.4, 0.32); hoof = (0.25, 0.22, 0.2)
    parts = [shape("Torso", (0, 0.72, 0), (0.4, 0.45, 0.85), coat)]
    parts += quad_legs(0.13, 0.32, -0.32, 0.52, 0.52, 0.08, coat, hoof)
    n, top = neck("Neck", (0, 0.8, 0.36), 0.42, 30, 0.16, 0.18, coat)
    parts.append(n)
    parts.append(node("Head", (top[0], top[1], top[2] + 0.02), [
        shape("Skull", (0, 0, 0.1), (0.18, 0.2, 0.3), coat),
        shape("Muzzle", (0, -0.05, 0.27), (0.13, 0.13, 0.12), (0.75, 0.7, 0.65)),
        shape("Beard", (0, -0.17, 0.2), (0.05, 0.14, 0.05), (0.7, 0.67, 0.6), "Cone", rot=(180, 0, 0)),
        shape("HornL", (-0.06, 0.16, 0.0), (0.05, 0.25, 0.05), horn, "Cone", rot=(-40, 0, -10)),
        shape("HornR", (0.06, 0.16, 0.0), (0.05, 0.25, 0.05), horn, "Cone", rot=(-40, 0, 10)),
        shape("EarL", (-0.12, 0.06, 0.02), (0.14, 0.04, 0.06), coat, rot=(0, 0, -20)),
        shape("EarR", (0.12, 0.06, 0.02), (0.14, 0.04, 0.06), coat, rot=(0, 0, 20)),
        ] + eyes(0.09, 0.04, 0.12, 0.04, (0.6, 0.45, 0.1))))
    parts.append(tail((0, 0.9, -0.43), [shape("Flag", (0, 0.05, -0.03), (0.06, 0.14, 0.04), coat)],
                      rot=(-30, 0, 0)))
    return bystander("Goat", (0, 0.9, 0.15), (0.46, 0.7, 1.2), agent(2, 0.4, 1.2), 50, parts, "Goat")

def cow():
    white = (0.95, 0.95, 0.93); patch = BLACK; pink = (0.92, 0.65, 0.65); horn = (0.9, 0.87, 0.75)
    parts = [shape("Torso", (0, 1.1, 0), (0.85, 0.9, 1.9), white),
             shape("PatchA", (0.3, 1.25, 0.3), (0.3, 0.5, 0.6), patch),
             shape("PatchB", (-0.3, 1.1, -0.4), (0.3, 0.6, 0.5), patch),
             shape("PatchC", (0, 1.56, -0.1), (0.5, 0.04, 0.7), patch),
             shape("Udder", (0, 0.62, -0.55), (0.3, 0.2, 0.3), pink, "Sphere")]
    parts += quad_legs(0.28, 0.7, -0.7, 0.72, 0.72, 0.16, white, (0.2, 0.2, 0.2))
    parts.append(shape("Neck", (0, 1.25, 1.0), (0.45, 0.5, 0.35), white))
    parts.append(node("Head", (0, 1.35, 1.15), [
        shape("Skull", (0, 0, 0.15), (0.38, 0.4, 0.45), white),
        shape("Blaze", (0, 0.05, 0.38), (0.2, 0.3, 0.02), patch),
        shape("Muzzle", (0, -0.14, 0.42), (0.32, 0.18, 0.14), pink),
        shape("HornL", (-0.16, 0.24, 0.05), (0.06, 0.2, 0.06), horn, "Cone", rot=(0, 0, 50)),
        shape("HornR", (0.16, 0.24, 0.05), (0.06, 0.2, 0.06), horn, "Cone", rot=(0, 0, -50)),
        shape("EarL", (-0.25, 0.12, 0.05), (0.18, 0.06, 0.1), white),
        shape("EarR", (0.25, 0.12, 0.05), (0.18, 0.06, 0.1), white),
        ] + eyes(0.17, 0.07, 0.3, 0.06)))
    parts.append(tail((0, 1.45, -0.95), [shape("Rope", (0, -0.4, -0.02), (0.05, 0.8, 0.05), white),
                                          shape("Tuft", (0, -0.82, -0.02), (0.1, 0.16, 0.1), patch)]))
    return bystander("Cow", (0, 1.15, 0.25), (0.9, 0.9, 2.5), agent(2, 0.7, 1.7), 450, parts, "Cow")

def bystander(name, center, size, ag, mass, parts, prefix):
    comps = [
        {"type": "RigidBody", "fields": {"mass": mass, "isKinematic": True, "useGravity": False,
                                         "freezeRotation": True, "drag": 8, "angularDrag": 8}},
        {"type": "BoxCollider", "fields": {"center": r3(center), "size": r3(size)}},
        {"type": "NavAgent", "fields": ag},
        voice(name),
        {"type": "OtherAnimalAI", "fields": {"agent": ".", "Anim": "./Model", "Audio": ".",
                                             "DeathSound": f"sounds/{prefix}Death",
                                             "ShotText": "template:ShotText", "ScoreText": "template:ScoreText",
                                             "BloodFX": "template:BloodFX"}},
    ]
    return {"name": name, "tag": "OtherAnimal", "layer": "Animal", "components": comps,
            "children": [model(parts)]}

def crow():
    black = (0.06, 0.06, 0.08); beak = (0.2, 0.2, 0.2)
    parts = [shape("Torso", (0, 0, 0), (0.22, 0.22, 0.45), black, "Sphere"),
             shape("WingL", (-0.3, 0.02, 0), (0.5, 0.03, 0.25), black, rot=(0, 0, 10)),
             shape("WingR", (0.3, 0.02, 0), (0.5, 0.03, 0.25), black, rot=(0, 0, -10)),
             node("Head", (0, 0.08, 0.22), [shape("Skull", (0, 0, 0.04), (0.14, 0.14, 0.16), black, "Sphere"),
                                            shape("Beak", (0, -0.01, 0.15), (0.05, 0.12, 0.05), beak, "Cone", rot=(90, 0, 0))]
                  + eyes(0.05, 0.03, 0.08, 0.025, (0.3, 0.3, 0.3))),
             tail((0, 0, -0.22), [shape("Fan", (0, 0, -0.12), (0.16, 0.03, 0.22), black)])]
    return {"name": "Crow", "layer": "Default", "position": [0, 12, 0],
            "components": [{"type": "Animation", "fields": {"clips": ["Spin"], "defaultClip": "Spin",
                                                            "playAutomatically": True}},
                           voice("Crow", clip="sounds/CrowCall", playOnAwake=True, volume=0.6)],
            "children": parts}

def floating(name, component, text, color):
    return {"name": name, "layer": "Effects",
            "components": [{"type": "Text3D", "fields": {"text": text, "color": r3(color), "size": 30}},
                           {"type": component}]}

def blood():
    red = (0.55, 0.02, 0.02)
    drops = [shape(f"Drop{i+1}", (math.cos(i * 1.3) * 0.25, 0.1 * i, math.sin(i * 1.3) * 0.25),
                   (0.12, 0.12, 0.12), red, "Sphere") for i in range(5)]
    for d in drops: d["layer"] = "Effects"
    return {"name": "BloodFX", "layer": "Effects",
            "components": [{"type": "Renderer", "fields": {"shape": "Sphere", "size": [0.35, 0.35, 0.35],
                                                           "color": r3(red)}},
                           {"type": "Effect", "fields": {"kind": "blood", "lifetime": 1.5, "color": r3(red + (1,))}}],
            "children": drops}

TEMPLATES = {
    "Zebra": zebra, "Boar": boar, "Bear": bear, "Stag": stag, "Tiranosaurus": tiranosaurus,
    "Triceratops": triceratops, "Velociraptor": velociraptor, "Apatosaurus": apatosaurus,
    "Goat": goat, "Cow": cow, "Crow": crow,
    "ShotText": lambda: floating("ShotText", "TextScript", "", (1, 0.92156863, 0.015686275, 1)),
    "ScoreText": lambda: floating("ScoreText", "ScoreText", "", (1, 1, 1, 1)),
    "BloodFX": blood,
}

def dump(obj, indent=0):
    """JSON with short objects kept on one line."""
    flat = json.dumps(obj, ensure_ascii=False)
    if len(flat) + indent <= 100:
        return flat
    pad = " " * (indent + 2)
    if isinstance(obj, dict):
        items = [f'{pad}{json.dumps(k)}: {dump(v, indent + 2)}' for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(obj, list):
        items = [pad + dump(v, indent + 2) for v in obj]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return flat

if __name__ == "__main__":
    only = sys.argv[2:]
    for name, make in TEMPLATES.items():
        if only and name not in only: continue
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write(dump(make()) + "\n")
