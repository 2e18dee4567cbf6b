TEXT = {
    "UI_GameOver_Badge_0": "Лучший",
    "UI_GameOver_Badge_1": "Смелый",
    "UI_GameOver_Badge_2": "Стойкий",
    "UI_GameOver_Badge_3": "Везучий",
    "UI_Guide_OK": "Понятно!",
}
