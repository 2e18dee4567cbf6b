TEXT = {
    "UI_Set_Close": "Fechar",
}
