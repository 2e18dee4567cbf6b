TEXT = {
    "UI_Set_Close": "닫기",
}
