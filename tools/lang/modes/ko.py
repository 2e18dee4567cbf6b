TEXT = {
    "UI_Modes_Close": "닫기",
}
