"""The hub's reward windows: shop and exchange, sign-in and piggy bank, supply station, time box,
score reward; and the desktop's house advertisement and the advertising consent question."""
from windows.kit import DARK, DIM, STRETCH, WHITE, button, image, node, rect, text, window

GOLD = [1, 0.85, 0.3, 1]
GREEN = [0.55, 1, 0.55, 1]
SHADE = [0, 0, 0, 0.55]
ORANGE = [0.85, 0.42, 0.08, 1]
DEEP_GREEN = [0.1, 0.5, 0.1, 1]


def plain(name, value, size, pos=(0, 0), font=34, color=WHITE, align="MiddleCenter"):
    """A text the code writes (numbers, amounts): no language key."""
    return node(name, [rect(size, pos),
                       {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color,
                        "resizeTextForBestFit": True, "resizeTextMinSize": 14, "resizeTextMaxSize": font,
                        "raycastTarget": False}])


def icon(name, sprite, size, pos=(0, 0)):
    return node(name, [rect(size, pos), image(sprite, raycast=False)])


def hidden(n):
    n["active"] = False
    return n


def mark(name, key, size, color=SHADE):
    """A shade over an entry with a word on it (obtained, claimed)."""
    return hidden(node(name, [rect(size), image(color=color, raycast=False)],
                       [text("Text", key, (size[0] - 20, 60), font=34, color=GOLD)]))


def top(n):
    """Anchors a node at the top centre of its parent."""
    n["components"][0]["anchorMin"] = [0.5, 1]
    n["components"][0]["anchorMax"] = [0.5, 1]
    return n


def close_x(name, pos):
    return node(name, [rect((76, 76), pos), image("Image/Btn_Red", sliced=True), {"type": "XPButton"}],
                [plain("X", "X", (60, 60), font=40)])


# --- shop ---------------------------------------------------------------------------------------

GIFT_H = 210
GIFT_COUNT = 4
GEM_COUNT = 2


# The designed pictures of each pack's rewards (the first one is replaced by its item's icon
# at run time, except on a role pack): the shipped shop records 1-4.
PACK_PICTURES = [
    ["Item/item_4001", "Item/item_4002", "Item/item_3001"],
    ["Item/item_3002", "Item/item_3001", "Item/item_3001"],
    ["Item/item_3002", "Role/Icon/role_1006", "Item/item_3001"],
    ["Item/item_4001", "Item/item_4002", "Item/item_3001"],
]


def gift_entry(i):
    w, h = 600, GIFT_H - 16
    rewards = [node("RewardItem%d" % n, [rect((110, 110), (-130 + n * 120, 0))], [
        icon("RewardIcon%d" % n, PACK_PICTURES[i][n], (84, 84), (0, 10)),
        plain("RewardNum%d" % n, "x0", (120, 36), (0, -46), font=28),
    ]) for n in range(3)]
    return node("Item%d" % i, [rect((w, h), (0, -(i * GIFT_H) - GIFT_H // 2)),
                               image("Image/Panel_Dark", sliced=True), {"type": "XPButton", "scaleShrink": 0.95}], [
        text("Name", "Shop_Name_%d" % (i + 1), (360, 48), (-105, 64), font=34, color=GOLD),
        node("ItemAward", [rect((400, 120), (-100, -24))], rewards),
        node("BuyBtn", [rect((170, 90), (200, -6)), image("Image/Btn_Green", sliced=True, raycast=False)], [
            text("Text", "Shop_Price_Video", (150, 70), font=28)]),
        mark("IsGet", "UI_Shop_5", (w, h)),
    ])


def gem_entry(i):
    w, h = 285, 300
    return node("Item%d" % i, [rect((w, h), (-150 + i * 300, -240)),
                               image("Image/Panel_Dark", sliced=True), {"type": "XPButton", "scaleShrink": 0.95}], [
        text("Name", "Shop_Name_%d" % (11 + i), (260, 44), (0, 115), font=30, color=GOLD),
        icon("Icon", "Item/item_%d" % (3002 if i == 0 else 3001), (110, 110), (0, 30)),
        plain("Num", "x0", (200, 40), (0, -45), font=32),
        node("BuyBtn", [rect((220, 80), (0, -105)), image("Image/Btn_Green" if i == 0 else "Image/Btn_Yellow",
                                                          sliced=True, raycast=False)], [
            text("Text", "Shop_Price_Video" if i == 0 else "Shop_Price_Exchange", (200, 64), font=28)]),
        mark("IsGet", "UI_Shop_5", (w, h)),
    ])


def ui_shop():
    gift_h = 80 + GIFT_COUNT * GIFT_H
    gem_h = 420
    across_top = ((0, 1), (1, 1))
    content = node("Content", [dict(rect((0, gift_h + gem_h), anchor=across_top), pivot=[0.5, 1])], [
        node("ShopType1", [dict(rect((0, gift_h), anchor=across_top), pivot=[0.5, 1])], [
            top(text("Title", "UI_Shop_2", (400, 60), (-80, -40), font=40, color=ORANGE)),
            node("Content", [dict(rect((0, 0), (0, -80), anchor=STRETCH), pivot=[0.5, 1])],
                 [dict(gift_entry(i)) for i in range(GIFT_COUNT)]),
            top(close_x("CloseBtn", (262, -40))),
        ]),
        node("ShopType2", [dict(rect((0, gem_h), (0, -gift_h), anchor=across_top), pivot=[0.5, 1])], [
            top(text("Title", "UI_Shop_3", (400, 60), (0, -40), font=40, color=ORANGE)),
            node("Content", [rect((600, 0), anchor=((0.5, 0), (0.5, 1)))],
                 [gem_entry(i) for i in range(GEM_COUNT)]),
        ]),
    ])
    for child in content["children"][0]["children"][1]["children"]:
        child["components"][0]["anchorMin"] = [0.5, 1]
        child["components"][0]["anchorMax"] = [0.5, 1]
    for child in content["children"][1]["children"][1]["children"]:
        child["components"][0]["anchorMin"] = [0.5, 1]
        child["components"][0]["anchorMax"] = [0.5, 1]
    scroll = node("Scroll View", [
        rect((640, 1000), (0, -40)), image(color=[0, 0, 0, 0.01]),
        {"type": "ScrollRect", "content": {"ref": "window/Scroll View/ViewPort/Content"},
         "viewport": {"ref": "window/Scroll View/ViewPort"}, "horizontal": False, "vertical": True,
         "movementType": "Clamped"},
    ], [node("ViewPort", [rect((0, 0), anchor=STRETCH), {"type": "RectMask2D"}], [content])])
    return window("UIShop", [
        text("Title", "UI_Shop_1", (400, 70), (0, 520), font=50, color=DARK),
        scroll,
        hidden(node("BuyTips", [rect((460, 100), (0, 0)), image("Image/Panel_Dark", sliced=True, raycast=False)], [
            text("Text", "UI_Shop_11", (420, 70), font=36, color=GREEN)])),
    ], panel_size=(680, 1140))


def ui_exchange():
    step = lambda name, label, pos, sprite="Image/Btn_Blue": node(  # noqa: E731
        name, [rect((96, 86), pos), image(sprite, sliced=True), {"type": "XPButton"}],
        [plain("Text", label, (80, 70), font=36)])
    w = window("UIExchange", [
        text("Title", "UI_Exchange_Title", (520, 70), (0, 260), font=48, color=DARK),
        text("Des", "UI_Exchange_Des", (520, 50), (0, 195), font=30, color=DARK),
        node("MainView", [rect((560, 360), (0, 10))], [
            node("ExchangeView", [rect((520, 110), (0, 110)), image("Image/Panel_Dark", sliced=True, raycast=False)], [
                text("Label", "UI_Exchange_Gold", (180, 50), (-160, 0), font=30),
                icon("Icon", "Item/item_3001", (70, 70), (10, 0)),
                plain("ExchangeNum", "0", (200, 60), (150, 0), font=40, color=GOLD),
            ]),
            node("ConsumeView", [rect((520, 150), (0, -40))], [
                text("Label", "UI_Exchange_Gem", (180, 50), (-160, 40), font=30, color=DARK),
                icon("Icon", "Item/item_3002", (60, 60), (-40, 40)),
                plain("ConsumeNum", "0", (140, 60), (60, 40), font=40, color=DEEP_GREEN),
                step("ReduceBtn", "-", (-110, -40)),
                step("IncreaseBtn", "+", (0, -40)),
                step("MoreAddBtn", "+10", (110, -40), "Image/Btn_Yellow"),
            ]),
            button("BuyButton", "UI_Exchange_Buy", "Image/Btn_Green", (0, -250), (320, 100)),
        ]),
    ], panel_size=(600, 680))
    # a tap on the panel beside its buttons closes
    w["children"][0]["components"].append({"type": "XPButton", "scaleShrink": 0})
    return w


# --- sign-in and piggy bank --------------------------------------------------------------------

def day_entry(i):
    big = i == 6
    size = (290, 200) if big else (140, 200)
    pos = (-225 + i * 150, 230) if i < 4 else ((-225 + (i - 4) * 150, 20) if not big else (150, 20))
    dx, iz, nw = (70, 80, 130) if big else (35, 58, 72)
    return node("Day%d" % (i + 1), [rect(size, pos), image("Image/Panel_Dark", sliced=True)], [
        # today's day glows: a green frame behind the day's own picture
        hidden(node("IsCanGet", [rect((size[0] + 16, size[1] + 16)),
                                 image("Image/Panel", sliced=True, color=[0.3, 0.95, 0.3, 1], raycast=False)],
                    [node("Back", [rect(size), image("Image/Panel_Dark", sliced=True, raycast=False)])])),
        text("Day", "UI_Sign_Day_%d" % (i + 1), (size[0] - 10, 36), (0, 76), font=26, color=GOLD),
        icon("Icon", "Item/item_3001", (iz, iz), (-dx, 10)),
        plain("AwardNum", "0", (nw, 34), (-dx, -50), font=24),
        icon("Icon1", "Item/item_3002", (iz, iz), (dx, 10)),
        plain("AwardNum1", "0", (nw, 34), (dx, -50), font=24),
        hidden(node("Image", [rect(size), image(color=SHADE, raycast=False)])),
        hidden(node("IsGet", [rect((100, 100), (0, 0)), image("Image/Check", raycast=False)])),
    ])


def ui_landing_award():
    return window("UILandingAward", [
        text("Title", "UI_Sign_Title", (480, 64), (0, 308), font=46, color=DARK),
        node("Content", [rect((620, 700), (0, -70))], [day_entry(i) for i in range(7)] + [
            close_x("CloseBtn", (282, 375)),
            button("SignInBtn", "UI_Sign_Claim", "Image/Btn_Blue", (-150, -200), (260, 96)),
            button("WarchBtn", "UI_Sign_Double", "Image/Btn_Green", (150, -200), (260, 96)),
        ]),
    ], panel_size=(660, 720))


def ui_daily_income():
    def collect(name, key, sprite, pos):
        return node(name, [rect((250, 190), pos), image(sprite, sliced=True), {"type": "XPButton"}], [
            text("Text", key, (230, 56), (0, 55), font=32),
            node("Icon", [rect((60, 60), (-70, -30)), image("Item/item_3001", raycast=False)], [
                plain("money", "0", (150, 56), (110, 0), font=36, color=GOLD, align="MiddleLeft")]),
        ])
    w = window("UIDailyIncome", [
        text("Title", "UI_Income_Title", (520, 70), (0, 240), font=48, color=DARK),
        text("Des", "UI_Income_Des", (520, 100), (0, 140), font=30, color=DARK),
        node("Content", [rect((560, 320), (0, -110))], [
            node("Floor", [rect((560, 240))], [
                collect("GetNormal", "UI_Income_Normal", "Image/Btn_Blue", (-140, 0)),
                collect("GetTriple", "UI_Income_Triple", "Image/Btn_Green", (140, 0)),
            ]),
        ]),
    ], panel_size=(600, 600))
    # a tap beside the panel closes: the root is a button
    w["components"].append({"type": "XPButton", "scaleShrink": 0})
    return w


# --- video rewards -----------------------------------------------------------------------------

SUPPLY_STEPS = 5
BAR_W = 560


def ui_ad_activity():
    steps = []
    for k in range(1, SUPPLY_STEPS + 1):
        x = -BAR_W / 2 + BAR_W * 0.145 * k
        steps.append(node("Step%d" % k, [rect((70, 70), (x, 0)), image("Image/Toggle_Bg"),
                                         {"type": "XPToggle", "checkMark": {"ref": "./Check"}}], [
            node("Check", [rect((56, 56)), image("Image/Check", raycast=False)]),
            icon("Gem", "Item/item_3002", (34, 34), (0, 56)),
            plain("Num", "0", (80, 32), (0, 90), font=26, color=DEEP_GREEN),
        ]))
    return window("UIAdActivity", [
        text("Title", "UI_Supply_Title", (520, 70), (0, 260), font=48, color=DARK),
        text("Des", "UI_Supply_Des", (540, 90), (0, 170), font=28, color=DARK),
        node("MainView", [rect((640, 500), (0, -60))], [
            node("Schedule", [rect((BAR_W, 200), (0, 20))], [
                node("Bg", [rect((BAR_W, 30), (0, -20)), image("Image/Bar_Bg", sliced=True, raycast=False)], [
                    node("Bar", [rect((BAR_W, 30)), dict(image("Image/Bar_Fill", raycast=False), imageType="Filled",
                                                         fillMethod="Horizontal", fillOrigin=0, fillAmount=0)]),
                    node("Diamond", [rect((84, 84), (BAR_W / 2 - 16, 0)), image("Item/item_3002", raycast=False)], [
                        plain("Num", "0", (100, 34), (0, 66), font=28, color=DEEP_GREEN)]),
                ]),
                node("ReviceNum", [rect((BAR_W, 70), (0, -20))], steps),
            ]),
            button("Video", "UI_Supply_Watch", "Image/Btn_Green", (0, -150), (320, 100)),
            close_x("CloseButton", (282, 314)),
        ]),
    ], panel_size=(660, 640))


def ui_time_box():
    w = window("UITimeBox", [
        text("Title", "UI_TimeBox_Title", (520, 70), (0, 220), font=48, color=DARK),
        node("Bg", [rect((560, 380), (0, -30))], [
            icon("Icon", "Item/item_3001", (140, 140), (0, 110)),
            plain("Rate", "×2", (120, 60), (110, 70), font=48, color=ORANGE),
            text("Des", "UI_TimeBox_Des", (520, 100), (0, -10), font=30, color=DARK),
            button("Receive", "UI_TimeBox_Watch", "Image/Btn_Green", (0, -130), (320, 100)),
        ]),
    ], panel_size=(600, 560))
    # a tap on the panel closes
    w["children"][0]["components"].append({"type": "XPButton", "scaleShrink": 0})
    return w


def ui_reach_activity():
    return window("UIReachActivity", [
        text("Title", "UI_Reach_Title", (520, 70), (0, 230), font=48, color=DARK),
        node("View", [rect((600, 260), (0, 40))], [
            node("Tip1", [rect((560, 80), (0, 60))], [
                text("Label", "UI_Reach_Target", (300, 60), (-110, 0), font=32, color=DARK),
                plain("Num", "0", (220, 60), (160, 0), font=40, color=ORANGE)]),
            node("Tip2", [rect((560, 80), (0, -40))], [
                text("Label", "UI_Reach_Reward", (300, 60), (-110, 0), font=32, color=DARK),
                icon("Icon", "Item/item_3002", (60, 60), (80, 0)),
                plain("Num", "0", (160, 60), (190, 0), font=40, color=DEEP_GREEN)]),
        ]),
        button("Btn_Yes", "UI_Reach_OK", "Image/Btn_Blue", (-140, -200), (240, 96)),
        button("Btn_AD", "UI_Reach_Triple", "Image/Btn_Green", (225, -200), (240, 96)),
    ], panel_size=(700, 580))


# --- desktop advertising -----------------------------------------------------------------------

def ui_house_ad():
    """A full-screen advertisement the game draws itself: a hero of its own on one of its maps."""
    screen = node("UIHouseAd", [rect((0, 0), anchor=STRETCH), image(color=[0.05, 0.05, 0.1, 1]),
                                {"type": "UIHouseAd", "NoStack": True, "IsTop": True}], [
        node("window", [rect((0, 0), anchor=STRETCH)], [
            node("Scene", [rect((700, 900), (0, 40)), image("Image/Panel", sliced=True, raycast=False,
                                                            color=[0.45, 0.75, 0.45, 1])], [
                text("MapName", "Map_Name_4001", (640, 80), (0, 370), font=52, color=WHITE),
                icon("Hero", "Role/Icon/role_1001", (440, 440), (0, 70)),
                text("HeroName", "Role_Name_1001", (640, 70), (0, -220), font=50, color=GOLD),
                text("Slogan", "UI_Ad_Slogan", (640, 110), (0, -330), font=36),
            ]),
            text("Label", "UI_Ad_Label", (240, 44), (-220, 580), font=28),
            node("Countdown", [rect((300, 60), (110, 580)), image("Image/Panel_Dark", sliced=True, raycast=False)], [
                text("Text", "UI_Ad_Reward_In", (280, 50), font=28)]),
            node("Skip", [rect((76, 76), (316, 580)), image("Image/Btn_Grey", sliced=True), {"type": "XPButton"}],
                 [plain("X", "X", (56, 56), font=36)]),
            hidden(button("CloseBtn", "UI_Ad_Close", "Image/Btn_Green", (0, -510), (360, 110))),
            hidden(node("Loading", [rect((720, 1280)), image(color=[0.05, 0.05, 0.1, 1])], [
                text("Text", "UI_Ad_Loading", (600, 80), font=40)])),
        ]),
    ])
    return screen


def ui_ad_consent():
    def question(name, key, y):
        return node(name, [rect((560, 150), (0, y))], [
            text("Text", key, (420, 140), (-60, 0), font=28, color=DARK),
            node("Toggle", [rect((84, 84), (230, 0)), image("Image/Toggle_Bg"),
                            {"type": "XPToggle", "checkMark": {"ref": "./Check"}}], [
                node("Check", [rect((70, 70)), image("Image/Check", raycast=False)])]),
        ])
    w = window("UIAdConsent", [
        text("Title", "UI_Consent_Title", (540, 70), (0, 300), font=44, color=DARK),
        text("Des", "UI_Consent_Des", (540, 110), (0, 210), font=26, color=DARK),
        question("Policy", "UI_Consent_Policy", 70),
        question("Notice", "UI_Consent_Notice", -90),
        button("OK", "UI_Consent_OK", "Image/Btn_Green", (0, -270), (320, 100)),
    ], panel_size=(620, 720), fields={"NoStack": True, "IsTop": True})
    return w


WINDOWS = {
    "UIShop": ui_shop,
    "UIExchange": ui_exchange,
    "UILandingAward": ui_landing_award,
    "UIDailyIncome": ui_daily_income,
    "UIAdActivity": ui_ad_activity,
    "UITimeBox": ui_time_box,
    "UIReachActivity": ui_reach_activity,
    "UIHouseAd": ui_house_ad,
    "UIAdConsent": ui_ad_consent,
}
