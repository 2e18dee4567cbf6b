TEXT = {
    "UI_Modes_Close": "Cerrar",
}
