TEXT = {
    "UI_Set_Close": "Fermer",
}
