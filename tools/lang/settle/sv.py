TEXT = {
    "UI_GameOver_Badge_0": "Bäst",
    "UI_GameOver_Badge_1": "Modig",
    "UI_GameOver_Badge_2": "Tålig",
    "UI_GameOver_Badge_3": "Tur",
    "UI_Guide_OK": "Uppfattat!",
}
