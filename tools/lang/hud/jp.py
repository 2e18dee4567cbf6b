# The battle HUD.
TEXT = {
    "UI_Battle_Left": '残り {0:d}%',
    "UI_Battle_Hostages": '人質',
}
