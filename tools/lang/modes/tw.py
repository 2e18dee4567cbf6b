TEXT = {
    "UI_Modes_Close": "關閉",
}
