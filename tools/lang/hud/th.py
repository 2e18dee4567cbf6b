# The battle HUD.
TEXT = {
    "UI_Battle_Left": 'เหลืออีก {0:d}%',
    "UI_Battle_Hostages": 'ตัวประกัน',
}
