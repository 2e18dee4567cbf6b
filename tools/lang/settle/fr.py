TEXT = {
    "UI_GameOver_Badge_0": "Meilleur",
    "UI_GameOver_Badge_1": "Brave",
    "UI_GameOver_Badge_2": "Coriace",
    "UI_GameOver_Badge_3": "Chanceux",
    "UI_Guide_OK": "Compris !",
}
