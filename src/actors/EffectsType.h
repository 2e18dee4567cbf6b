#pragma once
#include <string>
#include <vector>

// The kind of an effect item; its name is the pool key and the template suffix.
enum class EffectsType : int {
  None = 0,
  YanWu = 10001,
  Boss = 10002,
  JiQiang = 10003,
  HuDun = 10004,
  HuoJian = 10005,
  XueJi = 10006,
  Mogu = 10007,
  DeathBlast = 10008,
  DeathPoison = 10009,
  Mines1 = 20001,
  Mines2 = 20002,
  Mines3 = 20003,
  ChaBei = 50001,
};

// "DeathBlast" for EffectsType::DeathBlast; empty for a value that names no kind.
std::string effectsTypeName(EffectsType type);
// Every kind but None, in value order.
const std::vector<EffectsType>& allEffectsTypes();
