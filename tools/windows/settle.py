"""The settlement after a battle, the award dialog, the newbie guide and the flying icon."""
from windows.kit import DARK, WHITE, button, image, node, rect, text, window

GOLD = [1.0, 0.84, 0.25, 1]
ORANGE = [0.95, 0.55, 0.08, 1]
RED = [0.85, 0.22, 0.2, 1]
OUTLINE = {"type": "Outline", "effectColor": [0, 0, 0, 0.85], "effectDistance": [2, -2]}


def outlined(n):
    """A text node drawn with a dark outline, readable on any panel colour."""
    n["components"].append(dict(OUTLINE))
    return n
# badge colours, by badge index: best of the battle, brave, tough, lucky
BADGES = [([0.95, 0.7, 0.12, 1], "UI_GameOver_Badge_0"), ([0.25, 0.55, 0.95, 1], "UI_GameOver_Badge_1"),
          ([0.3, 0.75, 0.35, 1], "UI_GameOver_Badge_2"), ([0.65, 0.4, 0.9, 1], "UI_GameOver_Badge_3")]


def number(name, size, pos=(0, 0), font=40, color=WHITE, align="MiddleCenter", rich=False):
    """A text the code writes (a number, a level): not a key of the language table."""
    c = {"type": "Text", "text": "0", "fontSize": font, "alignment": align, "color": color,
         "resizeTextForBestFit": True, "resizeTextMinSize": 14, "resizeTextMaxSize": font,
         "raycastTarget": False}
    if rich:
        c["supportRichText"] = True
    return node(name, [rect(size, pos), c])


def icon(name, sprite, size, pos=(0, 0)):
    return node(name, [rect(size, pos), image(sprite, raycast=False) | {"preserveAspect": True}])


def reward_item():
    # One drop: its icon and count.
    return node("Item", [rect((120, 56)), {"type": "LayoutElement", "preferredWidth": 120, "preferredHeight": 56},
                         {"type": "UIGORewardItem"}], [
        icon("Icon", "Item/item_3002", (48, 48), (-34, 0)),
        outlined(number("Num", (70, 48), (26, 0), font=32, align="MiddleLeft")),
    ])


def reward_button(name, key, sprite, x):
    return node(name, [rect((300, 250), (x, -100)), image(sprite, sliced=True), {"type": "XPButton"}], [
        outlined(text("Text", key, (270, 56), (0, 84), font=34)),
        icon("Gold", "Item/item_3001", (56, 56), (-80, 22)),
        outlined(number("Num", (170, 60), (30, 22), font=44, color=GOLD)),
        node("Reward", [rect((270, 64), (0, -54))], [
            node("List", [rect((270, 64)), {"type": "HorizontalLayoutGroup", "spacing": 8,
                                            "childAlignment": "MiddleCenter",
                                            "childForceExpandWidth": False,
                                            "childForceExpandHeight": False}],
                 [reward_item()]),
        ]),
        node("DoubleBuff", [rect((190, 46), (70, 136)), image("Image/Btn_Red", sliced=True, raycast=False)], [
            text("Text", "UI_GameOver_DoubleGold", (174, 38), font=26),
        ]),
    ])


def role_cell():
    badges = [node("Badge_%d" % i, [rect((104, 30)), image("Image/White", color=c, raycast=False)],
                   [text("Text", key, (100, 28), font=20)])
              for i, (c, key) in enumerate(BADGES)]
    return node("Role", [rect((112, 180)), {"type": "LayoutElement", "preferredWidth": 112, "preferredHeight": 180},
                         {"type": "WinningRoleItem"}], [
        node("Bg", [rect((112, 180)), image("Image/Panel_Dark", sliced=True, raycast=False)], [
            icon("Icon", "Item/item_1001", (88, 88), (0, 34)),
            number("Lv", (104, 36), (0, -30), font=28, rich=True),
            node("Score", [rect((104, 30), (0, -68))], badges),
        ]),
    ])


def ui_gameover():
    middle = node("Middle", [rect((620, 200), (0, 215)), image("Image/Panel_Dark", sliced=True, raycast=False)], [
        node("ViewPort", [rect((600, 190)), {"type": "RectMask2D"}], [
            node("Content", [rect((600, 190)), {"type": "HorizontalLayoutGroup", "spacing": 8,
                                                "childAlignment": "MiddleCenter",
                                                "childForceExpandWidth": False,
                                                "childForceExpandHeight": False}],
                 [role_cell()]),
        ]),
    ])
    return window("UIGameOver", [
        node("Success", [rect((600, 100), (0, 440))], [outlined(text("Title", "UI_GameOver_Win", (600, 100), font=72, color=ORANGE))]),
        node("Fail", [rect((600, 100), (0, 440))], [outlined(text("Title", "UI_GameOver_Fail", (600, 100), font=72, color=RED))]),
        text("Heroes", "UI_GameOver_Heroes", (600, 50), (0, 345), font=32, color=DARK),
        middle,
        # the one-click level-up's glow over the heroes
        node("upEffects", [rect((640, 220), (0, 215)), image("Image/White", color=[1, 0.92, 0.4, 0.35], raycast=False)]),
        reward_button("Btn_OK", "UI_GameOver_Claim", "Image/Btn_Green", -155),
        reward_button("Btn_AD", "UI_GameOver_Triple", "Image/Btn_Yellow", 155),
        node("OCUpLv", [rect((380, 100), (0, -300)), image("Image/Btn_Blue", sliced=True), {"type": "XPButton"}], [
            text("Text", "UI_GameOver_OneClick", (350, 80), font=36),
            icon("Guide", "Image/Arrow_Right", (70, 70), (-240, 0)),
        ]),
        button("ContinueBtn", "UI_GameOver_Continue", "Image/Btn_Green", (0, -445), (320, 100)),
    ], panel_size=(680, 1060))


def ui_getaward():
    return window("UIGetAward", [
        outlined(text("Title", "UI_Award_Title", (520, 80), (0, 190), font=52, color=ORANGE)),
        node("MainView", [rect((560, 380), (0, -40))], [
            node("AwardTip", [rect((300, 200), (0, 60)), image("Image/Panel_Dark", sliced=True, raycast=False)], [
                icon("Icon", "Item/item_3001", (120, 120), (0, 25)),
                outlined(number("AwardNum", (260, 60), (0, -65), font=44, color=GOLD)),
            ]),
            button("OKbtn", "UI_Award_Claim", "Image/Btn_Green", (0, -130), (300, 100)),
        ]),
    ], panel_size=(600, 560))


def ui_newbieguide():
    # The game is frozen under it; the clip loops until the button is pressed.
    fields = {"vPlayer": {"ref": "window/Video"}, "button": {"ref": "window/Button"},
              "tipsText": {"ref": "window/Tips"}, "videoImage": {"ref": "window/Video"}}
    return window("UINewbieGuide", [
        node("Video", [rect((600, 600), (0, 170)), image(color=DARK, raycast=False) | {"preserveAspect": True},
                       {"type": "VideoPlayer"}]),
        node("Tips", [rect((600, 170), (0, -250)),
                      {"type": "Text", "text": "", "fontSize": 34, "alignment": "MiddleCenter", "color": DARK,
                       "resizeTextForBestFit": True, "resizeTextMinSize": 18, "resizeTextMaxSize": 34,
                       "raycastTarget": False},
                      {"type": "LocalizationConfig", "Key": "Guide_Text_11", "Text": True}]),
        button("Button", "UI_Guide_OK", "Image/Btn_Green", (0, -410), (320, 100)),
    ], panel_size=(660, 1000), fields=fields, animated=False)


def fly_image():
    return {"name": "FlyImage", "components": [rect((64, 64)), image("Item/item_3001", raycast=False),
                                               {"type": "FlyImage"}]}


WINDOWS = {
    "UIGameOver": ui_gameover,
    "UIGetAward": ui_getaward,
    "UINewbieGuide": ui_newbieguide,
}

TEMPLATES = {"FlyImage": fly_image}
