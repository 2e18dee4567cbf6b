TEXT = {
    "UI_Set_Close": "Close",
}
