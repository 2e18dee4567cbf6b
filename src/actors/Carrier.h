#pragma once
#include <cstdint>
#include <string>

#include "actors/Actor.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine
struct CarrierData;

// The vehicle's states.
struct CarrierType {
  static constexpr int carrierPlace = 1;  // parked: not boardable
  static constexpr int carrierInTo = 2;   // the squad is walking in
  static constexpr int carrierOut = 3;    // destroyed: the squad gets out
  static constexpr int carrierMove = 4;   // driven
  static constexpr int carrierWait = 5;   // waiting to be boarded
};

// The map's vehicle: boarded by the whole squad, driven with the stick, it shoots the nearest
// enemy and rams the ones it touches; its life is its durability, and at zero it explodes and
// the squad gets out.
class Carrier : public Actor {
 public:
  const char* typeName() const override { return "Carrier"; }
  void Awake() override;

  using Actor::init;  // the unit's own init below is an overload, not a replacement
  void init(CarrierData* cData, int carrierLevel);
  int TypeCarrier() const { return _TypeCarrier; }
  void TypeCarrier(int value);
  bool canGotoCarrier() const;
  void canGotoCarrier(bool value);
  void movingInDirection(const engine::Vector3& vec);
  void run();
  bool tryDoAttack() override;
  void takeDamage(int64_t value) override;
  void rotatRole(const engine::Vector3& vec);
  void onBoardingTouch(engine::Collider* other);

  int64_t durability() const { return durValue; }
  int64_t durabilityPerSecond() const { return durSecValue; }
  CarrierData* getCarrierData() const { return carrierData; }

  engine::Collider* _trigger = nullptr;
  Weapon* secondaryWeapon = nullptr;
  std::string repairTag = "Role";
  int64_t artValue = 0;
  int64_t colValue = 0;
  int64_t durValue = 0;
  int64_t durSecValue = 0;
  float defaultSize = 0.5f;
  engine::GameObject* eff = nullptr;
  engine::ParticleSystem* dieEff = nullptr;
  engine::GameObject* dieEffObject = nullptr;
  int carrierLevel = 0;
  bool isTrueDeath = true;
  int carrierId = 0;

  static void bindFields(engine::FieldBinder& b);

 private:
  void explode();
  engine::Routine durabilityDecay();
  engine::Routine explosion();

  int _TypeCarrier = CarrierType::carrierPlace;
  CarrierData* carrierData = nullptr;
};
