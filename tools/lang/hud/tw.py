# The battle HUD.
TEXT = {
    "UI_Battle_Left": '還差 {0:d}%',
    "UI_Battle_Hostages": '人質',
}
