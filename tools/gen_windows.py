#!/usr/bin/env python3
"""Generates the window templates assets/UIWindow/<class>.prefab.json.

Laid out at the 720 x 1280 reference screen. Every text a player reads is a language-table key
(a LocalizationConfig beside the Text), so a language switch redraws open windows. Standard
library only, deterministic. Run: python3 tools/gen_windows.py [--check]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT_DIR = os.path.join(ROOT, "assets", "UIWindow")

WHITE = [1, 1, 1, 1]
DARK = [0.18, 0.16, 0.22, 1]
DIM = [0, 0, 0, 0.6]


def rect(size, pos=(0, 0), anchor=None):
    c = {"type": "RectTransform", "sizeDelta": list(size)}
    if anchor is not None:
        c["anchorMin"] = list(anchor[0])
        c["anchorMax"] = list(anchor[1])
    if tuple(pos) != (0, 0):
        c["anchoredPosition"] = list(pos)
    return c


STRETCH = ((0, 0), (1, 1))


def node(name, components, children=None):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    return n


def image(sprite=None, sliced=False, color=None, raycast=True):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(name, key, size, pos=(0, 0), font=36, color=WHITE):
    """A text of the language table; the key's text replaces the placeholder."""
    return node(name, [
        rect(size, pos),
        {"type": "Text", "text": "", "fontSize": font, "alignment": "MiddleCenter", "color": color,
         "resizeTextForBestFit": True, "resizeTextMinSize": 16, "resizeTextMaxSize": font,
         "raycastTarget": False},
        {"type": "LocalizationConfig", "Key": key, "Text": True},
    ])


def button(name, key, sprite, pos, size=(260, 96)):
    children = [text("Text", key, (size[0] - 24, size[1] - 16), font=34)] if key else None
    return node(name, [rect(size, pos), image(sprite, sliced=True), {"type": "XPButton"}], children)


def window(cls, panel_children, panel_size=(600, 640), extra=None, fields=None, animated=True):
    """A full-screen dimmed window whose panel "window" opens and closes with a scale
    (windows that never play the opening leave the animation out, or a closing through the
    window manager would leave the panel hidden)."""
    ui = {"type": cls}
    ui.update(fields or {})
    panel_components = [rect(panel_size), image("Image/Panel", sliced=True)]
    if animated:
        panel_components.append({"type": "UIAnimation"})
    panel = node("window", panel_components, panel_children)
    return node(cls, [rect((0, 0), anchor=STRETCH), image(color=DIM), ui], [panel] + (extra or []))


def ui_pause():
    # The two buttons sit on the window itself, above the panel.
    return window("UIPause", [text("Title", "UI_Pause_Title", (520, 80), (0, 200), font=48)],
                  panel_size=(600, 560), animated=False,
                  extra=[button("Continue", "UI_Pause_Resume", "Image/Btn_Green", (0, 20), (360, 110)),
                         button("Menu", "UI_Pause_Leave", "Image/Btn_Red", (0, -140), (360, 110))])


def ui_quitgame():
    return window("UIQuitgame", [
        text("Title", "UI_Quit_Title", (520, 80), (0, 200), font=48),
        node("Bg", [rect((560, 400), (0, -60))], [
            text("Des", "UI_Quit_Des", (520, 120), (0, 100), font=32),
            button("OK", "UI_Quit_Yes", "Image/Btn_Red", (-135, -100)),
            button("NO", "UI_Quit_No", "Image/Btn_Green", (135, -100)),
        ]),
    ])


def ui_resurrection():
    return window("UIResurrection", [
        text("Title", "UI_Revive_Title", (520, 80), (0, 250), font=48),
        text("Des", "UI_Revive_Des", (520, 140), (0, 140), font=30),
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


def render(tree):
    return json.dumps(tree, indent=1, ensure_ascii=False) + "\n"


def main(argv):
    check = "--check" in argv
    stale = []
    os.makedirs(OUT_DIR, exist_ok=True)
    for cls, build in sorted(WINDOWS.items()):
        path = os.path.join(OUT_DIR, cls + ".prefab.json")
        want = render(build())
        have = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if have == want:
            continue
        if check:
            stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(want)
    if check:
        if stale:
            print("window templates differ from the generator:", *stale, sep="\n  ")
            return 1
        print("window templates up to date (%d)" % len(WINDOWS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
