TEXT = {
    "UI_Set_Close": "Stäng",
}
