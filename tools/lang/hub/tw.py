TEXT = {
    "UI_Set_Close": "關閉",
}
