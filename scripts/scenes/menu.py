#!/usr/bin/env python3
"""Writes scenes/Menu.json: the menu scene with its controller, seven panels, the animal and gun
models and the orbiting camera. The panels repeat a lot (80 level buttons, 72 badges), so they are
generated here rather than written by hand; run it again after changing the layout."""
import json
import os

from layout import rect, stretch

CTRL = "/MenuController"
UI = "/UI"
ANIMALS = ["Zebra", "Boar", "Bear", "Stag", "Tiranosaurus", "Triceratops", "Velociraptor",
           "Apatosaurus"]
GUN_MODELS = ["ShortGun", "MP5", "Ak47", "M4", "Sniper", "Bow"]
GUN_LABELS = ["SHOTGUN", "MP5", "AK47", "M4", "SNIPER", "BOW"]

GOLD = [1, 0.78, 0.2, 1]
PANEL_BG = [0.05, 0.08, 0.06, 0.85]
BUTTON = [0.18, 0.32, 0.2, 1]
WHITE = [1, 1, 1, 1]


def call(op, arg=None, target=CTRL, type_="MenuManager"):
    c = {"target": target, "type": type_, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def text(name, s, x, y, w, h, size=28, color=WHITE, ax=0.5, ay=0.5, active=True):
    o = {"name": name, "components": [rect(x, y, w, h, ax, ay), {"type": "Text", "fields": {
        "text": s, "color": color, "fontSize": size}}]}
    if not active:
        o["active"] = False
    return o


def button(name, label, x, y, w, h, calls, ax=0.5, ay=0.5, color=BUTTON, size=26, active=True,
           children=None):
    o = {"name": name, "components": [
        rect(x, y, w, h, ax, ay),
        {"type": "Image", "fields": {"color": color}},
        {"type": "Button", "fields": {"onClick": calls}}],
        "children": [text("Label", label, 0, 0, w, h, size)] + (children or [])}
    if not active:
        o["active"] = False
    return o


def bar(name, label, y, x=0, ax=0.5, ay=0.5):
    """A stat bar: a label, a dark track and a fill image that the selection sets."""
    return {"name": name + "Bar", "components": [rect(x, y, 360, 34, ax, ay)], "children": [
        text("Label", label, -120, 0, 120, 34, 22),
        {"name": "Track", "components": [rect(60, 0, 220, 18), {"type": "Image", "fields": {
            "color": [0.1, 0.1, 0.1, 1]}}]},
        {"name": name, "components": [rect(60, 0, 220, 18), {"type": "Image", "fields": {
            "color": GOLD, "fillMethod": "Horizontal"}}]}]}


def panel(name, children, active=False):
    return {"name": name, "active": active, "components": [
        stretch(), {"type": "Image", "fields": {"color": [0, 0, 0, 0]}}], "children": children}


def back_button(target_panel, x=-560, y=-300):
    return button("Back", "<", x, y, 90, 70, [call("ButtonBackSound"),
                                               call("PanelSelect", target_panel)])


def scroll_list(panel_name, name, bar_name, buttons, y, item_w, gap):
    """A horizontal scrolling list: a clipping view, its content row and a scrollbar."""
    width = len(buttons) * (item_w + gap)
    content = {"name": "Content", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0, 0.5, 0], "anchorMax": [0, 0.5, 0],
                                          "pivot": [0, 0.5, 0], "offsetMin": [0, -90, 0],
                                          "offsetMax": [width, 90, 0]}}],
        "children": buttons}
    return [
        {"name": name, "components": [
            rect(0, y, 1000, 190), {"type": "Image", "fields": {"color": PANEL_BG}},
            {"type": "ScrollArea", "fields": {"content": "./Content", "scrollbar": "%s/%s/%s" % (UI, panel_name, bar_name)}}],
         "children": [content]},
        {"name": bar_name, "components": [
            rect(0, y + 110, 1000, 16), {"type": "Image", "fields": {"color": [0.2, 0.2, 0.2, 1]}},
            {"type": "Scrollbar", "fields": {"value": 0, "size": min(1.0, 1000 / width)}}]},
    ]


def animal_panel():
    buttons = []
    for i, a in enumerate(ANIMALS):
        n = i + 1
        buttons.append(button("Animal%d" % n, a, 70 + i * 190, 0, 170, 150,
                              [call("ButtonNextSound"), call("ButtonClickedAnimal", n)],
                              ax=0, ay=0.5, size=22))
    children = [text("Title", "选择动物  Choose your prey", 0, -310, 800, 60, 40, GOLD)]
    children += scroll_list("AnimalSelectionPanel", "AnimalList", "ButtonSlider", buttons, 170, 170, 20)
    children += [
        button("Previous", "<<", -560, 170, 90, 150, [call("SlideButtonSound"),
                                                      call("PreviousAnimal"),
                                                      call("animalSlider", "Previous", type_="AnimalSelection")]),
        button("Next", ">>", 560, 170, 90, 150, [call("SlideButtonSound"), call("NextAnimal"),
                                                  call("animalSlider", "Next", type_="AnimalSelection")]),
        {"name": "Stats", "components": [rect(-420, -110, 380, 190)], "children": [
            bar("Power", "Power", -60), bar("Speed", "Speed", -20),
            bar("Weight", "Weight", 20), bar("Complexity", "Skill", 60)]},
        back_button("MenuPanel"),
        button("Go", "GO >", 520, -110, 180, 80, [call("ButtonNextSound"),
                                                  call("PanelSelect", "GunSlectionPanel")]),
    ]
    return panel("AnimalSelectionPanel", children)


def gun_panel():
    buttons = []
    for i, g in enumerate(GUN_LABELS):
        n = i + 1
        badge = []
        if n >= 2:
            badge = [{"name": "ADImg%d" % n, "components": [
                rect(50, -50, 64, 40), {"type": "Image", "fields": {"color": [0.85, 0.1, 0.1, 1]}}],
                "children": [text("AD", "AD", 0, 0, 64, 40, 22)]}]
        buttons.append(button("Gun%d" % n, g, 70 + i * 190, 0, 170, 150,
                              [call("ButtonNextSound"), call("ButtonClickedGun", n),
                               call("GunSwaySound", type_="GunSelection")],
                              ax=0, ay=0.5, size=22, children=badge))
    children = [text("Title", "选择武器  Choose your gun", 0, -310, 800, 60, 40, GOLD)]
    children += scroll_list("GunSlectionPanel", "GunList", "WeaponScrol", buttons, 170, 170, 20)
    children += [
        button("Previous", "<<", -560, 170, 90, 150, [call("SlideButtonSound"),
                                                      call("WeaponScrolButton", "Previous", type_="GunSelection")]),
        button("Next", ">>", 560, 170, 90, 150, [call("SlideButtonSound"),
                                                  call("WeaponScrolButton", "Next", type_="GunSelection")]),
        {"name": "Stats", "components": [rect(-420, -110, 380, 190)], "children": [
            bar("Damage", "Damage", -60), bar("Force", "Force", -20),
            bar("Range", "Range", 20), bar("FireRate", "Rate", 60)]},
        text("WarningText", "", 0, 40, 900, 50, 30, [1, 0.3, 0.2, 1]),
        back_button("AnimalSelectionPanel"),
        button("Permission", "GO >", 520, -110, 180, 80, [call("ButtonNextSound"), call("Permission")]),
    ]
    return panel("GunSlectionPanel", children)


def level_panel():
    groups = []
    for a in ANIMALS:
        kids = []
        for k in range(1, 11):
            col, row = (k - 1) % 5, (k - 1) // 5
            x, y = -400 + col * 200, -60 + row * 170
            kids.append(button("Level%d" % k, str(k), x, y, 150, 130,
                               [call("ButtonNextSound"),
                                call("SelectLevel", k, type_="LevelSelection")],
                               size=48, active=(k == 1)))
        for k in range(2, 11):
            col, row = (k - 1) % 5, (k - 1) // 5
            x, y = -400 + col * 200, -60 + row * 170
            kids.append({"name": "Lock%d" % k, "components": [
                rect(x, y, 150, 130), {"type": "Image", "fields": {"color": [0.15, 0.15, 0.15, 0.95]}}],
                "children": [text("Label", "🔒 %d" % k, 0, 0, 150, 130, 36, [0.7, 0.7, 0.7, 1])]})
        groups.append({"name": a + "Levels", "active": a == "Zebra",
                       "components": [stretch()], "children": [
                           text("Title", a, 0, -270, 600, 50, 36, GOLD)] + kids})
    children = [text("Title", "选择关卡  Choose a level", 0, -320, 800, 60, 40, GOLD)] + groups + [
        back_button("GunSlectionPanel")]
    return panel("LevelSelectionPanel", children)


def main_panel():
    return panel("Menupanel", [
        text("Title", "WILD HUNT", 0, -200, 900, 120, 96, GOLD),
        dict(text("Subtitle", "", 0, -110, 900, 50, 30), components=[
            rect(0, -110, 900, 50), {"type": "Text", "fields": {"text": "", "color": WHITE, "fontSize": 30}},
            {"type": "TextTyper", "fields": {"letterPause": 0.08, "message": "狩猎  ·  animals and dinosaurs",
                                             "textComp": "."}}]),
        button("Play", "PLAY", 0, 40, 320, 90, [call("ButtonNextSound"),
                                                call("PanelSelect", "AnimalSelectionPanel")], size=40),
        button("Settings", "SETTINGS", 0, 150, 320, 70, [call("ButtonNextSound"),
                                                         call("PanelSelect", "Settingpanel")]),
        button("Exit", "EXIT", 0, 240, 320, 70, [call("ButtonBackSound"), call("escap")]),
    ], active=True)


def slider_row(name, label, y, max_value):
    return {"name": name + "Row", "components": [rect(0, y, 700, 60)], "children": [
        text("Label", label, -220, 0, 240, 60, 28),
        {"name": name, "components": [rect(110, 0, 380, 30),
                                      {"type": "Image", "fields": {"color": [0.2, 0.2, 0.2, 1]}},
                                      {"type": "Slider", "fields": {"minValue": 0, "maxValue": max_value,
                                                                    "value": 0}}]}]}


def settings_panel():
    return panel("Settingpanel", [
        {"name": "Backdrop", "components": [rect(0, 0, 820, 460), {"type": "Image", "fields": {"color": PANEL_BG}}]},
        text("Title", "设置  Settings", 0, -170, 600, 60, 40, GOLD),
        slider_row("MusicSlider", "Music", -60, 1),
        slider_row("SoundSlider", "Sound", 20, 1),
        slider_row("SensitivitySlider", "Look speed", 100, 10),
        button("Back", "OK", 0, 180, 200, 60, [call("ButtonBackSound"), call("PanelSelect", "MenuPanel")]),
    ])


def exit_panel():
    return panel("ExitPanel", [
        {"name": "Backdrop", "components": [rect(0, 0, 640, 320), {"type": "Image", "fields": {"color": PANEL_BG}}]},
        text("Question", "退出游戏?  Leave the game?", 0, -60, 600, 60, 34),
        button("Yes", "YES", -130, 60, 200, 70, [call("ButtonNextSound"), call("Exit")]),
        button("No", "NO", 130, 60, 200, 70, [call("ButtonBackSound"), call("no")]),
    ])


def loading_panel():
    return panel("LoadingPanel", [
        {"name": "Backdrop", "components": [stretch(), {"type": "Image", "fields": {"color": [0, 0, 0, 1]}}]},
        text("Title", "加载中  Loading", 0, -40, 600, 60, 40, GOLD),
        {"name": "Track", "components": [rect(0, 40, 600, 24), {"type": "Image", "fields": {"color": [0.2, 0.2, 0.2, 1]}}]},
        {"name": "Progress", "components": [rect(0, 40, 600, 24),
                                            {"type": "Image", "fields": {"color": GOLD, "fillMethod": "Horizontal"}},
                                            {"type": "LoadingProgress", "fields": {"bar": ".", "label": UI + "/LoadingPanel/Percent"}}]},
        text("Percent", "0%", 0, 90, 200, 40, 28),
    ])


def part(name, shape, pos, size, color, rot=None):
    o = {"name": name, "position": pos, "components": [
        {"type": "Renderer", "fields": {"shape": shape, "color": color, "size": size}}]}
    if rot:
        o["rotation"] = rot
    return o


def quadruped(name, body, color, leg_h, neck=0.6, head=0.5, horns=False, tail=True, extra=None):
    """A low-poly four-legged animal for the menu stand, about its feet at the origin."""
    bl, bh, bw = body
    top = leg_h + bh / 2
    kids = [part("Body", "Box", [0, top, 0], [bw, bh, bl], color)]
    for i, (x, z) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        leg = {"name": "Leg%d" % (i + 1), "position": [x * bw * 0.35, leg_h, z * bl * 0.38],
               "children": [part("Shin", "Box", [0, -leg_h / 2, 0], [bw * 0.18, leg_h, bw * 0.18],
                                 [c * 0.8 for c in color[:3]] + [1])]}
        kids.append(leg)
    kids.append({"name": "Head", "position": [0, top + bh * 0.35 + neck * 0.5, bl / 2 + head * 0.3],
                 "children": [part("Neck", "Box", [0, -neck * 0.4, -head * 0.3], [bw * 0.3, neck, bw * 0.3], color),
                              part("Skull", "Box", [0, 0, head * 0.3], [bw * 0.45, head * 0.7, head * 1.2], color)] +
                             ([part("HornL", "Cone", [-bw * 0.2, head * 0.5, head * 0.3], [0.08, 0.4, 0.08], [0.9, 0.9, 0.8, 1]),
                               part("HornR", "Cone", [bw * 0.2, head * 0.5, head * 0.3], [0.08, 0.4, 0.08], [0.9, 0.9, 0.8, 1])] if horns else [])})
    if tail:
        kids.append({"name": "Tail", "position": [0, top + bh * 0.2, -bl / 2],
                     "children": [part("TailBone", "Box", [0, -0.2, -0.1], [0.08, 0.5, 0.08], color)]})
    kids += extra or []
    return {"name": name, "active": name == "Zebra", "children": kids}


def biped(name, height, color, tail_len, arms=True):
    """A low-poly two-legged dinosaur: legs, a leaning body, a long tail and a big head."""
    leg_h = height * 0.4
    kids = [part("Body", "Box", [0, leg_h + height * 0.15, 0], [height * 0.3, height * 0.3, height * 0.6], color,
                 rot=[-15, 0, 0])]
    for i, x in enumerate([-1, 1]):
        kids.append({"name": "Leg%d" % (i + 1), "position": [x * height * 0.12, leg_h, 0],
                     "children": [part("Shin", "Box", [0, -leg_h / 2, 0], [height * 0.1, leg_h, height * 0.12],
                                       [c * 0.8 for c in color[:3]] + [1])]})
    kids.append({"name": "Head", "position": [0, leg_h + height * 0.45, height * 0.35],
                 "children": [part("Skull", "Box", [0, 0, height * 0.08], [height * 0.18, height * 0.18, height * 0.3], color),
                              part("Jaw", "Box", [0, -height * 0.08, height * 0.1], [height * 0.15, height * 0.05, height * 0.26],
                                   [0.9, 0.85, 0.8, 1])]})
    kids.append({"name": "Tail", "position": [0, leg_h + height * 0.15, -height * 0.3],
                 "children": [part("TailBone", "Cone", [0, 0, -tail_len / 2], [height * 0.15, tail_len, height * 0.15], color,
                                   rot=[-90, 0, 0])]})
    if arms:
        kids.append(part("Arms", "Box", [0, leg_h + height * 0.2, height * 0.3], [height * 0.25, height * 0.05, height * 0.1], color))
    return {"name": name, "active": False, "children": kids}


def animal_models():
    models = [
        quadruped("Zebra", (1.6, 0.8, 0.5), [0.95, 0.95, 0.95, 1], 0.8, extra=[
            part("Stripe%d" % i, "Box", [0, 1.2, -0.6 + i * 0.3], [0.52, 0.82, 0.08], [0.05, 0.05, 0.05, 1])
            for i in range(5)]),
        quadruped("Boar", (1.2, 0.7, 0.6), [0.35, 0.25, 0.18, 1], 0.4, neck=0.2, head=0.5, horns=True),
        quadruped("Bear", (1.8, 1.0, 0.9), [0.3, 0.18, 0.1, 1], 0.6, neck=0.3, head=0.6, tail=False),
        quadruped("Stag", (1.5, 0.7, 0.45), [0.6, 0.4, 0.2, 1], 0.9, neck=0.8, head=0.45, horns=True),
        biped("Tiranosaurus", 4.0, [0.3, 0.45, 0.2, 1], 3.0, arms=True),
        quadruped("Triceratops", (3.2, 1.6, 1.5), [0.45, 0.5, 0.35, 1], 0.9, neck=0.3, head=1.2, horns=True),
        biped("Velociraptor", 1.8, [0.55, 0.45, 0.3, 1], 1.4, arms=True),
        quadruped("Apatosaurus", (4.0, 2.0, 1.8), [0.4, 0.5, 0.55, 1], 2.0, neck=4.0, head=0.6),
    ]
    for m in models:
        m["active"] = m["name"] == "Zebra"
    return {"name": "AnimalModels", "active": False, "position": [0, 0, 0], "components": [
        {"type": "Animation", "fields": {"clips": ["GunMov", "Idle1"], "defaultClip": "Idle1",
                                         "playAutomatically": True}}], "children": models}


def gun(name, length, color, stock=True, scope=False, bow=False):
    if bow:
        kids = [part("Limb", "Box", [0, 0, 0], [0.06, 1.4, 0.06], color),
                part("String", "Box", [0, 0, -0.25], [0.01, 1.3, 0.01], [0.9, 0.9, 0.9, 1]),
                part("Grip", "Box", [0, 0, 0], [0.08, 0.2, 0.1], [0.2, 0.1, 0.05, 1])]
    else:
        kids = [part("Barrel", "Cylinder", [0, 0.05, length * 0.25], [0.05, length * 0.6, 0.05], [0.15, 0.15, 0.15, 1],
                     rot=[90, 0, 0]),
                part("Body", "Box", [0, 0, -length * 0.05], [0.1, 0.18, length * 0.45], color),
                part("Grip", "Box", [0, -0.15, -length * 0.1], [0.08, 0.22, 0.1], [0.2, 0.15, 0.1, 1])]
        if stock:
            kids.append(part("Stock", "Box", [0, -0.03, -length * 0.4], [0.08, 0.16, length * 0.3], [0.35, 0.2, 0.1, 1]))
        if scope:
            kids.append(part("Scope", "Cylinder", [0, 0.15, 0], [0.06, 0.4, 0.06], [0.05, 0.05, 0.05, 1], rot=[90, 0, 0]))
    return {"name": name, "active": name == "ShortGun", "scale": [3, 3, 3], "rotation": [0, 90, 0],
            "position": [0, 1.5, 0], "children": kids}


def gun_models():
    return {"name": "GunsModel", "active": False, "components": [
        {"type": "Animation", "fields": {"clips": ["GunMov", "Idle1"], "defaultClip": "Idle1",
                                         "playAutomatically": True}}], "children": [
        gun("ShortGun", 1.0, [0.45, 0.3, 0.15, 1]),
        gun("MP5", 0.8, [0.2, 0.2, 0.22, 1], stock=False),
        gun("Ak47", 1.1, [0.5, 0.3, 0.1, 1]),
        gun("M4", 1.0, [0.25, 0.25, 0.2, 1]),
        gun("Sniper", 1.5, [0.2, 0.25, 0.2, 1], scope=True),
        gun("Bow", 1.0, [0.45, 0.25, 0.1, 1], bow=True)]}


def controller():
    level_fields = {}
    for a in ANIMALS:
        level_fields[a + "Levels"] = "%s/LevelSelectionPanel/%sLevels" % (UI, a)
        level_fields[a + "Level"] = ["%s/LevelSelectionPanel/%sLevels/Level%d" % (UI, a, k) for k in range(1, 11)]
        level_fields[a + "Lock"] = ["%s/LevelSelectionPanel/%sLevels/Lock%d" % (UI, a, k) for k in range(2, 11)]
    animal_fields = {a: "/AnimalModels/" + a for a in ANIMALS}
    animal_fields.update({
        "Anim": "/AnimalModels",
        "Power": UI + "/AnimalSelectionPanel/Stats/PowerBar/Power",
        "Speed": UI + "/AnimalSelectionPanel/Stats/SpeedBar/Speed",
        "Weight": UI + "/AnimalSelectionPanel/Stats/WeightBar/Weight",
        "Complexity": UI + "/AnimalSelectionPanel/Stats/ComplexityBar/Complexity",
        "ButtonSlider": UI + "/AnimalSelectionPanel/ButtonSlider"})
    gun_fields = {g: "/GunsModel/" + g for g in GUN_MODELS}
    gun_fields.update({
        "Anim": "/GunsModel",
        "WeaponScrol": UI + "/GunSlectionPanel/WeaponScrol",
        "GunSway": "gun_sway",
        "Damage": UI + "/GunSlectionPanel/Stats/DamageBar/Damage",
        "Force": UI + "/GunSlectionPanel/Stats/ForceBar/Force",
        "Range": UI + "/GunSlectionPanel/Stats/RangeBar/Range",
        "FireRate": UI + "/GunSlectionPanel/Stats/FireRateBar/FireRate"})
    menu_fields = {
        "ADLock": UI + "/GunSlectionPanel",
        "Menupanel": UI + "/Menupanel",
        "AnimalSelectionPanel": UI + "/AnimalSelectionPanel",
        "GunSlectionPanel": UI + "/GunSlectionPanel",
        "LevelSelectionPanel": UI + "/LevelSelectionPanel",
        "ExitPanel": UI + "/ExitPanel",
        "Settingpanel": UI + "/Settingpanel",
        "LoadingPanel": UI + "/LoadingPanel",
        "MovingCam": "/MovingCam",
        "AnimalModels": "/AnimalModels",
        "GunsModel": "/GunsModel",
        "Audio": ".",
        "ButtonPress": "click",
        "BackPress": "click_back",
        "SlideSound": "slide",
        "WarningText": UI + "/GunSlectionPanel/WarningText",
        "AnimalsButtons": ["%s/AnimalSelectionPanel/AnimalList/Content/Animal%d" % (UI, n) for n in range(1, 9)],
        "GunsButton": ["%s/GunSlectionPanel/GunList/Content/Gun%d" % (UI, n) for n in range(1, 7)],
    }
    return {"name": "MenuController", "components": [
        {"type": "AudioSource", "fields": {"clip": "music_menu", "loop": True, "volume": 1}},
        {"type": "AnimalSelection", "fields": animal_fields},
        {"type": "GunSelection", "fields": gun_fields},
        {"type": "LevelSelection", "fields": level_fields},
        {"type": "MenuManager", "fields": menu_fields},
        {"type": "VolumeControl", "fields": {
            "slider": UI + "/Settingpanel/MusicSliderRow/MusicSlider",
            "soundSlider": UI + "/Settingpanel/SoundSliderRow/SoundSlider",
            "sensitivity": UI + "/Settingpanel/SensitivitySliderRow/SensitivitySlider"}}]}


def ad_lock_fields():
    return {"ADImg%d" % n: "%s/GunSlectionPanel/GunList/Content/Gun%d/ADImg%d" % (UI, n, n) for n in range(2, 7)}


def tree(name, x, z, h):
    return {"name": name, "position": [x, 0, z], "children": [
        part("Trunk", "Cylinder", [0, h * 0.25, 0], [0.3, h * 0.5, 0.3], [0.4, 0.26, 0.13, 1]),
        part("Crown", "Cone", [0, h * 0.7, 0], [h * 0.45, h * 0.6, h * 0.45], [0.16, 0.4, 0.16, 1])]}


def props():
    """The stand's surroundings; each carries one of the small presentation components."""
    return {"name": "Props", "children": [
        # Tapping the pedestal stops the models' idle motion; tapping again starts it.
        {"name": "Pedestal", "position": [0, 0.05, 0], "components": [
            {"type": "Renderer", "fields": {"shape": "Cylinder", "color": [0.5, 0.45, 0.4, 1], "size": [4, 0.1, 4]}},
            {"type": "BoxCollider", "fields": {"size": [4, 0.1, 4]}},
            {"type": "BL_StopCAM", "fields": {"camAnim": "/AnimalModels"}}]},
        # Tapping the lantern hides the forest behind the stand, and shows it again.
        {"name": "Lantern", "position": [-4, 0.6, 3], "components": [
            {"type": "Renderer", "fields": {"shape": "Sphere", "color": [1, 0.85, 0.4, 1], "size": [0.5, 0.5, 0.5],
                                            "emissive": True}},
            {"type": "SphereCollider", "fields": {"radius": 0.35}},
            {"type": "BL_VisibleBG", "fields": {"BG": "/Backdrop"}}]},
        # A sign that always turns its face to the camera.
        {"name": "Signpost", "position": [4, 2.2, 3], "components": [
            {"type": "Text3D", "fields": {"text": "HUNT", "color": [1, 0.78, 0.2, 1], "size": 60}},
            {"type": "LookAtCamera", "fields": {"lookOnlyOnAwake": False}}]},
        # A firefly that lives a few seconds after the menu opens.
        {"name": "Firefly", "position": [1.5, 2.5, -1], "components": [
            {"type": "Renderer", "fields": {"shape": "Sphere", "color": [0.9, 1, 0.4, 1], "size": [0.12, 0.12, 0.12],
                                            "emissive": True}},
            {"type": "BL_DeadTime", "fields": {"deadTime": 8}}]},
        # A leaf falls onto the ledge beside the stand; its touch opens the ledge's top.
        {"name": "Ledge", "position": [3, 0.4, -1], "components": [
            {"type": "Renderer", "fields": {"shape": "Box", "color": [0.45, 0.42, 0.38, 1], "size": [1.2, 0.8, 1.2]}},
            {"type": "BoxCollider", "fields": {"size": [1.2, 1.0, 1.2], "isTrigger": True}},
            {"type": "EdgeClimbTriggerActivate", "fields": {"triggerToActivate": "./Top"}}],
         "children": [{"name": "Top", "position": [0, 0.45, 0], "components": [
             {"type": "BoxCollider", "enabled": False, "fields": {"size": [1.2, 0.1, 1.2]}}]}]},
        {"name": "Leaf", "position": [3, 3, -1], "components": [
            {"type": "Renderer", "fields": {"shape": "Box", "color": [0.3, 0.6, 0.2, 1], "size": [0.2, 0.02, 0.2]}},
            {"type": "SphereCollider", "fields": {"radius": 0.1}},
            {"type": "RigidBody", "fields": {"mass": 0.05}}]},
    ]}


def backdrop():
    trees = []
    for i in range(9):
        x = -12 + i * 3
        trees.append(tree("Tree%d" % (i + 1), x, 9 + (i % 3) * 1.5, 5 + (i % 4)))
    return {"name": "Backdrop", "children": trees}


def scene():
    gp = gun_panel()
    gp["components"].append({"type": "ADLock", "fields": ad_lock_fields()})
    ui = {"name": "UI", "components": [{"type": "Canvas", "fields": {"sortOrder": 0}}], "children": [
        main_panel(), animal_panel(), gp, level_panel(), exit_panel(), settings_panel(), loading_panel()]}
    return {"objects": [
        {"name": "Environment", "components": [
            {"type": "Environment", "fields": {"skyColor": [0.45, 0.62, 0.8, 1], "fogColor": [0.6, 0.7, 0.75, 1],
                                               "fogDensity": 0.01, "ambient": [0.45, 0.45, 0.5, 1]}},
            {"type": "Light", "fields": {"color": [1, 0.95, 0.85, 1], "intensity": 1.1}}],
         "rotation": [50, -30, 0]},
        {"name": "MenuCamera", "tag": "MainCamera", "position": [0, 3, -12], "rotation": [8, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "depth": 0}},
                        {"type": "CameraInfo", "fields": {"currentDepthMode": "Depth",
                                                          "currentRenderPath": "Forward"}},
                        {"type": "DrawGizmosRed"}]},
        {"name": "MovingCam", "active": False, "position": [0, 2, -10],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "depth": 1}},
                        {"type": "CameraMove", "fields": {"target": "/Stand",
                                                          "orbitSettings": {"distance": 9, "minDistance": 5,
                                                                            "maxDistance": 20}}}]},
        {"name": "Stand", "position": [0, 1, 0], "components": [{"type": "DrawGizmos"}]},
        props(),
        {"name": "Ground", "position": [0, -0.05, 0], "components": [
            {"type": "Renderer", "fields": {"shape": "Cylinder", "color": [0.35, 0.5, 0.25, 1], "size": [14, 0.1, 14]}}]},
        backdrop(),
        animal_models(),
        gun_models(),
        controller(),
        ui,
    ]}


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, "scenes", "Menu.json"), "w", encoding="utf-8") as f:
        json.dump(scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")
