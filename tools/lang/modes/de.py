TEXT = {
    "UI_Modes_Close": "Schließen",
}
