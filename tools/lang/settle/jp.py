TEXT = {
    "UI_GameOver_Badge_0": "MVP",
    "UI_GameOver_Badge_1": "勇敢",
    "UI_GameOver_Badge_2": "不屈",
    "UI_GameOver_Badge_3": "幸運",
    "UI_Guide_OK": "わかった！",
}
