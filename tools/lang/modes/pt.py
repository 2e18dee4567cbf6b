TEXT = {
    "UI_Modes_Close": "Fechar",
}
