TEXT = {
    "UI_Set_Close": "Schließen",
}
