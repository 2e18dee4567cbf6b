"""The hero windows: the roster entry, the detail window, awakening, trial and unlock.

The hero's model is drawn by the display stage into a picture; a RawImage shows it ("RawImage"
in each window, filled at run time).
"""
from windows.kit import DARK, WHITE, button, image, node, rect, text, window

GOLD = [1, 0.86, 0.3, 1]
GREEN = [0.55, 1, 0.45, 1]
SHADE = [0, 0, 0, 0.45]


def inactive(n):
    n["active"] = False
    return n


def plain(name, size, pos=(0, 0), font=32, color=WHITE, align="MiddleCenter"):
    """A text the code fills with numbers ("Lv12", a price): not a key of the language table."""
    return node(name, [
        rect(size, pos),
        {"type": "Text", "text": "", "fontSize": font, "alignment": align, "color": color,
         "resizeTextForBestFit": True, "resizeTextMinSize": 14, "resizeTextMaxSize": font,
         "raycastTarget": False},
    ])


def keyed(name, key, size, pos=(0, 0), font=32, color=WHITE, align="MiddleCenter", smallest=None):
    n = text(name, key, size, pos, font=font, color=color)
    n["components"][1]["alignment"] = align
    if smallest:
        # The card's small boxes hold the longest languages only a size or two below the rest.
        n["components"][1]["resizeTextMinSize"] = smallest
    return n


def on_button(n):
    """A white label on a green button, outlined so it reads over the button's shine."""
    n["components"].append({"type": "Outline", "effectColor": [0.05, 0.3, 0.05, 0.8],
                            "effectDistance": [1.5, -1.5]})
    return n


def picture(name, size, pos=(0, 0), children=None):
    """The display stage's picture; it takes the drags that turn the model."""
    return node(name, [rect(size, pos), {"type": "RawImage"}], children)


def sprite(name, path, size, pos=(0, 0), color=None, raycast=False):
    return node(name, [rect(size, pos), image(path, color=color, raycast=raycast)])


def stars(name, size, gap, pos=(0, 0), centred=True):
    """Three stars in a row; the code shows as many as the stage has (a centred row keeps the
    shown ones in the middle)."""
    components = [rect((gap * 3, size), pos)]
    if centred:
        components.append({"type": "HorizontalLayoutGroup", "spacing": gap - size,
                           "childAlignment": "MiddleCenter", "childControlWidth": False,
                           "childControlHeight": False, "childForceExpandWidth": False,
                           "childForceExpandHeight": False})
    return node(name, components,
                [sprite("Star%d" % i, "Image/Star", (size, size), ((i - 1) * gap, 0)) for i in range(3)])


def pop(name, size, pos=(0, 0)):
    """A burst of light the code plays (hidden until then)."""
    return inactive(sprite(name, "Image/Star", size, pos, color=[1, 0.95, 0.6, 0.85]))


def close_button(name, pos):
    return node(name, [rect((84, 84), pos), image("Image/Close"), {"type": "XPButton"}])


def role_card(name="UICharacter"):
    """One hero of the hub's role list (a strip of cards): portrait, stars, name, level, power,
    the level-up with its price, and, while locked, why."""
    return node(name, [rect((160, 224)), image("Image/Panel", sliced=True),
                       {"type": "XPButton", "scaleShrink": 0.96},
                       {"type": "LayoutElement", "preferredWidth": 160, "preferredHeight": 224},
                       {"type": "UICharacter"}], [
        scaled(sprite("RoleIcon", "Role/Icon/role_1001", (120, 120), (0, 38)), 0.7),
        scaled(node("Mask", [rect((120, 120), (0, 38)), image("Image/White", color=SHADE,
                                                              raycast=False)]), 0.7),
        node("Unlock", [rect((160, 224))], [
            node("Bg", [rect((160, 224))], [
                node("AwLevel", [rect((90, 24), (0, 98))], [stars("FullStar", 22, 26)]),
                keyed("Name", "Role_Name_1001", (150, 30), (0, -23), font=22, color=DARK),
                plain("Level", (70, 26), (-38, -47), font=20, color=DARK),
                plain("CurPow", (80, 26), (36, -47), font=20, color=[0.75, 0.25, 0.1, 1]),
            ]),
            node("UpLBtn", [rect((144, 48), (0, -86)), image("Image/Btn_Green", sliced=True),
                            {"type": "XPButton"}], [
                node("CanUp", [rect((144, 48))], [
                    sprite("Coin", "Item/item_3001", (26, 26), (-36, 0)),
                    plain("Text", (84, 32), (16, 0), font=22, color=WHITE),
                ]),
                on_button(keyed("MaxLv", "UI_RoleInfo_MaxLevel", (136, 40), font=20)),
            ]),
            inactive(sprite("uplvtip", "Image/RedDot", (24, 24), (66, -66))),
        ]),
        node("Lock", [rect((160, 224))], [
            node("Bg", [rect((160, 224))], [
                keyed("Name", "Role_Name_1001", (150, 30), (0, -23), font=22, color=DARK),
            ]),
            node("Down", [rect((160, 224))], [
                keyed("Level", "UI_RoleInfo_Inactivated", (148, 58), (0, -72), font=18,
                      color=[0.55, 0.2, 0.1, 1], smallest=12),
            ]),
            sprite("LockMark", "Image/Lock", (52, 52), (0, 38)),
        ]),
        node("AdUpView", [rect((144, 36), (0, 14))], [
            node("AdUpBtn", [rect((144, 36)), image("Image/Btn_Yellow", sliced=True),
                             {"type": "XPButton"}],
                 [keyed("Text", "UI_RoleInfo_AdUpgrade", (134, 30), font=18, color=DARK, smallest=12)]),
        ]),
        pop("promote", (150, 150), (0, 38)),
        inactive(sprite("awaketip", "Image/Arrow_Up", (34, 34), (58, 74))),
    ])


def scaled(n, factor):
    n["transform"] = {"scale": [factor, factor, 1]}
    return n


def ui_character():
    """The roster card alone, for the checks and tests (the hub's list holds the same card)."""
    return role_card()


def ui_role():
    return window("UIRole", [
        node("Title", [rect((620, 80), (0, 490))], [
            keyed("Name", "Role_Name_1001", (340, 70), (20, 0), font=46, color=DARK),
            node("LevelBox", [rect((190, 64), (-205, 0)), image("Image/Panel_Dark", sliced=True,
                                                               raycast=False)], [
                keyed("Label", "UI_RoleInfo_Level", (100, 40), (-38, 0), font=22),
            ]),
            plain("Level", (80, 50), (-155, 0), font=32, color=GOLD),
        ]),
        close_button("Close", (300, 520)),
        node("Info", [rect((620, 760), (0, 60))], [
            picture("RawImage", (520, 520), (0, 110), [
                inactive(node("Lock", [rect((520, 520)), image("Image/White", color=SHADE,
                                                               raycast=False)],
                              [sprite("Mark", "Image/Lock", (130, 130), (0, 40))])),
            ]),
            node("AwRoleName", [rect((420, 56), (0, 340)), image("Image/Panel_Dark", sliced=True,
                                                                raycast=False)], [
                keyed("Text", "Role_Name_1101", (400, 46), font=30, color=GOLD),
            ]),
            inactive(node("NoOpenTip", [rect((460, 60), (0, 70)), image("Image/Panel_Dark",
                                                                         sliced=True,
                                                                         raycast=False)], [
                keyed("Text", "UI_RoleInfo_AwakeLevel", (440, 50), font=26),
            ])),
            node("StarClass", [rect((220, 64), (0, -110))], [stars("FullStar", 56, 66)]),
            keyed("Des", "Role_Des_1001", (580, 84), (0, -200), font=26, color=DARK),
            node("Combat", [rect((580, 54), (0, -280)), image("Image/Panel_Dark", sliced=True,
                                                             raycast=False)], [
                keyed("Label", "UI_RoleInfo_Power", (260, 44), (-140, 0), font=28),
                plain("num", (260, 44), (120, 0), font=32, color=GOLD),
            ]),
        ]),
        node("NextInfo", [rect((580, 54), (0, -285))], [
            node("UpL", [rect((580, 54))], [
                keyed("Text", "UI_RoleInfo_UpLevel", (420, 50), (-70, 0), font=26, color=DARK,
                      align="MiddleLeft"),
                plain("Num", (140, 50), (215, 0), font=32, color=[0.2, 0.6, 0.1, 1]),
            ]),
        ]),
        node("BtnView", [rect((620, 140), (0, -420))], [
            node("CtrView", [rect((620, 100), (0, 590))], [
                node("Left", [rect((72, 72), (-292, 0)), image("Image/Arrow_Left"),
                              {"type": "XPButton"}]),
                node("Right", [rect((72, 72), (292, 0)), image("Image/Arrow_Right"),
                               {"type": "XPButton"}]),
            ]),
            node("UpButton", [rect((380, 120)), image("Image/Btn_Green", sliced=True),
                              {"type": "XPButton"}], [
                on_button(keyed("Text", "UI_RoleInfo_Upgrade", (340, 44), (0, 24), font=34)),
                sprite("Coin", "Item/item_3001", (40, 40), (-60, -24)),
                plain("Num", (160, 44), (30, -24), font=32),
                pop("jinbi", (200, 200)),
            ]),
            inactive(keyed("MaxLevel", "UI_RoleInfo_MaxLevel", (380, 100), font=40, color=DARK)),
        ]),
        pop("upEffects", (420, 420), (0, 170)),
    ], panel_size=(660, 1120), animated=False)


def ui_awake_role():
    tree = window("UIAwakeRole", [
        node("Content", [rect((620, 920))], [
            keyed("Head", "UI_Awake_Title", (520, 70), (0, 400), font=50, color=DARK),
            node("Title", [rect((560, 70), (0, 320))], [
                keyed("Name", "Role_Name_1101", (400, 60), (-40, 0), font=38, color=DARK),
                sprite("StarIcon", "Image/Star", (48, 48), (190, 0)),
                plain("CurStar", (60, 50), (240, 0), font=36, color=[0.75, 0.25, 0.1, 1]),
            ]),
            picture("RawImage", (480, 480), (0, 40)),
            pop("awakeeff", (520, 520), (0, 40)),
            node("ShowStar", [rect((260, 80), (0, -260))], [
                stars("FullStar", 70, 84, centred=False),
                pop("stareff", (150, 150)),
            ]),
            inactive(keyed("Tap", "UI_Awake_Tap", (520, 50), (0, -370), font=28, color=DARK)),
        ]),
    ], panel_size=(620, 920))
    # A tap anywhere on the panel closes it once the reveal is over; the panel's own scale
    # belongs to its animation, so the button does not shrink it.
    tree["children"][0]["components"].append({"type": "XPButton", "scaleShrink": 0})
    return tree


def ui_try_role():
    return window("UITryRole", [
        node("Content", [rect((620, 1000))], [
            keyed("Title", "UI_TryRole_Title", (460, 70), (0, 430), font=46, color=DARK),
            close_button("Close", (280, 460)),
            node("Wall", [rect((620, 900), (0, -20))], [
                node("Level", [rect((560, 120), (0, 330))], [
                    node("Picture", [rect((560, 120))], [
                        keyed("Name", "Role_Name_1003", (360, 56), (-90, 0), font=38, color=DARK),
                        node("PowBox", [rect((180, 80), (180, 0)), image("Image/Panel_Dark",
                                                                        sliced=True,
                                                                        raycast=False)], [
                            keyed("Label", "UI_RoleInfo_Power", (160, 28), (0, 18), font=20),
                        ]),
                        plain("ComBatNum", (160, 40), (180, -14), font=30, color=GOLD),
                    ]),
                ]),
                picture("RawImage", (460, 460), (0, 50)),
                node("Info", [rect((460, 60), (0, -215))], [
                    plain("Lvl", (140, 50), (-150, 0), font=34, color=DARK),
                    node("AwLevel", [rect((200, 56), (90, 0))], [stars("FullStar", 48, 56)]),
                ]),
                keyed("Des", "UI_TryRole_Des", (560, 100), (0, -300), font=26, color=DARK),
                node("tryBtn", [rect((360, 110), (0, -410)), image("Image/Btn_Green", sliced=True),
                                {"type": "XPButton"}], [
                    on_button(keyed("Text", "UI_TryRole_Btn", (320, 80), font=36)),
                ]),
            ]),
        ]),
    ], panel_size=(620, 1000))


def ui_unlock_role():
    return window("UIUnlockRole", [
        keyed("Title", "UI_Unlock_Title", (500, 70), (0, 370), font=50, color=DARK),
        picture("RawImage", (440, 440), (0, 80)),
        node("TipView", [rect((540, 90), (0, -220))], [
            keyed("UnlockTip", "UI_GameOver_UnlockRole", (540, 90), font=34, color=DARK),
        ]),
        button("CloseBtn", "UI_Unlock_Btn", "Image/Btn_Green", (0, -340), (320, 100)),
    ], panel_size=(600, 860))


WINDOWS = {
    "UICharacter": ui_character,
    "UIRole": ui_role,
    "UIAwakeRole": ui_awake_role,
    "UITryRole": ui_try_role,
    "UIUnlockRole": ui_unlock_role,
}
