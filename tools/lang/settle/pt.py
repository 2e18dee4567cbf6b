TEXT = {
    "UI_GameOver_Badge_0": "Melhor",
    "UI_GameOver_Badge_1": "Bravo",
    "UI_GameOver_Badge_2": "Forte",
    "UI_GameOver_Badge_3": "Sortudo",
    "UI_Guide_OK": "Entendi!",
}
