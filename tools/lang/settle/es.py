TEXT = {
    "UI_GameOver_Badge_0": "Mejor",
    "UI_GameOver_Badge_1": "Valiente",
    "UI_GameOver_Badge_2": "Duro",
    "UI_GameOver_Badge_3": "Suerte",
    "UI_Guide_OK": "¡Entendido!",
}
