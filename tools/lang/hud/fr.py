# The battle HUD.
TEXT = {
    "UI_Battle_Left": 'Encore {0:d} %',
    "UI_Battle_Hostages": 'Otages',
}
