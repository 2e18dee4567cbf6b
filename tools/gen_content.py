#!/usr/bin/env python3
"""Generates the static content tables under assets/Data/ and tools/scene_layouts.json.

Standard library only, deterministic: one seeded random source, fixed iteration order,
one record per line. Run from anywhere: python3 tools/gen_content.py
"""
import json
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA_DIR = os.path.join(ROOT, "assets", "Data")
sys.path.insert(0, HERE)

import lang_text  # noqa: E402

# ---------------------------------------------------------------- record field orders
DATA = ["id", "name"]
ACTOR = DATA + ["des", "icon", "model", "skill", "skill_2", "life", "searchMin", "attack", "speed",
                "searchRange", "interval", "attackNum", "attackTime", "attackCoe", "deathEffect",
                "deathCoe", "size", "injuryRate"]
FIELDS = {
    "DLevel": DATA + ["exp"],
    "DCharacter": ACTOR + ["roleType", "awakeLv", "awakeRole", "awakeCost", "awakeDes", "unlockType",
                           "unlockValue", "price", "upCost", "upCoe", "attackCor", "awakeCoe", "awakeDis",
                           "attackType", "dpsCoe"],
    "DSkill": DATA + ["des", "type", "tigerType", "tigerNum", "searchType", "coolTime", "effectValue",
                      "effectCoe", "TrigDistance", "duration", "coverLogic", "effectDur", "speEffect",
                      "preTime", "castTime", "attackCoe"],
    "DMap": DATA + ["promptStart", "promptEnd", "type", "typePara", "difficulty", "nextLev", "map",
                    "skillDamage", "tasteReward", "tasteTime", "dailyIncome", "exchange", "adprofit",
                    "passGold", "unlockRole", "trialRole", "trialChance", "carrierCome", "carrierPos",
                    "carrierLv", "initialRole", "roleRefTyp", "rolePos", "roleWeight", "monsterNum",
                    "monsterList", "trap", "mapSet", "levNum", "dropPro", "lensMove"],
    "DEmeny": ACTOR + ["type", "skillLev", "lockLev", "sore", "gold", "dropPro", "drop", "section"],
    "DERefresh": DATA + ["time", "monGroup", "coe", "ordNum", "eliteNum", "bossNum", "prompt", "point"],
    "DEGroup": DATA + ["reward", "ordMon", "eliteMon", "bossMon"],
    "DCLevel": DATA + ["upCost", "life", "attack", "comPower", "dps"],
    "DPackage": DATA + ["type", "content"],
    "DItem": DATA + ["type", "relation", "icon"],
    "DSign": DATA + ["content"],
    "DShop": DATA + ["type", "content", "extraFunc", "costtype", "price", "priceStr"],
    "DSupplyStation": DATA + ["content"],
    "CarrierData": ACTOR + ["unlockType", "unlockValue", "durRed", "artCoe", "colCoe", "durCoe"],
    "CarrierLevelData": DATA + ["artHurt", "colHurt", "durable"],
    "DTrap": DATA + ["type", "angle", "coolTime", "hurt", "interval", "num", "frequency", "size", "power",
                     "lw", "section", "warnTime"],
    "LanguageData": DATA + ["Key"] + lang_text.LANGS,
}
FLOATS = {"searchMin", "speed", "searchRange", "interval", "attackTime", "attackCoe", "deathCoe", "size",
          "injuryRate", "upCoe", "attackCor", "coolTime", "effectValue", "effectCoe", "TrigDistance",
          "effectDur", "preTime", "castTime", "coe", "dps", "price", "artCoe", "colCoe", "durCoe", "power",
          "warnTime"}
STRINGS = {"name", "des", "awakeDes", "attackType", "drop", "section", "prompt", "point", "ordMon",
           "eliteMon", "bossMon", "content", "priceStr", "lw", "promptStart", "promptEnd", "typePara",
           "tasteReward", "trialRole", "carrierPos", "initialRole", "rolePos", "roleWeight", "monsterList",
           "trap", "mapSet", "dropPro", "lensMove", "Key"} | set(lang_text.LANGS)
# columns whose type differs from the same name elsewhere
OVERRIDE = {("DTrap", "interval"): "i", ("DTrap", "size"): "i", ("DCharacter", "price"): "i",
            ("DEmeny", "dropPro"): "i"}


def field_type(kind, f):
    if (kind, f) in OVERRIDE:
        return OVERRIDE[(kind, f)]
    if f in STRINGS:
        return "s"
    if f in FLOATS:
        return "f"
    return "i"


def rec(kind, **kw):
    """Builds one record with every field of its type, in declaration order."""
    out = {}
    for f in FIELDS[kind]:
        v = kw.pop(f, None)
        ft = field_type(kind, f)
        if ft == "s":
            out[f] = "" if v is None else str(v)
        elif ft == "f":
            out[f] = round(float(v or 0), 4)
        else:
            out[f] = int(v or 0)
    if kw:
        raise KeyError("%s: unknown fields %s" % (kind, sorted(kw)))
    return out


def dump_records(records):
    lines = [json.dumps(r, ensure_ascii=False, separators=(",", ":")) for r in records]
    return ",\n".join(lines)


def write_single(fname, records):
    text = '{"dataArray":[\n' + dump_records(records) + "\n]}\n"
    with open(os.path.join(DATA_DIR, fname + ".json"), "w", encoding="utf-8") as f:
        f.write(text)


def write_array(fname, tables):
    parts = []
    for name, records in tables:
        parts.append('{"tableName":"%s","dataArray":[\n%s\n]}' % (name, dump_records(records)))
    text = '{"tableArray":[\n' + ",\n".join(parts) + "\n]}\n"
    with open(os.path.join(DATA_DIR, fname + ".json"), "w", encoding="utf-8") as f:
        f.write(text)


def pt(p):
    return "%d:%d" % (p[0], p[1])


# ---------------------------------------------------------------- constants of the game
ROLE_TYPES = [1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008]
MAX_LEVEL = 120
GOLD, GEM = 3001, 3002
SKILL_ITEM_SHIELD, SKILL_ITEM_STRIKE = 2005, 2006
CARD_SHIELD, CARD_STRIKE = 4001, 4002
USER_SKILL_SHIELD, USER_SKILL_STRIKE, USER_SKILL_REVIVE = 2005, 2006, 2201
CARRIER_START = 10001
ENEMY_TIERS = 13          # tier t fits a squad of about level 10(t-1)+1
MAIN_MAPS = 25
ARENA = 27               # every point lies within -27..27 (arena about -30..30)

# ---------------------------------------------------------------- roles
# family: (weapon style, base attack, base life, speed, searchRange (squared), interval,
#          attackNum, attackTime, attackCoe, per-stage attackNum step, skill kind)
FAMILIES = {
    1001: ("melee", 30, 320, 5.0, 9.0, 0.8, 2, 0.3, 0.0, 1),
    1002: ("pulse", 22, 420, 4.6, 16.0, 1.5, 6, 1.0, 0.3, 2),
    1003: ("fan", 20, 240, 5.0, 64.0, 1.2, 3, 9.0, 30.0, 1),
    1004: ("sequence", 18, 260, 5.0, 81.0, 1.4, 3, 10.0, 0.0, 1),
    1005: ("homing", 24, 280, 4.8, 100.0, 1.6, 2, 8.0, 20.0, 1),
    1006: ("catapult", 34, 360, 4.4, 81.0, 2.0, 2, 6.0, 0.0, 1),
    1007: ("split", 40, 260, 4.8, 81.0, 1.8, 1, 9.0, 0.0, 0),
    1008: ("pierce", 45, 250, 4.8, 100.0, 1.5, 1, 12.0, 0.0, 0),
}
# which map unlocks a family (None = owned from the start or bought)
UNLOCK_MAP = {1001: None, 1002: 4002, 1003: 4004, 1004: 4007, 1005: 4010, 1006: None, 1007: 4014,
              1008: 4019}
AWAKE_LEVELS = (40, 80)   # stage 1 awakens at 40, stage 2 at 80


def hero_growth(level):
    return 1.04 ** (level - 1)


def up_cost(level):
    if level >= MAX_LEVEL:
        return 0
    c = 40 * 1.055 ** (level - 1)
    step = 5 if c < 1000 else 50
    return int(round(c / step) * step)


# hero actor skills: family -> (type, tigerType, searchType, tigerNum, TrigDistance, coolTime, effectCoe per
# stage, effectDur, speEffect)
HERO_SKILLS = {
    1001: (2, 2, 2, 1, 9.0, (8.0, 7.0, 6.0), (1.5, 2.0, 2.5), 0.0, 0),
    1002: (1, 1, 1, 2, 0.0, (10.0, 9.0, 8.0), (0.8, 1.0, 1.2), 0.0, 0),
    1003: (13, 2, 2, 1, 81.0, (9.0, 8.0, 7.0), (2.0, 2.5, 3.0), 1.5, 10005),
    1004: (13, 2, 2, 1, 64.0, (10.0, 9.0, 8.0), (3.0, 4.0, 5.0), 5.0, 20002),
    1005: (1, 1, 3, 15, 0.0, (12.0, 11.0, 10.0), (0.6, 0.8, 1.0), 0.0, 0),
    1006: (13, 2, 2, 1, 81.0, (10.0, 9.0, 8.0), (1.0, 1.5, 2.0), 3.0, 50001),
    1007: (13, 2, 2, 1, 81.0, (11.0, 10.0, 9.0), (0.08, 0.10, 0.12), 4.0, 10009),
    1008: (13, 2, 2, 1, 100.0, (11.0, 10.0, 9.0), (0.10, 0.12, 0.15), 4.0, 10007),
}


def build_roles():
    chars, skills, clevels = [], [], []
    for t in ROLE_TYPES:
        style, atk, life, speed, srange, interval, anum, atime, acoe, nstep = FAMILIES[t]
        sk = HERO_SKILLS[t]
        for s in range(3):
            rid = t + 100 * s
            skill_id = 10000 + rid
            skills.append(rec("DSkill", id=skill_id, des="Skill_Des_%d" % t, type=sk[0], tigerType=sk[1],
                              tigerNum=sk[3], searchType=sk[2], coolTime=sk[5][s], effectValue=0,
                              effectCoe=sk[6][s], TrigDistance=sk[4], duration=0, coverLogic=0,
                              effectDur=sk[7], speEffect=sk[8], preTime=0.2 if sk[0] == 13 else 0.0,
                              castTime=0.5, attackCoe=1.0))
            if s == 0:
                if t == 1001:
                    utype, uval = 1, 0           # owned from the first start
                elif UNLOCK_MAP[t] is None:
                    utype, uval = 3, 0           # bought in the shop
                else:
                    utype, uval = 1, UNLOCK_MAP[t] - 4000
            else:
                utype, uval = 0, 0               # reached by awakening
            level1 = 1 + (AWAKE_LEVELS[s - 1] if s > 0 else 0)
            a1 = int(round(atk * hero_growth(level1)))
            l1 = int(round(life * hero_growth(level1)))
            chars.append(rec(
                "DCharacter", id=rid, name="Role_Name_%d" % rid, des="Role_Des_%d" % t, icon=rid, model=rid,
                skill=skill_id, skill_2=0, life=l1, searchMin=0.0, attack=a1, speed=speed + 0.2 * s,
                searchRange=srange + (4.0 * s if srange > 10 else 0.0), interval=round(interval * (1 - 0.08 * s), 3),
                attackNum=anum + nstep * s, attackTime=atime, attackCoe=acoe, deathEffect=0, deathCoe=0.0,
                size=1.0 + 0.1 * s, injuryRate=1.0, roleType=t, awakeLv=s + 1,
                awakeRole=(rid + 100) if s < 2 else 0, awakeCost=0, awakeDes="",
                unlockType=utype, unlockValue=uval, price=0, upCost=up_cost(1), upCoe=1.055, attackCor=1.04,
                awakeCoe=AWAKE_LEVELS[s] if s < 2 else 0, awakeDis=AWAKE_LEVELS[s - 1] if s > 0 else 1,
                attackType=style, dpsCoe=anum + nstep * s))
        rows = []
        hits = anum + nstep * 1
        for lv in range(1, MAX_LEVEL + 1):
            a = int(round(atk * hero_growth(lv)))
            li = int(round(life * hero_growth(lv)))
            dps = round(a * hits / interval, 1)
            rows.append(rec("DCLevel", id=lv, upCost=up_cost(lv), life=li, attack=a,
                            comPower=int(round(a * 3 + li * 0.3)), dps=dps))
        clevels.append((str(t), rows))
    return chars, skills, clevels


# ---------------------------------------------------------------- enemies
def tier_mul(t):
    return 1.04 ** (10 * (t - 1))


# kind: (name key suffix, type, model, skill, life, attack, speed, searchRange, interval, attackNum,
#        attackTime, attackCoe, deathEffect, deathCoe, size, injuryRate, score)
KINDS = {
    1: ("slime", 1, 3006, 0, 60, 10, 2.8, 4.0, 1.5, 1, 0.3, 0.0, 0, 0.0, 0.9, 1.5, 10),
    2: ("biscuit", 1, 3008, 0, 90, 14, 3.0, 4.0, 1.4, 1, 0.3, 0.0, 0, 0.0, 1.0, 1.2, 15),
    3: ("archer", 1, 3009, 0, 70, 12, 2.6, 64.0, 2.0, 1, 8.0, 0.0, 0, 0.0, 1.0, 1.3, 15),
    4: ("donut", 1, 3004, 0, 110, 8, 3.5, 4.0, 1.0, 3, 0.6, 0.2, 0, 0.0, 1.0, 1.0, 15),
    5: ("popcorn", 1, 3010, 0, 50, 20, 3.2, 4.0, 1.5, 1, 0.3, 0.0, 1, 1.5, 0.9, 1.5, 15),
    6: ("cheese", 1, 3011, 0, 100, 12, 2.6, 4.0, 1.5, 1, 0.3, 0.0, 2, 0.1, 1.0, 1.2, 15),
    7: ("jellymom", 2, 3017, 0, 400, 18, 2.4, 4.0, 1.6, 2, 0.4, 0.0, 3, 0.0, 1.4, 0.8, 50),
    8: ("knight", 2, 3001, 12001, 450, 30, 3.0, 4.0, 1.4, 2, 0.4, 0.0, 0, 0.0, 1.3, 0.8, 60),
    9: ("shaman", 2, 3002, 12005, 350, 16, 2.6, 64.0, 2.2, 1, 9.0, 0.0, 0, 0.0, 1.2, 0.8, 60),
    10: ("brute", 2, 3003, 12002, 600, 35, 2.8, 4.0, 1.8, 2, 0.5, 0.0, 0, 0.0, 1.5, 0.6, 70),
    11: ("sniper", 2, 3012, 0, 300, 22, 2.6, 81.0, 2.4, 3, 10.0, 30.0, 0, 0.0, 1.2, 0.8, 60),
    12: ("pudding", 2, 3005, 12004, 500, 20, 2.4, 64.0, 2.4, 1, 6.0, 0.0, 2, 0.08, 1.3, 0.8, 70),
    13: ("cupcake", 3, 3007, 12003, 3000, 40, 2.6, 6.25, 1.6, 3, 0.5, 0.0, 0, 0.0, 1.8, 0.3, 500),
    14: ("burger", 3, 3014, 12006, 4000, 36, 2.2, 81.0, 2.0, 3, 10.0, 40.0, 0, 0.0, 2.0, 0.3, 600),
    15: ("pizza", 3, 3015, 12007, 3500, 44, 2.4, 64.0, 2.2, 2, 8.0, 0.0, 3, 0.0, 1.9, 0.3, 600),
    16: ("sundae", 3, 3016, 12002, 5000, 32, 2.4, 64.0, 1.8, 3, 9.0, 30.0, 1, 2.0, 2.0, 0.3, 700),
}
COMMONS = [1, 2, 3, 4, 5, 6]
ELITES = [7, 8, 9, 10, 11, 12]
BOSSES = [13, 14, 15, 16]
# trap enemies: kind 40 + trap type; (life, attack, speed=motionFrequency, interval, attackTime=strength)
TRAP_KINDS = {
    0: (180, 30, 0.0, 4.0, 0.45),
    1: (200, 6, 12.0, 3.0, 0.5),
    2: (200, 6, 0.0, 3.0, 0.5),
    3: (220, 5, 15.0, 3.0, 0.4),
    4: (260, 8, 4.0, 0.0, 0.3),
    5: (200, 25, 6.0, 2.5, 12.0),
    6: (300, 1, 0.0, 0.0, 0.0),
    7: (240, 18, 8.0, 3.5, 0.6),
    8: (200, 16, 0.0, 2.0, 0.4),
}


def enemy_id(tier, kind):
    return 5000 + tier * 100 + kind


def pkg_id(tier, j):
    return 6000 + tier * 10 + j


def section_row(tier, j):
    return 9000000 + tier * 100 + j


def build_enemies():
    monsters = []
    for t in range(1, ENEMY_TIERS + 1):
        m = tier_mul(t)
        for k in sorted(KINDS):
            (key, typ, model, skill, life, atk, speed, srange, interval, anum, atime, acoe, death, dcoe,
             size, inj, score) = KINDS[k]
            if typ == 1:
                drop_pro, drop = 35, "%d,85;%d,15" % (pkg_id(t, 1), pkg_id(t, 3))
            elif typ == 2:
                drop_pro, drop = 60, "%d,75;%d,25" % (pkg_id(t, 2), pkg_id(t, 3))
            else:
                drop_pro, drop = 100, "%d,100" % pkg_id(t, 4)
            section = ""
            if death == 3:
                section = "%d:%d" % ((section_row(t, 1), section_row(t, 2)) if k == 7 else
                                     (section_row(t, 11), section_row(t, 12)))
            monsters.append(rec(
                "DEmeny", id=enemy_id(t, k), name="Monster_Name_%02d" % k, des="", icon=model, model=model,
                skill=skill, skill_2=0, life=int(round(life * m)), searchMin=0.0, attack=int(round(atk * m)),
                speed=speed + 0.05 * (t - 1), searchRange=srange, interval=interval, attackNum=anum,
                attackTime=atime, attackCoe=acoe, deathEffect=death, deathCoe=dcoe, size=size,
                injuryRate=inj, type=typ, skillLev=t, lockLev=t, sore=int(round(score * (1 + 0.5 * (t - 1)))),
                gold=gold_small(t) * (1 if typ == 1 else 4 if typ == 2 else 25), dropPro=drop_pro, drop=drop,
                section=section))
        for tt in range(9):
            life, atk, freq, interval, strength = TRAP_KINDS[tt]
            k = 40 + tt
            section = ""
            death = 0
            if tt == 6:
                death = 3
                section = "%d:%d" % (section_row(t, 21), section_row(t, 22))
            monsters.append(rec(
                "DEmeny", id=enemy_id(t, k), name="Monster_Name_%02d" % k, des="", icon=3040 + tt,
                model=3040 + tt, skill=0, skill_2=0, life=int(round(life * m)), searchMin=0.0,
                attack=int(round(atk * m)), speed=freq, searchRange=36.0, interval=interval, attackNum=1,
                attackTime=strength, attackCoe=0.0, deathEffect=death, deathCoe=0.0, size=1.0, injuryRate=0.5,
                type=1, skillLev=t, lockLev=t, sore=int(round(20 * (1 + 0.5 * (t - 1)))), gold=gold_small(t),
                dropPro=50, drop="%d,100" % pkg_id(t, 1), section=section))
    return monsters


def gold_small(t):
    return int(round(5 * 1.7 ** (t - 1)))


ENEMY_SKILLS = [
    # id, des key, type, tigerType, tigerNum, searchType, coolTime, effectCoe, TrigDistance, duration,
    # effectDur, speEffect, preTime, castTime, attackCoe
    (12001, "Skill_Des_E_Dash", 6, 1, 1, 2, 6.0, 1.0, 49.0, 0, 0.0, 0, 0.4, 0.5, 1.0),
    (12002, "Skill_Des_E_Charge", 14, 1, 1, 2, 8.0, 1.0, 100.0, 0, 0.0, 0, 0.0, 3.0, 1.0),
    (12003, "Skill_Des_E_Slam", 2, 1, 1, 2, 5.0, 1.5, 9.0, 0, 0.0, 0, 0.5, 0.8, 1.0),
    (12004, "Skill_Des_E_Spit", 13, 1, 1, 2, 7.0, 0.05, 64.0, 0, 3.0, 10009, 0.5, 1.0, 1.0),
    (12005, "Skill_Des_E_Heal", 1, 2, 99, 3, 10.0, 1.0, 0.0, 0, 0.0, 0, 0.5, 1.0, 1.0),
    # Enemy_SW barrage: effectValue, tigerNum, castTime, attackCoe go to the secondary weapon
    (12006, "Skill_Des_E_Barrage", 11, 1, 10, 2, 7.0, 1.0, 144.0, 0, 0.0, 0, 0.3, 2.0, 0.4),
    (12007, "Skill_Des_E_Mines", 13, 1, 1, 2, 9.0, 1.2, 100.0, 0, 5.0, 20003, 0.5, 1.0, 1.0),
]


def build_other_skills():
    out = []
    for (sid, des, typ, tig, tnum, search, cool, coe, trig, dur, edur, spe, pre, cast, acoe) in ENEMY_SKILLS:
        out.append(rec("DSkill", id=sid, des=des, type=typ, tigerType=tig, tigerNum=tnum, searchType=search,
                       coolTime=cool, effectValue=0, effectCoe=coe, TrigDistance=trig, duration=dur,
                       coverLogic=0, effectDur=edur, speEffect=spe, preTime=pre, castTime=cast, attackCoe=acoe))
    # the vehicles' rockets
    out.append(rec("DSkill", id=13001, des="Skill_Des_Carrier", type=13, tigerType=2, tigerNum=1, searchType=2,
                   coolTime=4.0, effectValue=0, effectCoe=1.0, TrigDistance=144.0, duration=0, coverLogic=0,
                   effectDur=1.5, speEffect=10005, preTime=0.0, castTime=0.3, attackCoe=1.0))
    # user skills (skill cards): shield, air strike, shield after a revival
    out.append(rec("DSkill", id=USER_SKILL_SHIELD, des="Skill_Des_Shield", type=4, tigerType=1, tigerNum=15,
                   searchType=3, coolTime=0.0, effectValue=0, effectCoe=1.0, TrigDistance=0.0, duration=6,
                   coverLogic=1, effectDur=6.0, speEffect=10004, preTime=0.0, castTime=0.0, attackCoe=1.0))
    out.append(rec("DSkill", id=USER_SKILL_STRIKE, des="Skill_Des_Strike", type=13, tigerType=2, tigerNum=99,
                   searchType=3, coolTime=0.0, effectValue=1, effectCoe=1.0, TrigDistance=0.0, duration=0,
                   coverLogic=0, effectDur=2.0, speEffect=10003, preTime=0.0, castTime=0.0, attackCoe=1.0))
    out.append(rec("DSkill", id=USER_SKILL_REVIVE, des="Skill_Des_Revive", type=4, tigerType=1, tigerNum=15,
                   searchType=3, coolTime=0.0, effectValue=0, effectCoe=1.0, TrigDistance=0.0, duration=3,
                   coverLogic=1, effectDur=3.0, speEffect=10004, preTime=0.0, castTime=0.0, attackCoe=1.0))
    return out


# ---------------------------------------------------------------- items, packages, economy
def build_items():
    items = []
    for t in ROLE_TYPES:
        items.append(rec("DItem", id=t, name="Item_Name_%d" % t, type=2, relation=t, icon=t))
    items.append(rec("DItem", id=SKILL_ITEM_SHIELD, name="Item_Name_2005", type=3, relation=USER_SKILL_SHIELD,
                     icon=2005))
    items.append(rec("DItem", id=SKILL_ITEM_STRIKE, name="Item_Name_2006", type=3, relation=USER_SKILL_STRIKE,
                     icon=2006))
    items.append(rec("DItem", id=GOLD, name="Item_Name_3001", type=1, relation=0, icon=3001))
    items.append(rec("DItem", id=GEM, name="Item_Name_3002", type=4, relation=0, icon=3002))
    items.append(rec("DItem", id=CARD_SHIELD, name="Item_Name_4001", type=5, relation=USER_SKILL_SHIELD,
                     icon=4001))
    items.append(rec("DItem", id=CARD_STRIKE, name="Item_Name_4002", type=5, relation=USER_SKILL_STRIKE,
                     icon=4002))
    return items


def box_pkg(chapter, j):
    return 6200 + (chapter - 1) * 3 + j


def build_packages():
    pk = []
    for t in range(1, ENEMY_TIERS + 1):
        g = gold_small(t)
        pk.append(rec("DPackage", id=pkg_id(t, 1), type=1, content="%d,%d" % (GOLD, g)))
        pk.append(rec("DPackage", id=pkg_id(t, 2), type=2, content="%d,%d" % (GOLD, g * 4)))
        pk.append(rec("DPackage", id=pkg_id(t, 3), type=1, content="%d,%d" % (GEM, 1 + t // 4)))
        pk.append(rec("DPackage", id=pkg_id(t, 4), type=3,
                      content="%d,%d;%d,%d" % (GOLD, g * 25, GEM, 3 + t // 2)))
    for c in range(1, 6):
        g = gold_small(c)
        pk.append(rec("DPackage", id=box_pkg(c, 1), type=1, content="%d,%d" % (GOLD, g * 8)))
        pk.append(rec("DPackage", id=box_pkg(c, 2), type=2, content="%d,%d;%d,%d" % (GOLD, g * 15, GEM, 2)))
        pk.append(rec("DPackage", id=box_pkg(c, 3), type=3, content="%d,%d;%d,%d" % (GOLD, g * 30, GEM, 5 + c)))
    pk.sort(key=lambda r: r["id"])
    return pk


def build_sign_in():
    days = ["3001,200", "3001,300;3002,5", "3001,500", "3002,10", "3001,800;3002,5", "3001,1000",
            "3001,1500;3002,20"]
    return [rec("DSign", id=i, content=c) for i, c in enumerate(days)]


def build_shop():
    return [
        rec("DShop", id=1, name="Shop_Name_1", type=1, content="4001,3;4002,3;3001,1000", extraFunc=0, costtype=3,
            price=0.0, priceStr="Shop_Price_Video"),
        rec("DShop", id=2, name="Shop_Name_2", type=1, content="3002,50;3001,2000", extraFunc=1, costtype=3,
            price=0.0, priceStr="Shop_Price_Video"),
        rec("DShop", id=3, name="Shop_Name_3", type=1, content="3002,30;1006,1", extraFunc=2, costtype=3,
            price=0.0, priceStr="Shop_Price_Video"),
        rec("DShop", id=4, name="Shop_Name_4", type=1, content="4001,5;4002,5", extraFunc=0, costtype=3,
            price=0.0, priceStr="Shop_Price_Video"),
        rec("DShop", id=11, name="Shop_Name_11", type=2, content="3002,20", extraFunc=0, costtype=3, price=0.0,
            priceStr="Shop_Price_Video"),
        rec("DShop", id=12, name="Shop_Name_12", type=2, content="3001,0", extraFunc=0, costtype=1, price=0.0,
            priceStr="Shop_Price_Exchange"),
    ]


def build_supply():
    gems = [5, 8, 10, 15, 20, 30]
    return [rec("DSupplyStation", id=i + 1, content="%d,%d" % (GEM, g)) for i, g in enumerate(gems)]


def build_player_levels():
    return [rec("DLevel", id=lv, exp=int(round(100 * 1.08 ** (lv - 1) / 10) * 10)) for lv in range(1, 101)]


CARRIERS = [
    # id, model, attack (rocket skill), speed, searchRange, interval, attackNum, attackTime, attackCoe, size,
    # durRed, art, col, dur
    (10001, 9001, 60, 7.0, 144.0, 1.0, 1, 12.0, 0.0, 1.0, 40, 1.0, 1.0, 1.0),
    (10002, 9002, 180, 6.5, 121.0, 1.6, 2, 7.0, 0.0, 1.1, 50, 1.4, 1.2, 1.3),
    (10003, 9003, 400, 7.5, 169.0, 0.8, 3, 12.0, 0.0, 1.2, 45, 1.2, 1.6, 1.6),
]


def build_carriers():
    out = []
    for (cid, model, attack, speed, srange, interval, anum, atime, acoe, size, dred, art, col, dur) in CARRIERS:
        out.append(rec("CarrierData", id=cid, name="Carrier_Name_%d" % cid, des="Carrier_Des_%d" % cid,
                       icon=model, model=model, skill=13001, skill_2=0, life=0, searchMin=4.0, attack=attack,
                       speed=speed, searchRange=srange, interval=interval, attackNum=anum, attackTime=atime,
                       attackCoe=acoe, deathEffect=0, deathCoe=0.0, size=size, injuryRate=1.0, unlockType=1,
                       unlockValue=0, durRed=dred, artCoe=art, colCoe=col, durCoe=dur))
    levels = []
    for lv in range(1, 11):
        m = 1.3 ** (lv - 1)
        levels.append(rec("CarrierLevelData", id=lv, artHurt=int(round(60 * m)), colHurt=int(round(40 * m)),
                          durable=int(round(2000 * m))))
    return out, levels


TRAP_MONSTER_ROWS = (9100001, 9100003)
TRAPS = [
    # id, type, angle, coolTime, hurt, interval, frequency, size, power, lw, section, warnTime
    (7001, 0, 0, 1.0, 160, 4, 0, 4, 0.45, "", "", 1.0),
    (7002, 1, 0, 2.0, 18, 3, 12, 2, 0.5, "", "", 0.0),
    (7003, 2, 0, 1.0, 15, 3, 0, 3, 0.5, "", "", 0.0),
    (7004, 3, 0, 1.0, 14, 3, 15, 3, 0.4, "", "", 0.0),
    (7005, 4, 0, 0.5, 25, 0, 4, 2, 0.3, "", "", 0.0),
    (7006, 5, 90, 2.0, 120, 3, 6, 2, 12.0, "", "", 1.0),
    (7007, 6, 0, 0.0, 0, 0, 0, 4, 0.0, "8:8", "%d:%d" % TRAP_MONSTER_ROWS, 0.0),
    (7008, 7, 0, 3.0, 90, 4, 8, 3, 0.6, "", "", 1.0),
    (7009, 8, 180, 1.0, 80, 2, 0, 3, 0.4, "", "", 0.5),
]


def build_traps():
    return [rec("DTrap", id=i, name="Trap_Name_%d" % ty, type=ty, angle=ang, coolTime=cool, hurt=hurt,
                interval=itv, num=1, frequency=freq, size=size, power=power, lw=lw, section=sec, warnTime=warn)
            for (i, ty, ang, cool, hurt, itv, freq, size, power, lw, sec, warn) in TRAPS]


# ---------------------------------------------------------------- scenes and their free points
SCENES = [1, 2, 3, 4, 5]


def build_scene_layouts():
    layouts = {}
    for s in SCENES:
        # one random source per scene: the points stay put whatever else the generator draws
        rng = random.Random(7000 + s)
        pts = []
        tries = 0
        while len(pts) < 44 and tries < 20000:
            tries += 1
            p = (rng.randint(-ARENA, ARENA), rng.randint(-ARENA, ARENA))
            if all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 >= 25 for q in pts):
                pts.append(p)
        births = sorted([p for p in pts if -22 <= p[1] <= -12 and abs(p[0]) <= 14], key=lambda p: (p[1], p[0]))[:3]
        if len(births) < 2:
            raise SystemExit("scene %d: too few birth points" % s)
        rest = [p for p in pts if p not in births]
        far = [p for p in rest if min((p[0] - b[0]) ** 2 + (p[1] - b[1]) ** 2 for b in births) >= 64]
        # refresh points: spread over the arena, far from the birth points
        far.sort(key=lambda p: (math.atan2(p[1], p[0]), p[0]))
        refresh = far[::max(1, len(far) // 12)][:12]
        others = [p for p in rest if p not in refresh]
        layouts[s] = {"birth": births, "refresh": refresh, "free": others}
    return layouts


# ---------------------------------------------------------------- maps and spawn timelines
class Timeline:
    def __init__(self, base_row_id):
        self.rows = []
        self.next_id = base_row_id

    def add(self, time, group, ord_num=0, elite=0, boss=0, prompt="", point="", coe=1.0):
        rid = self.next_id
        self.next_id += 1
        self.rows.append(rec("DERefresh", id=rid, time=time, monGroup=group, coe=coe, ordNum=ord_num,
                             eliteNum=elite, bossNum=boss, prompt=prompt, point=point))
        return rid


GROUPS = {}


def group(gid, ord_ids=(), elite_ids=(), boss_ids=(), reward=0):
    if gid in GROUPS:
        raise SystemExit("duplicate group %d" % gid)
    GROUPS[gid] = rec("DEGroup", id=gid, reward=reward, ordMon=",".join(str(i) for i in ord_ids),
                      eliteMon=",".join(str(i) for i in elite_ids), bossMon=",".join(str(i) for i in boss_ids))
    return gid


# per map: type, roleRefTyp, unlock, carrier (id, level), traps (types), boss kinds, difficulty, extras
MAP_PLAN = {
    # the first map teaches the survivors and the vehicle (guide triggers 2 and 3, below)
    4001: dict(type=1, ref=1, carrier=(10001, 1)),
    4002: dict(type=1, ref=1, boxes=True),
    # survivor maps: a squad that walks the mesh reaches a hostage in five or six seconds, so
    # the count sets the battle's length
    4003: dict(type=2, ref=2, rescue=8),
    4004: dict(type=1, ref=3, carrier=(10001, 1)),
    4005: dict(type=3, ref=1, time=60, boss=[13], boxes=True, lens=True, difficulty=1),
    4006: dict(type=1, ref=2, traps=[0, 1]),
    4007: dict(type=2, ref=1, rescue=12, traps=[2], difficulty=2, scale=1.3),
    4008: dict(type=1, ref=2, carrier=(10001, 2), trap_enemies=[0, 1], difficulty=2),
    4009: dict(type=3, ref=1, time=90, traps=[3], boxes=True),
    4010: dict(type=1, ref=2, boss=[14], lens=True, difficulty=1),
    4011: dict(type=1, ref=2, traps=[4, 5], trap_enemies=[2]),
    4012: dict(type=2, ref=2, rescue=10, boxes=True),
    4013: dict(type=1, ref=1, traps=[6, 5], boss=[13], lens=True, difficulty=1, trap_enemies=[3]),
    4014: dict(type=3, ref=1, time=120, carrier=(10002, 4), boxes=True),
    # a chapter finale with nobody to pick up: fewer waves, the boss is the test
    4015: dict(type=1, ref=3, boss=[15], lens=True, difficulty=2, trap_enemies=[4], scale=0.75),
    4016: dict(type=1, ref=2, traps=[7], trap_enemies=[5]),
    4017: dict(type=2, ref=1, rescue=11, traps=[8], trap_enemies=[6]),
    4018: dict(type=1, ref=2, carrier=(10002, 5), traps=[0, 4], boss=[14], difficulty=1),
    4019: dict(type=3, ref=1, time=150, boxes=True, trap_enemies=[7]),
    4020: dict(type=1, ref=2, boss=[16, 13], lens=True, difficulty=2, trap_enemies=[8]),
    4021: dict(type=1, ref=2, traps=[1, 2, 3, 7, 8], trap_enemies=[0, 5]),
    4022: dict(type=2, ref=2, rescue=12, boxes=True, trap_enemies=[6]),
    4023: dict(type=1, ref=1, carrier=(10003, 7), boss=[15], difficulty=1, trap_enemies=[4, 8]),
    4024: dict(type=3, ref=1, time=150, traps=[5, 6], boxes=True, trap_enemies=[1, 2, 3]),
    4025: dict(type=1, ref=2, traps=[0, 4, 7], boss=[16, 14, 15], lens=True, difficulty=2, trap_enemies=[7],
               scale=0.8),
}
FEATURED = [1, 2, 3, 4, 5, 6]


def used_types_for(n):
    """Role families a player can own when playing main map number n (1..25)."""
    owned = [1001]
    for t, m in UNLOCK_MAP.items():
        if m is not None and m - 4000 < n:
            owned.append(t)
    return sorted(owned)


def survivor_count(n, ref):
    """Survivor points of main map n: all placed at the start (1) or handed out one by one (2)."""
    if ref == 1:
        return 2 + n // 6
    if ref == 2:
        return 3 + n // 5
    return 0


def pressure(n, plan):
    """Scales the waves of main map n to the squad a player brings there: the families owned by
    then plus the survivors the map hands out (those of mode 2 arrive one at a time, so count half)."""
    ref = plan["ref"]
    heroes = len(used_types_for(n)) + survivor_count(n, ref) * (1.0 if ref == 1 else 0.5)
    p = (0.45 + 0.11 * heroes) * (1 + 0.08 * plan.get("difficulty", 0))
    if ref == 3:
        p *= 0.85  # nobody joins: the squad that starts is the squad that ends
    if plan["type"] == 3:
        p *= 0.7  # timed maps keep sending waves until the clock runs out
    p *= plan.get("scale", 1.0)
    return p


def dist2(a, b):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2


def take_points(pool, count, away_from=(), min_d2=36):
    out = []
    for p in pool:
        if len(out) == count:
            break
        if all(dist2(p, q) >= min_d2 for q in away_from) and all(dist2(p, q) >= 16 for q in out):
            out.append(p)
    for p in out:
        pool.remove(p)
    if len(out) < count:
        raise SystemExit("not enough free points (%d of %d)" % (len(out), count))
    return out


# Guide tasks started by walking into a trigger of the scene (enterId): the first map of a scene
# puts them on its first survivor (task 2) and on its vehicle (task 3). A trigger belongs to the
# scene, so its point stays reserved on the scene's other maps; their vehicle parks on it.
GUIDE_SCENES = {1: {"survivor": 2, "carrier": 3}}
GUIDE_TRIGGER_SIZE = 4


def build_maps(layouts):
    maps, rows, tasks = [], [], {}
    scene_use = {s: {} for s in SCENES}
    guides = {s: {} for s in SCENES}  # scene -> {"survivor"/"carrier": point}
    for n in range(1, MAIN_MAPS + 1):
        mid = 4000 + n
        plan = MAP_PLAN[mid]
        chapter = (n - 1) // 5 + 1
        k = (n - 1) % 5
        scene = chapter
        lay = layouts[scene]
        free = list(lay["free"])
        random.Random(mid).shuffle(free)
        free = [p for p in free if p not in guides[scene].values()]
        births = lay["birth"]
        refresh = lay["refresh"]
        tier = chapter
        next_tier = min(ENEMY_TIERS, chapter + 1)
        mtype = plan["type"]
        tl = Timeline(mid * 1000 + 1)
        gbase = mid * 100
        featured_kind = FEATURED[(n - 1) % len(FEATURED)]
        featured = enemy_id(tier, featured_kind)
        commons_t = [enemy_id(tier, c) for c in COMMONS if c != featured_kind]
        commons_n = [enemy_id(next_tier, c) for c in COMMONS if c != featured_kind]
        elites_avail = ELITES[:min(len(ELITES), 1 + n // 3)]
        elites_t = [enemy_id(tier, e) for e in elites_avail]
        elites_n = [enemy_id(next_tier, e) for e in elites_avail]
        g_feat = group(gbase + 1, [featured], reward=1)
        g_mix = group(gbase + 2, commons_t[:2 + min(3, n // 3)], elites_t, reward=2)
        mix_late = commons_t + (commons_n[: k + 1] if k >= 2 else [])
        g_late = group(gbase + 3, mix_late, elites_t + (elites_n[:k] if k >= 3 else []), reward=3)
        pr = pressure(n, plan)
        total = int(round((30 + 4 * n) * pr))
        # the last two chapters bring their bigger waves closer together: a battle there is
        # over in about two minutes, not three
        interval = 6 if mtype == 3 or n >= 16 else 7
        t_end = plan.get("time", 0) - 6 if mtype == 3 else None
        t = 3
        spawned = 0
        featured_count = 0
        i = 0
        while True:
            if mtype == 3:
                if t > t_end:
                    break
            elif spawned >= total:
                break
            size = 2 if t <= 5 else max(2, min(int(round((3 + n // 4 + i // 4) * pr)), 10))
            frac = i / 12.0
            if i % 2 == 0:
                tl.add(t, g_feat, ord_num=size, prompt="Tips_Wave_Start" if i == 0 else "")
                featured_count += size
            else:
                elite = 0 if t <= 5 or n < 2 else max(1, int(round(min(1 + n // 8 + int(frac), 4) * min(pr, 1.0))))
                g = g_mix if frac < 1.0 else g_late
                tl.add(t, g, ord_num=max(1, size - 1), elite=elite,
                       prompt="Tips_Elite_Coming" if elite and i == 3 else "")
                spawned += elite
                size = max(1, size - 1)
            spawned += size
            t += interval
            i += 1
        boss_ids = [enemy_id(tier, b) for b in plan.get("boss", [])]
        boss_time = t + 3
        boss_point = None
        feat_groups = {g_feat}
        if boss_ids:
            boss_point = take_points(free, 1, births, 196)[0]
            for bi, b in enumerate(boss_ids):
                gb = group(gbase + 10 + bi, [featured], [], [b], reward=10)
                feat_groups.add(gb)
                tl.add(boss_time + bi * 12 if mtype != 3 else max(10, t_end - 10 - bi * 8), gb, ord_num=2, boss=1,
                       prompt="Tips_Boss_Coming", point=pt(boss_point))
                featured_count += 2
                spawned += 3
        for ti, tt in enumerate(plan.get("trap_enemies", [])):
            tp = take_points(free, 1, births, 100)[0]
            gt = group(gbase + 20 + ti, [enemy_id(tier, 40 + tt)], reward=4)
            tl.add(8 + 10 * ti, gt, ord_num=1, prompt="Tips_Trap_Enemy" if ti == 0 else "", point=pt(tp))
            spawned += 1
        # a last push
        if mtype != 3:
            last = (boss_time + 12 * len(boss_ids)) if boss_ids else t + 2
            tl.add(last, g_late, ord_num=min(4 + n // 3, 10), elite=min(1 + n // 6, 4), prompt="Tips_Last_Wave")
            spawned += min(4 + n // 3, 10) + min(1 + n // 6, 4)
        else:
            tl.add(max(8, plan["time"] - 15), g_late, ord_num=min(4 + n // 3, 10), elite=min(1 + n // 6, 4),
                   prompt="Tips_Last_Wave")
        tl.rows.sort(key=lambda r: (r["time"], r["id"]))
        # renumber so row ids follow time
        for j, r in enumerate(tl.rows):
            r["id"] = mid * 1000 + 1 + j
        rows.extend(tl.rows)
        first, last_id = tl.rows[0]["id"], tl.rows[-1]["id"]
        # goals
        prompt_start = "Map_Task_%d" % mid
        if mtype == 1:
            need = max(5, int(featured_count * 0.8))
            goal = [(featured, need)] + [(b, 1) for b in boss_ids]
            type_para = ";".join("%d,%d" % g for g in goal)
            tasks[mid] = ("kill", goal)
            prompt_end = "Map_End_Kill"
            # the progress bar fills with all kills: size it by what has spawned when the goals can be met
            cum = feat = bosses = 0
            for r in tl.rows:
                cum += r["ordNum"] + r["eliteNum"] + r["bossNum"]
                if r["monGroup"] in feat_groups:
                    feat += r["ordNum"]
                bosses += r["bossNum"]
                if feat >= need and bosses >= len(boss_ids):
                    break
            monster_num = max(need + len(boss_ids), int(cum * 0.9))
        elif mtype == 2:
            type_para = str(plan["rescue"])
            tasks[mid] = ("rescue", plan["rescue"])
            prompt_end = "Map_End_Rescue"
            monster_num = spawned
        else:
            type_para = str(plan["time"])
            tasks[mid] = ("reward", plan["time"])
            prompt_end = "Map_End_Reward"
            monster_num = spawned
        # points
        map_set = [(p, 1) for p in births] + [(p, 0) for p in refresh]
        ref = plan["ref"]
        role_pos = ""
        if ref in (1, 2):
            cnt = survivor_count(n, ref)
            sp = take_points(free, cnt, births, 49)
            if "survivor" in GUIDE_SCENES.get(scene, {}) and "survivor" not in guides[scene]:
                guides[scene]["survivor"] = sp[0]
            role_pos = ";".join(pt(p) for p in sp)
        role_weight = "" if ref == 3 else ";".join("%d,%d" % (rt, 10 if rt == 1001 else 8) for rt in ROLE_TYPES)
        trap_text = []
        for tt in plan.get("traps", []):
            cnt = 2 if tt in (0, 1, 2, 3) else 1
            tps = take_points(free, cnt, births, 81)
            trap_text.append("%d,%s" % (7001 + tt, ",".join(pt(p) for p in tps)))
        carrier_id, carrier_lv, carrier_pos = 0, 0, ""
        if "carrier" in plan:
            carrier_id, carrier_lv = plan["carrier"]
            cp = guides[scene].get("carrier") or take_points(free, 1, births, 25)[0]
            if "carrier" in GUIDE_SCENES.get(scene, {}):
                guides[scene]["carrier"] = cp
            carrier_pos = pt(cp)
        drop_text = ""
        if plan.get("boxes"):
            entries = []
            for j in (1, 2, 3):
                cnt = 2 if j == 1 else 1
                bps = take_points(free, cnt, births, 36)
                entries.append("%d,%s" % (box_pkg(chapter, j), ",".join(pt(p) for p in bps)))
            drop_text = ";".join(entries)
        lens = pt(boss_point) if (plan.get("lens") and boss_point) else ""
        if plan.get("lens") and not lens:
            lens = pt(take_points(free, 1, births, 144)[0])
        unlock = next((t for t, m in UNLOCK_MAP.items() if m == mid), 0)
        owned = used_types_for(n)
        locked = [t for t in ROLE_TYPES if t not in owned]
        trial_level = max(3, 2 * n + 2)
        trial_ids = locked[:3] if locked else [1105, 1106, 1107]
        trial = "" if n <= 2 else ";".join("%d,%d" % (rid, trial_level if rid < 1100 else max(41, trial_level))
                                            for rid in trial_ids)
        maps.append(rec(
            "DMap", id=mid, name="Map_Name_%d" % mid, promptStart=prompt_start, promptEnd=prompt_end, type=mtype,
            typePara=type_para, difficulty=plan.get("difficulty", 0), nextLev=mid + 1 if n < MAIN_MAPS else mid,
            map=scene, skillDamage=int(round(150 * tier_mul(tier) * (1 + 0.1 * k))), tasteReward="", tasteTime=0,
            dailyIncome=max(2, int(round(2 * 1.09 ** (n - 1)))), exchange=int(round(20 * 1.12 ** (n - 1))),
            adprofit=0, passGold=int(round(150 * 1.11 ** (n - 1))), unlockRole=unlock, trialRole=trial,
            trialChance=0 if n <= 2 else 25, carrierCome=carrier_id, carrierPos=carrier_pos, carrierLv=carrier_lv,
            initialRole=",".join(str(rt) for rt in ROLE_TYPES), roleRefTyp=ref, rolePos=role_pos,
            roleWeight=role_weight, monsterNum=monster_num, monsterList="%d,%d" % (first, last_id),
            trap=";".join(trap_text), mapSet=";".join("%s:%d" % (pt(p), f) for p, f in map_set), levNum=n,
            dropPro=drop_text, lensMove=lens))
        used = scene_use[scene]
        for p in births:
            used.setdefault(pt(p), set()).add("birth")
        for p in refresh:
            used.setdefault(pt(p), set()).add("refresh")
        for label, text in (("survivor", role_pos), ("carrier", carrier_pos), ("lens", lens)):
            for e in filter(None, text.split(";")):
                used.setdefault(e, set()).add(label)
        for e in trap_text:
            for q in e.split(",")[1:]:
                used.setdefault(q, set()).add("trap")
        for e in filter(None, drop_text.split(";")):
            for q in e.split(",")[1:]:
                used.setdefault(q, set()).add("box")
        for r in tl.rows:
            if r["point"]:
                used.setdefault(r["point"], set()).add("spawn")
    triggers = {s: [{"point": pt(guides[s][what]), "enterId": task, "size": GUIDE_TRIGGER_SIZE}
                    for what, task in sorted(GUIDE_SCENES.get(s, {}).items(), key=lambda kv: kv[1])]
                for s in SCENES}
    return maps, rows, tasks, scene_use, triggers


# endless maps: monGroup = 10 x base, coe 0.1 -> group id = base + floor(average combat power / 10)
ENDLESS_TIER_SPAN = 15      # tiers 0..14 cover average combat power 0..149
ENDLESS_WAVES = 12


def endless_enemy_tier(t):
    return max(1, min(ENEMY_TIERS, t + 1))


def build_endless(layouts, scene_use):
    maps, rows = [], []
    defs = [(4501, 11, 3, 1440), (4502, 12, 5, 720)]
    for e, (mid, mtype, scene, taste_time) in enumerate(defs):
        lay = layouts[scene]
        free = list(lay["free"])
        random.Random(mid).shuffle(free)
        births, refresh = lay["birth"], lay["refresh"]
        base0 = 7000 + e * 1000
        for w in range(ENDLESS_WAVES):
            base = base0 + w * 20
            for t in range(ENDLESS_TIER_SPAN):
                et = endless_enemy_tier(t)
                nt = min(ENEMY_TIERS, et + 1)
                ords = [enemy_id(et, c) for c in COMMONS]
                if w >= 6:
                    ords += [enemy_id(nt, c) for c in COMMONS[:w - 5]]
                elites = [enemy_id(et, x) for x in ELITES[:2 + w // 2]]
                bosses = [enemy_id(et, b) for b in BOSSES[:1 + w // 3]]
                group(base + t, ords, elites, bosses, reward=w + 1)
            # the unadjusted id, used when no average combat power is known
            group(base * 10, [enemy_id(1, c) for c in COMMONS], [enemy_id(1, x) for x in ELITES[:2]],
                  [enemy_id(1, 13)], reward=w + 1)
        tl = Timeline(mid * 1000 + 1)
        limit = 900
        t = 3
        i = 0
        while t <= limit - 6:
            w = min(ENDLESS_WAVES - 1, t // 75)
            base = base0 + w * 20
            boss = 1 if (i > 0 and i % 15 == 0) else 0
            tl.add(t, base * 10, ord_num=3 + w // 2 if t > 5 else 2, elite=(w // 3) if t > 5 else 0, boss=boss,
                   prompt="Tips_Boss_Coming" if boss else ("Tips_Endless_Start" if i == 0 else
                                                           ("Tips_Wave_Up" if t % 75 < 6 and t > 70 else "")),
                   coe=0.1)
            t += 6
            i += 1
        rows.extend(tl.rows)
        sp = take_points(free, 6, births, 49)
        carrier_id, carrier_lv, carrier_pos = (10003, 6, pt(take_points(free, 1, births, 25)[0])) if mtype == 12 \
            else (0, 0, "")
        tasks = "1000,10;3000,20;6000,30;10000,50;20000,80" if mtype == 11 else \
            "800,10;2500,20;5000,30;9000,50;16000,80"
        maps.append(rec(
            "DMap", id=mid, name="Map_Name_%d" % mid, promptStart="Map_Task_%d" % mid, promptEnd="Map_End_Endless",
            type=mtype, typePara=str(limit) if mtype == 12 else "", difficulty=0, nextLev=mid, map=scene,
            skillDamage=int(round(150 * tier_mul(4))), tasteReward=tasks, tasteTime=taste_time, dailyIncome=6,
            exchange=60, adprofit=0, passGold=300, unlockRole=0, trialRole="", trialChance=0,
            carrierCome=carrier_id, carrierPos=carrier_pos, carrierLv=carrier_lv,
            initialRole=",".join(str(rt) for rt in ROLE_TYPES), roleRefTyp=2, rolePos=";".join(pt(p) for p in sp),
            roleWeight=";".join("%d,10" % rt for rt in ROLE_TYPES), monsterNum=len(tl.rows) * 5,
            monsterList="%d,%d" % (tl.rows[0]["id"], tl.rows[-1]["id"]), trap="",
            mapSet=";".join(["%s:1" % pt(p) for p in births] + ["%s:0" % pt(p) for p in refresh]), levNum=-1,
            dropPro="", lensMove=""))
        used = scene_use[scene]
        for p in sp:
            used.setdefault(pt(p), set()).add("survivor")
        if carrier_pos:
            used.setdefault(carrier_pos, set()).add("carrier")
    return maps, rows


def build_section_rows():
    rows = []
    for t in range(1, ENEMY_TIERS + 1):
        g1 = group(900000 + t * 10 + 1, [enemy_id(t, 1)], reward=1)
        g2 = group(900000 + t * 10 + 2, [enemy_id(t, 2), enemy_id(t, 5)], [enemy_id(t, 8)], reward=2)
        g3 = group(900000 + t * 10 + 3, [enemy_id(t, 1), enemy_id(t, 2), enemy_id(t, 3)], reward=2)
        for rid, time, g, o, el in ((1, 1, g1, 3, 0), (2, 3, g1, 2, 0), (11, 1, g2, 3, 0), (12, 4, g2, 3, 1),
                                    (21, 1, g3, 3, 0), (22, 3, g3, 3, 0)):
            rows.append(rec("DERefresh", id=section_row(t, rid), time=time, monGroup=g, coe=1.0, ordNum=o,
                            eliteNum=el, bossNum=0, prompt="Tips_Ambush" if rid == 21 else "", point=""))
    g = group(910001, [enemy_id(3, c) for c in (1, 2, 3, 4)], [enemy_id(3, 8)], reward=3)
    for j, (time, o, el) in enumerate(((1, 4, 0), (3, 4, 0), (6, 3, 1))):
        rows.append(rec("DERefresh", id=TRAP_MONSTER_ROWS[0] + j, time=time, monGroup=g, coe=1.0, ordNum=o,
                        eliteNum=el, bossNum=0, prompt="Tips_Ambush" if j == 0 else "", point=""))
    return rows


KEY_FIELDS = ("name", "des", "promptStart", "promptEnd", "prompt", "priceStr")


def data_keys(records):
    """Localization keys the records name."""
    return {r[f] for r in records for f in KEY_FIELDS if r.get(f)}


def code_keys():
    """The keys the game's code asks for (src/data/LanguageKeys.h)."""
    with open(os.path.join(ROOT, "src", "data", "LanguageKeys.h"), encoding="utf-8") as f:
        text = f.read()
    keys = {k for k in re.findall(r'std::string_view \w+ = "([^"]+)"', text) if "{" not in k}
    steps = re.search(r"GuideStepIds\{([^}]*)\}", text)
    keys |= {"Guide_Text_%d" % int(v) for v in steps.group(1).split(",")}
    return keys


def main():
    os.makedirs(DATA_DIR, exist_ok=True)
    chars, hero_skills, clevels = build_roles()
    monsters = build_enemies()
    skills = sorted(hero_skills + build_other_skills(), key=lambda r: r["id"])
    layouts = build_scene_layouts()
    maps, rows, tasks, scene_use, guide_triggers = build_maps(layouts)
    emaps, erows = build_endless(layouts, scene_use)
    srows = build_section_rows()
    carriers, carrier_levels = build_carriers()
    items = build_items()

    write_single("player_level", build_player_levels())
    write_single("character", chars)
    write_single("skill", skills)
    write_single("map_level", maps + emaps)
    write_single("monster", monsters)
    write_single("monster_refresh", sorted(rows + erows + srows, key=lambda r: r["id"]))
    write_single("monster_list", [GROUPS[g] for g in sorted(GROUPS)])
    write_array("character_level", clevels)
    write_single("package", build_packages())
    write_single("item", items)
    write_single("sign_in", build_sign_in())
    write_single("shop", build_shop())
    write_single("resident_ad", build_supply())
    write_single("carrier", carriers)
    write_single("carrier_level", carrier_levels)
    write_single("trap", build_traps())

    # language table: every key named by the data plus the game's fixed keys
    all_records = (chars + skills + maps + emaps + monsters + [GROUPS[g] for g in GROUPS] + rows + erows + srows +
                   items + build_shop() + carriers + build_traps())
    ctx = {
        "tasks": tasks,
        "enemy_kind": lambda eid: eid % 100,
        "keys": data_keys(all_records) | code_keys(),
    }
    lang_rows = lang_text.build_rows(ctx)
    records = [rec("LanguageData", id=i + 1, Key=k, **dict(zip(lang_text.LANGS, texts)))
               for i, (k, texts) in enumerate(lang_rows)]
    write_single("tmpl_language", records)

    scenes = []
    for s in SCENES:
        lay = layouts[s]
        pts = sorted({pt(p) for p in lay["birth"] + lay["refresh"] + lay["free"]},
                     key=lambda q: tuple(int(v) for v in q.split(":")))
        uses = scene_use[s]
        scenes.append({
            "map": s,
            "scene": "map_%d" % s,
            "birthPoints": [pt(p) for p in lay["birth"]],
            "refreshPoints": [pt(p) for p in lay["refresh"]],
            "freePoints": pts,
            "usedPoints": [{"point": q, "uses": sorted(uses[q])} for q in sorted(uses, key=lambda q: tuple(
                int(v) for v in q.split(":")))],
        })
        if guide_triggers[s]:
            scenes[-1]["guideTriggers"] = guide_triggers[s]
    layout = {"arenaHalfSize": 30, "pointRange": ARENA, "clearance": 2.5,
              "note": "Keep obstacles at least 'clearance' units from every free point; maps of a scene draw "
                      "all their points (x:z) from freePoints.",
              "scenes": scenes}
    with open(os.path.join(HERE, "scene_layouts.json"), "w", encoding="utf-8") as f:
        json.dump(layout, f, indent=1, sort_keys=False)
        f.write("\n")
    print("wrote %d tables, %d language rows" % (17, len(records)))


if __name__ == "__main__":
    main()
