TEXT = {
    "UI_GameOver_Badge_0": "ยอดเยี่ยม",
    "UI_GameOver_Badge_1": "กล้าหาญ",
    "UI_GameOver_Badge_2": "แกร่ง",
    "UI_GameOver_Badge_3": "โชคดี",
    "UI_Guide_OK": "เข้าใจแล้ว!",
}
