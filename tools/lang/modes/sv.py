TEXT = {
    "UI_Modes_Close": "Stäng",
}
