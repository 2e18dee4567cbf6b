"""Building blocks of the window templates, at the 720 x 1280 reference screen."""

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
