TEXT = {
    "UI_Set_Close": "关闭",
}
