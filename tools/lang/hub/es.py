TEXT = {
    "UI_Set_Close": "Cerrar",
}
