# The battle HUD.
TEXT = {
    "UI_Battle_Left": '{0:d}% to go',
    "UI_Battle_Hostages": 'Hostages',
}
