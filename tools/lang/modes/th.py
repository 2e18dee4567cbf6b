TEXT = {
    "UI_Modes_Close": "ปิด",
}
