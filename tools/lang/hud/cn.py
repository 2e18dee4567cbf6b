# The battle HUD.
TEXT = {
    "UI_Battle_Left": '还差 {0:d}%',
    "UI_Battle_Hostages": '人质',
}
