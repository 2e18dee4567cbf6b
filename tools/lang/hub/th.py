TEXT = {
    "UI_Set_Close": "ปิด",
}
