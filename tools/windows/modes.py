"""The endless-mode window (one page per endless map) and the level list (one page per chapter)."""
from windows.kit import DIM, STRETCH, WHITE, button, image, node, rect, text, window

GOLD = [1, 0.86, 0.35, 1]
PAGE = (600, 940)
INK = [0.3, 0.2, 0.1, 1]
RUST = [0.75, 0.35, 0.05, 1]
CHAPTER = (600, 800)
ENTRY = (560, 130)
TASKS = 5


def number(name, size, pos=(0, 0), font=36, color=WHITE, align="MiddleCenter"):
    """A text the code writes (numbers, the countdown): not a key of the language table."""
    return node(name, [rect(size, pos),
                       {"type": "Text", "text": "0", "fontSize": font, "alignment": align,
                        "color": color, "resizeTextForBestFit": True, "resizeTextMinSize": 16,
                        "resizeTextMaxSize": font, "raycastTarget": False}])


def sprite(name, path, size, pos=(0, 0), active=True, sliced=False):
    n = node(name, [rect(size, pos), image(path, sliced=sliced, raycast=False)])
    if not active:
        n["active"] = False
    return n


def arrow(name, path, pos):
    return node(name, [rect((80, 120), pos), image(path), {"type": "XPButton"}])


# --- endless mode ---------------------------------------------------------------------------

def task_entry(i):
    return node("Task%d" % (i + 1), [rect((520, 58)), image("Image/Panel_Dark", sliced=True,
                                                             raycast=False)], [
        number("AwardScore", (200, 46), (-140, 0), font=30),
        sprite("Gem", "Item/item_3002", (44, 44), (40, 0)),
        number("Num", (110, 46), (120, 0), font=30, color=GOLD),
        sprite("Done", "Image/Check", (44, 44), (220, 0), active=False),
    ])


def mode_page():
    return node("Item", [rect(PAGE)], [
        node("TitleTip", [rect((560, 180), (0, 370))], [
            text("Tip1", "Map_Name_4501", (540, 60), (0, 55), font=44, color=RUST),
            text("Tip2", "Taste_Intro_1001", (560, 100), (0, -25), font=26, color=INK),
        ]),
        sprite("ModleShow", "Image/InterestModel_4501", (150, 150), (0, 215)),
        node("MaxScore", [rect((540, 56), (0, 105))], [
            text("Label", "UI_Taste_Best", (300, 50), (-110, 0), font=30, color=INK),
            number("ScoreNum", (220, 50), (150, 0), font=36, color=RUST),
        ]),
        node("AwardTask", [rect((560, 400), (0, -130)), image("Image/Panel", sliced=True,
                                                                raycast=False)], [
            text("TimeTip", "UI_Taste_Period", (300, 44), (-110, 165), font=26, color=INK),
            number("TimeShow", (200, 44), (160, 165), font=30, color=[0.6, 0.15, 0.1, 1]),
            node("AwardScoreView", [rect((520, 322), (0, -25)),
                                    {"type": "VerticalLayoutGroup", "spacing": 8,
                                     "childAlignment": "UpperCenter",
                                     "childControlWidth": False, "childControlHeight": False,
                                     "childForceExpandWidth": False,
                                     "childForceExpandHeight": False}],
                 [task_entry(i) for i in range(TASKS)]),
        ]),
        button("StartBtn", "UI_Taste_Start", "Image/Btn_Green", (0, -395), (300, 90)),
    ])


def ui_interesting_mode():
    view = node("ScrollView", [rect(PAGE, (0, 20)), {"type": "ScrollRect", "vertical": False,
                                                       "movementType": "Clamped",
                                                       "pageWidth": PAGE[0],
                                                       "content": {"ref": "./ViewPort/Content"},
                                                       "viewport": {"ref": "./ViewPort"}}], [
        node("ViewPort", [rect((0, 0), anchor=STRETCH), {"type": "RectMask2D"},
                          image(color=[0, 0, 0, 0])], [
            node("Content", [{"type": "RectTransform", "sizeDelta": [PAGE[0], PAGE[1]],
                              "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]},
                             {"type": "HorizontalLayoutGroup", "childAlignment": "MiddleLeft",
                              "childControlWidth": False, "childControlHeight": False,
                              "childForceExpandWidth": False, "childForceExpandHeight": False},
                             {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}],
                 [mode_page()]),
        ]),
    ])
    return window("UIInterestingMode", [
        text("Title", "UI_Taste_Title", (440, 70), (0, 550), font=48, color=INK),
        view,
        arrow("LeftBtn", "Image/Arrow_Left", (-310, 20)),
        arrow("RightBtn", "Image/Arrow_Right", (310, 20)),
        button("Close", "UI_Modes_Close", "Image/Btn_Red", (0, -520), (240, 80)),
    ], panel_size=(680, 1200))


# --- level list -----------------------------------------------------------------------------

def locked():
    n = text("Lock", "UI_List_Locked", (300, 60), font=34, color=[0.85, 0.82, 0.9, 1])
    n["components"].insert(2, {"type": "Outline", "effectColor": [0.1, 0.08, 0.15, 0.9],
                               "effectDistance": [2, -2]})
    return n


def level_entry(i):
    return node("Level%d" % (i + 1), [rect(ENTRY), image("Image/Panel_Dark", sliced=True),
                                      {"type": "XPToggle", "checkMark": {"ref": "./Check"}}], [
        node("Check", [rect((150, 40), (-195, 45)), image("Image/Btn_Green", sliced=True,
                                                          raycast=False)], [
            text("Text", "UI_List_Current", (136, 34), font=24),
        ]),
        locked(),
        node("Show", [rect((0, 0), anchor=STRETCH)], [
            node("Leve", [rect((100, 80), (-215, -18)),
                          {"type": "Text", "text": "1", "fontSize": 56, "alignment": "MiddleCenter",
                           "color": GOLD, "resizeTextForBestFit": True, "resizeTextMinSize": 20,
                           "resizeTextMaxSize": 56, "raycastTarget": False}], [
                sprite("difficulty", "Image/LevelD_1", (100, 50), active=False),
            ]),
            text("Name", "Map_Name_4001", (230, 46), (0, 30), font=32),
            sprite("ChallengeBG", "Image/Panel", (300, 56), (0, -28), sliced=True),
            text("Challenge", "Map_Task_4001", (280, 50), (0, -28), font=22,
                 color=[0.3, 0.2, 0.1, 1]),
            sprite("Achieve", "Image/Check", (50, 50), (180, -28), active=False),
            button("SweepAway", "UI_List_Sweep", "Image/Btn_Yellow", (206, 30), (136, 58)),
        ]),
    ])


def chapter_page():
    return node("Chapter", [{"type": "RectTransform", "sizeDelta": list(CHAPTER),
                             "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]}], [
        node("Title", [rect((560, 70), (0, 360)), image("Image/Panel", sliced=True, raycast=False)], [
            text("Text", "UI_List_Chapter", (520, 60), font=40, color=[0.3, 0.2, 0.1, 1]),
        ]),
        node("Page", [rect((ENTRY[0], 5 * ENTRY[1] + 4 * 12), (0, -40)),
                      {"type": "VerticalLayoutGroup", "spacing": 12, "childAlignment": "UpperCenter",
                       "childControlWidth": False, "childControlHeight": False,
                       "childForceExpandWidth": False, "childForceExpandHeight": False},
                      ],
             [level_entry(i) for i in range(5)]),
    ])


def ui_leve_list():
    view = node("Scroll View", [rect(CHAPTER, (0, 0)),
                                {"type": "ScrollRect", "vertical": False,
                                 "movementType": "Clamped", "pageWidth": CHAPTER[0],
                                 "content": {"ref": "./Viewport/Content"},
                                 "viewport": {"ref": "./Viewport"}}], [
        node("Viewport", [rect((0, 0), anchor=STRETCH), {"type": "RectMask2D"},
                          image(color=[0, 0, 0, 0])], [
            node("Content", [{"type": "RectTransform", "sizeDelta": list(CHAPTER),
                              "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]}],
                 [chapter_page()]),
        ]),
    ])
    return window("UILeveList", [
        text("Title", "UI_List_Title", (440, 70), (0, 490), font=48, color=INK),
        view,
        button("Close", "UI_Modes_Close", "Image/Btn_Red", (0, -475), (240, 80)),
    ], panel_size=(680, 1080), animated=False)


WINDOWS = {
    "UIInterestingMode": ui_interesting_mode,
    "UILeveList": ui_leve_list,
}
