"""The battle HUD: counters at the top, skill buttons at the bottom right, edge pointers, the
stick over the whole screen behind everything else (a press no button takes moves the squad)."""
from windows.kit import STRETCH, WHITE, node, rect

TOP = ((0.5, 1), (0.5, 1))
TOP_LEFT = ((0, 1), (0, 1))
TOP_RIGHT = ((1, 1), (1, 1))
BOTTOM_RIGHT = ((1, 0), (1, 0))
CLEAR = [1, 1, 1, 0]
GOLD = [1, 0.86, 0.3, 1]
INK = [0.08, 0.06, 0.1, 1]


def img(sprite=None, color=None, sliced=False, raycast=False, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def outline():
    # Texts float over the 3D scene: a dark rim keeps them readable on any ground.
    return {"type": "Outline", "effectColor": [0, 0, 0, 0.85], "effectDistance": [2, -2]}


def plain_text(name, size, pos=(0, 0), font=36, color=WHITE, value="", align="MiddleCenter"):
    """A number or a symbol the code writes; no language key."""
    return node(name, [
        rect(size, pos),
        {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color,
         "raycastTarget": False},
        outline(),
    ])


def keyed_text(name, key, size, pos=(0, 0), font=36, color=WHITE, extra=None):
    c = [rect(size, pos),
         {"type": "Text", "text": "", "fontSize": font, "alignment": "MiddleCenter", "color": color,
          "resizeTextForBestFit": True, "resizeTextMinSize": 16, "resizeTextMaxSize": font,
          "raycastTarget": False},
         {"type": "LocalizationConfig", "Key": key, "Text": True},
         outline()]
    return node(name, c + (extra or []))


MARK_TEMPLATE = "UIWindow/UIBattle_Mark"


def segment_mark():
    """One segment mark of a bar: a divider, and a tick above it once the bar has passed it."""
    return node("Mark", [rect((6, 34)), img("Image/White", color=[0.1, 0.08, 0.12, 0.9]),
                         {"type": "XPToggle", "checkMark": {"ref": "./On"}, "scaleShrink": 0}], [
        node("On", [rect((30, 30), (0, 30)), img("Image/Check", color=[0.45, 1.0, 0.5, 1])]),
    ])


def bar(name, pos, fill_color, width=420, height=34, label=None, remaining=None, marks=False):
    """A progress bar: a frame, its horizontal fill, an optional label and remaining text, and
    optional segment marks (placed along the fill from its left end)."""
    children = [node("Fill", [rect((width - 8, height - 8)),
                              img("Image/Bar_Fill", color=fill_color, imageType="Filled",
                                  fillMethod="Horizontal", fillAmount=0)])]
    fields = {"type": "XPProgres", "progresImage": {"ref": "./Fill", "component": "Image"}}
    if marks:
        holder = node("Marks", [rect((width - 8, height), (-(width - 8) / 2, 0))], [segment_mark()])
        holder["components"][0]["pivot"] = [0, 0.5]
        children.append(holder)
        fields["piecewiseSign"] = {"ref": "./Marks/Mark"}
        fields["piecewiseSignPath"] = MARK_TEMPLATE
    if label:
        children.append(keyed_text("Label", label, (width - 20, height), font=24))
    if remaining:
        children.append(keyed_text("Remaining", remaining, (width - 20, height), font=24))
        fields["remainingText"] = {"ref": "./Remaining", "component": "LocalizationConfig"}
    return node(name, [rect((width, height), pos), img("Image/Bar_Bg", sliced=True), fields],
                children)


def pointer(name, color, pos=(0, 0)):
    """An edge arrow with the distance under it; the code places it around the screen centre."""
    return node(name, [rect((84, 96), pos),
                       {"type": "XPPointer", "pointerRotate": {"ref": "./Arrow"},
                        "pointerText": {"ref": "./Text"}, "limit": [300, 470]}], [
        node("Arrow", [rect((72, 72), (0, 10)), img("Image/Arrow_Up", color=color)]),
        plain_text("Text", (120, 32), (0, -38), font=24, value="0M"),
    ])


def skill(name, pos, item):
    return node(name, [rect((150, 150), pos)], [
        # Grey while it cannot be pressed (too few gems, or ten gem-paid uses this battle).
        node("SkillBtn", [rect((150, 150)), img("Image/Btn_Yellow", sliced=True, raycast=True),
                          {"type": "XPButton", "disabledSprite": "Image/Btn_Grey"}]),
        node("icon", [rect((96, 96), (0, 14)), img("Item/item_%d" % item)]),
        plain_text("num", (140, 40), (0, -60), font=30, value="X5"),
    ])


def ui_battle():
    stick = node("JoyStick", [
        rect((0, 0), anchor=STRETCH),
        # Invisible, but it takes every press the buttons above it leave.
        img(color=CLEAR, raycast=True),
        {"type": "JoyStick", "rocker": {"ref": "./Disc/Knob"}, "trochalDisk": {"ref": "./Disc"}},
    ], [
        node("Disc", [rect((230, 230)), img("Image/Joy_Disc", color=[1, 1, 1, 0.75])], [
            node("Knob", [rect((110, 110)), img("Image/Joy_Knob")]),
        ]),
    ])
    slow = node("Slow", [rect((0, 0), anchor=STRETCH), img(color=[0.35, 0.55, 1.0, 0.10])], [
        # A blue rim round the screen: the clock runs slow while the finger is off.
        node("Top", [rect((0, 16), (0, -8), ((0, 1), (1, 1))), img(color=[0.4, 0.7, 1, 0.7])]),
        node("Bottom", [rect((0, 16), (0, 8), ((0, 0), (1, 0))), img(color=[0.4, 0.7, 1, 0.7])]),
        node("Left", [rect((16, 0), (8, 0), ((0, 0), (0, 1))), img(color=[0.4, 0.7, 1, 0.7])]),
        node("Right", [rect((16, 0), (-8, 0), ((1, 0), (1, 1))), img(color=[0.4, 0.7, 1, 0.7])]),
    ])
    gold = node("Gold", [rect((230, 68), (135, -52), TOP_LEFT), img("Image/Panel_Dark", sliced=True)], [
        node("Icon", [rect((56, 56), (-80, 0)), img("Item/item_3001")]),
        plain_text("Text", (150, 56), (30, 0), font=34, color=GOLD, value="0", align="MiddleLeft"),
    ])
    pause = node("Pause", [rect((92, 92), (-62, -52), TOP_RIGHT),
                           img("Image/Btn_Blue", sliced=True, raycast=True), {"type": "XPButton"}], [
        plain_text("Text", (80, 80), font=44, value="II"),
    ])
    progres = node("Progres", [rect((440, 150), (0, -168), TOP)], [
        bar("GameProgres", (0, 36), [0.45, 0.85, 0.35, 1], remaining="UI_Battle_Left"),
        bar("SurvivorRole", (0, 36), [0.35, 0.75, 1.0, 1], label="UI_Battle_Hostages", marks=True),
        node("Timer", [rect((300, 64), (0, 36)), img("Image/Panel_Dark", sliced=True)], [
            plain_text("Time", (280, 56), font=40, value="00:00"),
        ]),
        node("Score", [rect((300, 64), (0, 36)), img("Image/Panel_Dark", sliced=True)], [
            plain_text("Score", (280, 56), font=40, color=GOLD, value="0"),
        ]),
        bar("BossLife", (0, -20), [0.92, 0.22, 0.2, 1], height=30, label="UI_Battle_Boss"),
    ])
    pointers = node("SPointers", [rect((0, 0))],
                    [pointer("SPointer_%d" % i, [0.45, 1.0, 0.45, 1]) for i in range(5)])
    skills = node("Skills", [rect((0, 0), (0, 0), BOTTOM_RIGHT)], [
        node("SkillBtns", [rect((0, 0))], [
            skill("Skill_1", (-100, 300), 4002),
            skill("Skill_2", (-100, 470), 4001),
        ]),
    ])
    # The task tip is placed at the screen centre by the code; it shows above that point, clear
    # of the squad.
    task = node("TaskTips", [rect((620, 120)), img("Image/Panel_Dark", sliced=True)], [
        node("Icon", [rect((84, 84), (-250, 0)), img("Image/CT_1")]),
        keyed_text("Des", "Map_Task_4001", (500, 104), (46, 0), font=30),
    ])
    task["components"][0]["pivot"] = [0.5, -1.6]
    over = node("OverTip", [rect((720, 150), (0, 330)), img(color=[0, 0, 0, 0.55])], [
        keyed_text("Text", "Map_End_Kill", (680, 130), font=56, color=GOLD),
    ])
    victory = node("shengli", [rect((0, 0))], [
        node("Glow", [rect((620, 620), (0, 330)), img("Image/Joy_Disc", color=[1, 0.85, 0.3, 0.35])]),
        node("Ring", [rect((420, 420), (0, 330)), img("Image/Joy_Disc", color=[1, 0.95, 0.6, 0.45])]),
    ])
    tips = node("TimeTips", [rect((640, 90), (0, 380))], [
        keyed_text("Tips", "Tips_Wave_Start", (640, 90), font=40, color=[1, 0.55, 0.35, 1]),
    ])
    rare = node("RareBox", [rect((96, 96), (-62, -160), TOP_RIGHT), img("Item/item_3002")])
    return node("UIBattle", [rect((0, 0), anchor=STRETCH), {"type": "UIBattle", "NoStack": True}], [
        stick, slow, victory,
        pointer("SPointer", [0.45, 1.0, 0.45, 1]), pointers,
        pointer("HPointer", [1.0, 0.85, 0.3, 1]), pointer("CPointer", [0.4, 0.75, 1.0, 1]),
        gold, progres, pause, rare, skills, task, tips, over,
    ])


WINDOWS = {
    "UIBattle": ui_battle,
    # Not a window: the copies of the hostage bar's segment mark are made from it.
    "UIBattle_Mark": segment_mark,
}
