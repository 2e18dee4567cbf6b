TEXT = {
    "UI_Modes_Close": "閉じる",
}
