"""The hub over the map and its settings window."""
from windows.kit import DARK, DIM, STRETCH, WHITE, button, image, node, rect, text, window

GOLD_TEXT = [1, 0.86, 0.35, 1]


def _anchored(size, pos, anchor):
    """A rectangle pinned to one point of the screen (anchor), offset by pos."""
    c = rect(size, pos, (anchor, anchor))
    return c


def _number(name, size, pos=(0, 0), font=34, color=WHITE, align="MiddleCenter"):
    """A text the code writes (money, levels, times): not a text of the table."""
    return node(name, [rect(size, pos),
                       {"type": "Text", "text": "", "fontSize": font, "alignment": align,
                        "color": color, "resizeTextForBestFit": True, "resizeTextMinSize": 14,
                        "resizeTextMaxSize": font, "raycastTarget": False}])


def _counter(name, icon, pos):
    return node(name, [rect((210, 64), pos), image("Image/Panel_Dark", sliced=True, raycast=False)], [
        node("Icon", [rect((60, 60), (-78, 0)), image(icon, raycast=False)]),
        _number("Text", (138, 52), (28, 0), font=32, color=GOLD_TEXT),
    ])


def _side_button(name, key, sprite, pos, tips=False, size=(176, 92)):
    """A round-cornered button at the side of the hub, with an optional red-dot hint."""
    comps = [rect(size, pos), image(sprite, sliced=True), {"type": "XPButton"}]
    children = [text("Text", key, (size[0] - 16, size[1] - 20), font=28)]
    if tips:
        comps[2]["_tips"] = {"ref": "./Tips"}
        children.append(node("Tips", [rect((30, 30), (size[0] / 2 - 8, size[1] / 2 - 8)),
                                      image("Image/RedDot", raycast=False)]))
    return node(name, comps, children)


def _time_box(pos):
    size = (176, 92)
    return node("TimeBox", [rect(size, pos), image("Image/Btn_Yellow", sliced=True), {"type": "XPButton"}], [
        node("BtnName", [rect((size[0] - 16, size[1] - 20))], [
            text("Text", "UI_Main_TimeBox", (size[0] - 16, size[1] - 20), font=26)]),
        _number("Text", (size[0] - 16, 44), (0, -14), font=30),
        node("timeboxeff", [rect((size[0], size[1]))], [
            node("Go", [rect((size[0], size[1]))], [
                # The running bonus: a coin over the countdown.
                node("Image2", [rect((44, 44), (0, 22)), image("Item/item_3001", raycast=False)]),
            ]),
        ]),
    ])


def _piggy_bank(pos):
    """The timed income: a ring filling every 10 s, a bar filling to the cap, a glow at the cap."""
    size = 180
    return node("ReceiveBtn", [rect((size, size), pos), image("Image/Panel_Dark", sliced=True),
                               {"type": "XPButton"}], [
        node("faguang", [rect((size + 36, size + 36)), image("Image/White", color=[1, 0.9, 0.3, 0.55],
                                                             raycast=False)]),
        node("yellow", [rect((size - 24, size - 24)),
                        {"type": "Image", "sprite": "Image/Bar_Fill", "imageType": "Filled",
                         "fillMethod": "Vertical", "fillOrigin": 0, "fillAmount": 0,
                         "color": [1, 0.8, 0.2, 0.85], "raycastTarget": False}]),
        node("bar", [rect((size - 40, size - 40), (0, 12)),
                     {"type": "Image", "sprite": "Image/White", "imageType": "Filled",
                      "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": True,
                      "fillAmount": 0, "color": [1, 1, 1, 0.35], "raycastTarget": False}], [
            # The ring's pointer turns with the fill.
            node("Pointer", [rect((10, 62)) | {"pivot": [0.5, 0]},
                             image("Image/White", color=[1, 1, 1, 0.9], raycast=False)]),
        ]),
        node("Icon", [rect((70, 70), (0, 18)), image("Item/item_3001", raycast=False)]),
        _number("money", (size - 20, 44), (0, -46), font=32, color=GOLD_TEXT),
        text("Text", "UI_Main_Receive", (size - 20, 36), (0, -size / 2 - 22), font=28),
    ])


def _level_strip(pos):
    """Five level markers from the map before the current one; the second is the current."""
    items = []
    for i in range(5):
        big = i == 1
        s = 96 if big else 78
        items.append(node("Item%d" % i, [rect((s, s), ((i - 2) * 118, 0)),
                                         image("Image/Btn_Blue" if big else "Image/Panel_Dark", sliced=True),
                                         {"type": "XPButton"}], [
            node("Mark1", [rect((40, 40), (0, s / 2 + 4)), image("Image/LevelD_1", raycast=False)]),
            node("Mark2", [rect((40, 40), (0, s / 2 + 4)), image("Image/LevelD_2", raycast=False)]),
            node("Mark3", [rect((40, 40), (0, s / 2 + 4)), image("Item/item_3001", raycast=False)]),
            _number("Text", (s - 12, s - 20), font=40 if big else 32),
        ]))
    line = node("Line", [rect((4 * 118, 8)), image("Image/White", color=[1, 1, 1, 0.5], raycast=False)])
    return node("Checkpoint", [_anchored((620, 130), pos, (0.5, 1))], [line] + items)


def _placeholder_card():
    """The role list's card until the roster brings its own: portrait, name, level."""
    return node("Card", [rect((150, 220)), image("Image/Panel", sliced=True),
                         {"type": "LayoutElement", "preferredWidth": 150, "preferredHeight": 220}], [
        node("RoleIcon", [rect((120, 120), (0, 34)), image("Role/Icon/role_1001", raycast=False)]),
        text("Name", "Role_Name_1001", (140, 40), (0, -48), font=26, color=DARK),
        _number("Level", (140, 36), (0, -84), font=26, color=DARK),
        node("Lock", [rect((150, 220)), image("Image/Panel_Dark", sliced=True, color=[1, 1, 1, 0.7],
                                              raycast=False)], [
            text("Text", "UI_RoleInfo_Locked", (130, 36), (0, -84), font=24)]),
    ])


def _role_card():
    try:
        from windows import roster  # noqa: F401  (the roster's card, once it exists)
        if hasattr(roster, "role_card"):
            return roster.role_card()
    except ImportError:
        pass
    return _placeholder_card()


def _role_list(pos):
    return node("RoleList", [_anchored((720, 250), pos, (0.5, 0)),
                             image("Image/White", color=[0, 0, 0, 0.25]),
                             {"type": "ScrollRect", "content": {"ref": "./Viewport/Content"},
                              "viewport": {"ref": "./Viewport"}, "horizontal": True, "vertical": False,
                              "movementType": "Clamped"}], [
        node("Viewport", [rect((700, 240)), {"type": "RectMask2D"}], [
            node("Content", [rect((0, 230), anchor=((0, 0.5), (0, 0.5))) | {"pivot": [0, 0.5]},
                             {"type": "HorizontalLayoutGroup", "spacing": 14,
                              "padding": {"left": 10, "right": 10, "top": 5, "bottom": 5},
                              "childAlignment": "MiddleLeft", "childControlWidth": False,
                              "childControlHeight": False, "childForceExpandWidth": False,
                              "childForceExpandHeight": False},
                             {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}],
                 [_role_card()]),
        ]),
    ])


def ui_main():
    go = node("Go", [_anchored((340, 124), (0, 100), (0.5, 0)), image("Image/Btn_Green", sliced=True),
                     {"type": "XPButton"}], [
        text("Text", "UI_Main_Go", (300, 96), font=56),
        # Shown until the first map is won: a pointer at the button.
        node("Guide", [rect((90, 90), (-230, 0)), image("Image/Arrow_Right", raycast=False)]),
    ])
    top = node("TopInfo", [_anchored((720, 110), (0, -70), (0.5, 1))], [
        _counter("Gold", "Item/item_3001", (-235, 0)),
        _counter("Gem", "Item/item_3002", (-10, 0)),
        button("Settings", "UI_Main_Settings", "Image/Btn_Blue", (245, 0), (190, 70)),
    ])
    left, right = (0, 0.5), (1, 0.5)
    side = [
        _side_button("ShopBtn", "UI_Main_Shop", "Image/Btn_Yellow", (104, 330)),
        _side_button("SignBtn", "UI_Main_SignIn", "Image/Btn_Blue", (104, 220), tips=True),
        _side_button("LevelBtn", "UI_Main_Levels", "Image/Btn_Blue", (104, 110)),
        _side_button("ModeBtn", "UI_Main_Modes", "Image/Btn_Red", (104, 0)),
        _side_button("SupplyBtn", "UI_Main_Supply", "Image/Btn_Green", (-104, 330), tips=True),
        _time_box((-104, 220)),
    ]
    for n in side[:4]:
        n["components"][0] = _anchored(n["components"][0]["sizeDelta"], n["components"][0]["anchoredPosition"], left)
    for n in side[4:]:
        n["components"][0] = _anchored(n["components"][0]["sizeDelta"], n["components"][0]["anchoredPosition"], right)
    bank = _piggy_bank((-110, 20))
    bank["components"][0] = _anchored((180, 180), (-110, 20), right)
    # The hub lies over the live map: no backdrop, and the map shows through its empty parts.
    return node("UIMain", [rect((0, 0), anchor=STRETCH), {"type": "UIMain"}],
                [top, _level_strip((0, -215))] + side + [bank, _role_list((0, 340)), go])


LANGUAGES = ["CN", "TW", "EN", "JP", "DE", "RU", "FR", "KO", "SV", "PT", "ES", "TH"]


def _toggle(name, pos):
    """An on/off switch: a box with a check mark."""
    return node(name, [rect((96, 96), pos), image("Image/Toggle_Bg", sliced=True),
                       {"type": "XPToggle", "checkMark": {"ref": "./Check"}}], [
        node("Check", [rect((80, 80)), image("Image/Check", raycast=False)]),
    ])


def _setting_row(label_key, toggle_name, y):
    return [text(toggle_name + "Label", label_key, (320, 70), (-90, y), font=38, color=DARK),
            _toggle(toggle_name, (190, y))]


def ui_settings():
    panel = [
        text("Title", "UI_Set_Title", (520, 80), (0, 240), font=48, color=DARK),
        *_setting_row("UI_Set_Music", "Music", 110),
        *_setting_row("UI_Set_Sound", "Sound", -10),
        button("Language", "UI_Set_Language", "Image/Btn_Blue", (0, -140), (360, 100)),
        button("Close", "UI_Set_Close", "Image/Btn_Red", (0, -250), (260, 90)),
    ]
    # The language panel: one button per code, named with it, each showing the language in its
    # own words.
    buttons = [button(code, "Language_" + code, "Image/Btn_Blue", (0, 0), (250, 84)) for code in LANGUAGES]
    for b in buttons:
        b["components"].append({"type": "LayoutElement", "preferredWidth": 250, "preferredHeight": 84})
    languages = node("language_window", [rect((600, 900)), image("Image/Panel", sliced=True),
                                         {"type": "UIAnimation"}], [
        text("Title", "UI_Set_Language", (520, 80), (0, 390), font=46, color=DARK),
        node("Middle", [rect((540, 640), (0, 20))], [
            node("Viewport", [rect((540, 640)), {"type": "RectMask2D"}], [
                node("Content", [rect((540, 640)),
                                 {"type": "GridLayoutGroup", "cellSize": [250, 84], "spacing": [20, 22],
                                  "constraint": "FixedColumnCount", "constraintCount": 2,
                                  "childAlignment": "UpperCenter"}], buttons),
            ]),
        ]),
        button("Close", "UI_Set_Close", "Image/Btn_Red", (0, -380), (260, 90)),
    ])
    languages["active"] = False
    root = window("UISettings", panel, panel_size=(600, 620), extra=[languages])
    return root


WINDOWS = {
    "UIMain": ui_main,
    "UISettings": ui_settings,
}
