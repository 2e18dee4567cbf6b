TEXT = {
    "UI_Set_Close": "閉じる",
}
