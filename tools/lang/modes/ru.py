TEXT = {
    "UI_Modes_Close": "Закрыть",
}
