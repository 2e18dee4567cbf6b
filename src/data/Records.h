#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Data.h"
#include "engine/core/Math.h"

class WeightRandom;

// Common columns of everything that fights: roles, enemies, traps, vehicles.
struct DActor : Data {
  std::string des;
  int icon = 0;
  int model = 0;
  int skill = 0;
  int skill_2 = 0;
  int64_t life = 0;
  float searchMin = 0;
  int64_t attack = 0;
  float speed = 0;
  float searchRange = 0;
  float interval = 0;
  int attackNum = 0;
  float attackTime = 0;
  float attackCoe = 0;
  int deathEffect = 0;
  float deathCoe = 0;
  float size = 1;  // the model's own size when the member is missing
  float injuryRate = 0;
  KR_JSON_FIELDS_DERIVED(DActor, Data, des, icon, model, skill, skill_2, life, searchMin, attack,
                         speed, searchRange, interval, attackNum, attackTime, attackCoe,
                         deathEffect, deathCoe, size, injuryRate)
};

// A role form; table "character".
struct DCharacter : DActor {
  int roleType = 0;
  int awakeLv = 0;
  int awakeRole = 0;
  int awakeCost = 0;
  std::string awakeDes;
  int unlockType = 0;
  int unlockValue = 0;
  int price = 0;
  int upCost = 0;
  float upCoe = 0;
  float attackCor = 0;
  int awakeCoe = 0;
  int awakeDis = 0;
  std::string attackType;
  int dpsCoe = 0;
  KR_JSON_FIELDS_DERIVED(DCharacter, DActor, roleType, awakeLv, awakeRole, awakeCost, awakeDes,
                         unlockType, unlockValue, price, upCost, upCoe, attackCor, awakeCoe,
                         awakeDis, attackType, dpsCoe)
};

// An enemy (traps placed as enemies too); table "monster".
struct DEmeny : DActor {
  int type = 0;
  int skillLev = 0;
  int lockLev = 0;
  int sore = 0;
  int gold = 0;
  int dropPro = 0;
  std::string drop;
  std::string section;
  KR_JSON_FIELDS_DERIVED(DEmeny, DActor, type, skillLev, lockLev, sore, gold, dropPro, drop,
                         section)

  // (from, to) of `section`; (0, 0) when empty.
  engine::Vector2 vSection() const;
  // A package id with probability dropPro percent, chosen by the weights of `drop`; else 0.
  int getRandomDrop();

 private:
  std::shared_ptr<WeightRandom> dropWeight;  // built from `drop` on first use
};

struct DSkill : Data {
  std::string des;
  int type = 0;
  int tigerType = 0;
  int tigerNum = 0;
  int searchType = 0;
  float coolTime = 0;
  float effectValue = 0;
  float effectCoe = 0;
  float TrigDistance = 0;
  int duration = 0;
  int coverLogic = 0;
  float effectDur = 0;
  int speEffect = 0;
  float preTime = 0;
  float castTime = 0;
  float attackCoe = 0;
  KR_JSON_FIELDS_DERIVED(DSkill, Data, des, type, tigerType, tigerNum, searchType, coolTime,
                         effectValue, effectCoe, TrigDistance, duration, coverLogic, effectDur,
                         speEffect, preTime, castTime, attackCoe)
};

// A level; table "map_level"; ids from 4001.
struct DMap : Data {
  std::string promptStart;
  std::string promptEnd;
  int type = 0;
  std::string typePara;
  int difficulty = 0;
  int nextLev = 0;
  int map = 0;
  int skillDamage = 0;
  std::string tasteReward;
  int tasteTime = 0;
  int dailyIncome = 0;
  int exchange = 0;
  int adprofit = 0;
  int passGold = 0;
  int unlockRole = 0;
  std::string trialRole;
  int trialChance = 0;
  int carrierCome = 0;
  std::string carrierPos;
  int carrierLv = 0;
  std::string initialRole;
  int roleRefTyp = 0;
  std::string rolePos;
  std::string roleWeight;
  int monsterNum = 0;
  std::string monsterList;
  std::string trap;
  std::string mapSet;
  int levNum = 0;
  std::string dropPro;
  std::string lensMove;
  KR_JSON_FIELDS_DERIVED(DMap, Data, promptStart, promptEnd, type, typePara, difficulty, nextLev,
                         map, skillDamage, tasteReward, tasteTime, dailyIncome, exchange, adprofit,
                         passGold, unlockRole, trialRole, trialChance, carrierCome, carrierPos,
                         carrierLv, initialRole, roleRefTyp, rolePos, roleWeight, monsterNum,
                         monsterList, trap, mapSet, levNum, dropPro, lensMove)

  // Endless and rescue maps: the score-attack modes.
  bool isInteresting() const { return type == 11 || type == 12; }
};

struct DTrap : Data {
  int type = 0;
  int angle = 0;
  float coolTime = 0;
  int hurt = 0;
  int interval = 0;
  int num = 0;
  int frequency = 0;
  int size = 0;
  float power = 0;
  std::string lw;
  std::string section;
  float warnTime = 0;
  KR_JSON_FIELDS_DERIVED(DTrap, Data, type, angle, coolTime, hurt, interval, num, frequency, size,
                         power, lw, section, warnTime)
};

// One node of a spawn timeline; table "monster_refresh".
struct DERefresh : Data {
  int time = 0;
  int monGroup = 0;
  float coe = 0;
  int ordNum = 0;
  int eliteNum = 0;
  int bossNum = 0;
  std::string prompt;
  std::string point;
  KR_JSON_FIELDS_DERIVED(DERefresh, Data, time, monGroup, coe, ordNum, eliteNum, bossNum, prompt,
                         point)
};

// Table "monster_list".
struct DEGroup : Data {
  int reward = 0;
  std::string ordMon;
  std::string eliteMon;
  std::string bossMon;
  KR_JSON_FIELDS_DERIVED(DEGroup, Data, reward, ordMon, eliteMon, bossMon)
};

// Table "player_level".
struct DLevel : Data {
  int exp = 0;
  KR_JSON_FIELDS_DERIVED(DLevel, Data, exp)
};

// One level of one role type; file "character_level", one table per role type; id = level.
struct DCLevel : Data {
  int upCost = 0;
  int life = 0;
  int attack = 0;
  int comPower = 0;
  float dps = 0;
  KR_JSON_FIELDS_DERIVED(DCLevel, Data, upCost, life, attack, comPower, dps)
};

// Table "package".
struct DPackage : Data {
  int type = 0;
  std::string content;
  KR_JSON_FIELDS_DERIVED(DPackage, Data, type, content)

  // Rows of (item id, count), parsed on first call and the same object afterwards.
  const std::vector<std::vector<int>>& getPackageContent();

 private:
  std::optional<std::vector<std::vector<int>>> packageContent;
};

// Table "item".
struct DItem : Data {
  int type = 0;
  int relation = 0;
  int icon = 0;
  KR_JSON_FIELDS_DERIVED(DItem, Data, type, relation, icon)
};

// Table "sign_in".
struct DSign : Data {
  std::string content;
  KR_JSON_FIELDS_DERIVED(DSign, Data, content)
};

// Table "shop".
struct DShop : Data {
  int type = 0;
  std::string content;
  int extraFunc = 0;
  int costtype = 0;
  float price = 0;
  std::string priceStr;
  KR_JSON_FIELDS_DERIVED(DShop, Data, type, content, extraFunc, costtype, price, priceStr)
};

// Table "resident_ad".
struct DSupplyStation : Data {
  std::string content;
  KR_JSON_FIELDS_DERIVED(DSupplyStation, Data, content)
};

// A vehicle; table "carrier".
struct CarrierData : DActor {
  int unlockType = 0;
  int unlockValue = 0;
  int durRed = 0;
  float artCoe = 0;
  float colCoe = 0;
  float durCoe = 0;
  KR_JSON_FIELDS_DERIVED(CarrierData, DActor, unlockType, unlockValue, durRed, artCoe, colCoe,
                         durCoe)
};

// Table "carrier_level"; id = vehicle level.
struct CarrierLevelData : Data {
  int artHurt = 0;
  int colHurt = 0;
  int durable = 0;
  KR_JSON_FIELDS_DERIVED(CarrierLevelData, Data, artHurt, colHurt, durable)
};

// The remote configuration record (not a table).
struct CConfigData {
  int advertisingthreshold = 0;
  int advertisingcoolingtime = 0;
  int clearingswitch = 0;
  KR_JSON_FIELDS(CConfigData, advertisingthreshold, advertisingcoolingtime, clearingswitch)
};

// The run-time description of one placed trap (built from a DTrap and a position).
struct TrapData {
  int type = 0;
  engine::Vector3 point{0.0f};
  int angle = 0;
  float coolingTime = 0;
  int hurtValue = 0;
  float attackInterval = 0;
  int num = 0;
  float motionFrequency = 0;
  int radius = 0;
  engine::Vector2 lw{0.0f};
  engine::Vector3 monsterSection{0.0f};
  float shotPower = 0;
  float warnTime = 0;
  float gapTime = 0;
};

// One row of the language table: a key and its text in every language.
struct LanguageData : Data {
  std::string Key;
  std::string CN, TW, EN, JP, DE, RU, FR, KO, SV, PT, ES, TH;
  KR_JSON_FIELDS_DERIVED(LanguageData, Data, Key, CN, TW, EN, JP, DE, RU, FR, KO, SV, PT, ES, TH)

  // The text of a language code; any other code gives the English text.
  const std::string& getValue(const std::string& code) const;
};
