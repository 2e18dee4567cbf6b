# The battle HUD.
TEXT = {
    "UI_Battle_Left": '{0:d} % kvar',
    "UI_Battle_Hostages": 'Gisslan',
}
