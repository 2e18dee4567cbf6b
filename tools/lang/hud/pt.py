# The battle HUD.
TEXT = {
    "UI_Battle_Left": 'Faltam {0:d}%',
    "UI_Battle_Hostages": 'Reféns',
}
