TEXT = {
    "UI_GameOver_Badge_0": "최고",
    "UI_GameOver_Badge_1": "용감",
    "UI_GameOver_Badge_2": "강인",
    "UI_GameOver_Badge_3": "행운",
    "UI_Guide_OK": "알겠어요!",
}
