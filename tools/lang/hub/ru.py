TEXT = {
    "UI_Set_Close": "Закрыть",
}
