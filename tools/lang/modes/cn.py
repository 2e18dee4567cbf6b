TEXT = {
    "UI_Modes_Close": "关闭",
}
