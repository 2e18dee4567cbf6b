TEXT = {
    "UI_GameOver_Badge_0": "Best",
    "UI_GameOver_Badge_1": "Brave",
    "UI_GameOver_Badge_2": "Tough",
    "UI_GameOver_Badge_3": "Lucky",
    "UI_Guide_OK": "Got it!",
}
