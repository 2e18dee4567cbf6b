"""The battle's small dialogs: pause, quit question, resurrection offer."""
from windows.kit import DARK, WHITE, button, image, node, rect, text, window


def ui_pause():
    # The two buttons sit on the window itself, above the panel.
    return window("UIPause", [text("Title", "UI_Pause_Title", (520, 80), (0, 200), font=48, color=DARK)],
                  panel_size=(600, 560), animated=False,
                  extra=[button("Continue", "UI_Pause_Resume", "Image/Btn_Green", (0, 20), (360, 110)),
                         button("Menu", "UI_Pause_Leave", "Image/Btn_Red", (0, -140), (360, 110))])


def ui_quitgame():
    return window("UIQuitgame", [
        text("Title", "UI_Quit_Title", (520, 80), (0, 200), font=48, color=DARK),
        node("Bg", [rect((560, 400), (0, -60))], [
            text("Des", "UI_Quit_Des", (520, 120), (0, 100), font=32, color=DARK),
            button("OK", "UI_Quit_Yes", "Image/Btn_Red", (-135, -100)),
            button("NO", "UI_Quit_No", "Image/Btn_Green", (135, -100)),
        ]),
    ])


def ui_resurrection():
    return window("UIResurrection", [
        text("Title", "UI_Revive_Title", (520, 80), (0, 250), font=48, color=DARK),
        text("Des", "UI_Revive_Des", (520, 140), (0, 140), font=30, color=DARK),
        node("Image", [rect((180, 180), (0, -20)), image("Image/Panel_Dark", sliced=True, raycast=False)], [
            # The countdown's seconds: a number, not a text of the table.
            node("Text", [rect((160, 160)), {"type": "Text", "text": "3", "fontSize": 96,
                                             "alignment": "MiddleCenter", "color": WHITE,
                                             "raycastTarget": False}]),
        ]),
        button("ResBtn", "UI_Revive_Btn", "Image/Btn_Green", (0, -220), (360, 110)),
    ], panel_size=(600, 720))


WINDOWS = {
    "UIPause": ui_pause,
    "UIQuitgame": ui_quitgame,
    "UIResurrection": ui_resurrection,
}
