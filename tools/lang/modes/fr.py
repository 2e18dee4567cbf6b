TEXT = {
    "UI_Modes_Close": "Fermer",
}
