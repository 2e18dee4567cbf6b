# The battle HUD.
TEXT = {
    "UI_Battle_Left": 'Noch {0:d} %',
    "UI_Battle_Hostages": 'Geiseln',
}
