TEXT = {
    "UI_GameOver_Badge_0": "最佳",
    "UI_GameOver_Badge_1": "勇敢",
    "UI_GameOver_Badge_2": "堅韌",
    "UI_GameOver_Badge_3": "幸運",
    "UI_Guide_OK": "知道了！",
}
