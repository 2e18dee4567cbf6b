# The battle HUD.
TEXT = {
    "UI_Battle_Left": 'Осталось {0:d}%',
    "UI_Battle_Hostages": 'Заложники',
}
