TEXT = {
    "UI_GameOver_Badge_0": "Bester",
    "UI_GameOver_Badge_1": "Mutig",
    "UI_GameOver_Badge_2": "Zäh",
    "UI_GameOver_Badge_3": "Glück",
    "UI_Guide_OK": "Verstanden!",
}
