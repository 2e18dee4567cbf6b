TEXT = {
    "UI_Modes_Close": "Close",
}
