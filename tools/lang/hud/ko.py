# The battle HUD.
TEXT = {
    "UI_Battle_Left": '{0:d}% 남음',
    "UI_Battle_Hostages": '인질',
}
