# The battle HUD.
TEXT = {
    "UI_Battle_Left": 'Falta {0:d} %',
    "UI_Battle_Hostages": 'Rehenes',
}
