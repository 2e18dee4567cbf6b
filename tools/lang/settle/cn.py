TEXT = {
    "UI_GameOver_Badge_0": "最佳",
    "UI_GameOver_Badge_1": "勇敢",
    "UI_GameOver_Badge_2": "坚韧",
    "UI_GameOver_Badge_3": "幸运",
    "UI_Guide_OK": "知道了！",
}
