/*
 * Fills the engine's component registry, so that a type name read from a template or scene can be
 * turned into a C++ component. One function does all of it: the loading screen, the windows and
 * the map helpers first, then the units with their weapons, bullets, traps and effects. The names
 * of three enums go in as well, because the data spells those values as text. All of it must be in
 * place before the first template or scene that uses these names is loaded.
 */
#include "compose/GameComponents.h"

#include "actors/ActionEvent.h"
#include "actors/Bullet.h"
#include "actors/Carrier.h"
#include "actors/CarrierToHit.h"
#include "actors/Catapult.h"
#include "actors/ColdWeapon.h"
#include "actors/ColliderListener.h"
#include "actors/EffectsItem.h"
#include "actors/EffectsItem_DelayBlast.h"
#include "actors/EffectsItem_Poison.h"
#include "actors/Ejector.h"
#include "actors/Enemy.h"
#include "actors/Enemy_SW.h"
#include "actors/Enemy_XWJ.h"
#include "actors/FillImage.h"
#include "actors/Launcher.h"
#include "actors/Role.h"
#include "actors/Role_XiGua.h"
#include "actors/Trap.h"
#include "actors/TrapBullet.h"
#include "actors/TrapColdWeapon.h"
#include "actors/TrapEjector.h"
#include "actors/TrapLauncher.h"
#include "battle/CameraFollow.h"
#include "battle/Hostage.h"
#include "battle/JoyStick.h"
#include "battle/MapPointEditor.h"
#include "battle/PickUpObj.h"
#include "battle/TransparentControl.h"
#include "compose/Loading.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldBinder.h"
#include "ui/UINewbieGuide.h"
#include "ui/WindowComponents.h"

// The class in angle brackets and the string beside it are independent: the compiler does not
// check that they agree. Renaming a class must leave its string as the scene files spell it, and a
// mistyped string still compiles and shows up only when something is loaded.
void registerGameComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Loading>("Loading");
  registerWindowComponents();
  ComponentRegistry::Register<CameraFollow>("CameraFollow");
  ComponentRegistry::Register<TransparentControl>("TransparentControl");
  ComponentRegistry::Register<MapPointEditor>("MapPointEditor");
  ComponentRegistry::Register<JoyStick>("JoyStick");
  // The one registration here that passes its own field binder: the text is the field's name in
  // the data, the member pointer is where the value goes.
  ComponentRegistry::Register<NGTrigger>(
      "NGTrigger", [](engine::FieldBinder& b) { b.field("enterId", &NGTrigger::enterId); });

  // Units and what they fire or spawn.
  engine::RegisterEnumNames<BulletMoveType>({{"Line", BulletMoveType::Line},
                                             {"Toss", BulletMoveType::Toss},
                                             {"Trace", BulletMoveType::Trace}});
  // Written out by hand, so a new enumerator has no text form until it gets a pair here.
  engine::RegisterEnumNames<BulletHarmType>({{"Collision", BulletHarmType::Collision},
                                             {"Explosion", BulletHarmType::Explosion},
                                             {"Effect", BulletHarmType::Effect},
                                             {"Pierce", BulletHarmType::Pierce},
                                             {"Ejection", BulletHarmType::Ejection},
                                             {"Distance", BulletHarmType::Distance}});
  // None is entered by hand; the loop then adds a pair for each value allEffectsTypes() lists, so
  // a type added to that list needs no change here.
  std::vector<std::pair<std::string, EffectsType>> effectNames{{"None", EffectsType::None}};
  for (EffectsType t : allEffectsTypes()) effectNames.emplace_back(effectsTypeName(t), t);
  engine::RegisterEnumNames<EffectsType>(std::move(effectNames));
  ComponentRegistry::Register<ActionEvent>("ActionEvent");
  ComponentRegistry::Register<ColliderListener>("ColliderListener");
  ComponentRegistry::Register<FillImage>("FillImage");
  ComponentRegistry::Register<Role>("Role");
  // A variant needs an entry of its own, since the one for Role covers only the text "Role".
  ComponentRegistry::Register<Role_XiGua>("Role_XiGua");
  ComponentRegistry::Register<Enemy>("Enemy");
  ComponentRegistry::Register<Enemy_SW>("Enemy_SW");
  ComponentRegistry::Register<Enemy_XWJ>("Enemy_XWJ");
  ComponentRegistry::Register<ColdWeapon>("ColdWeapon");
  ComponentRegistry::Register<Ejector>("Ejector");
  ComponentRegistry::Register<Launcher>("Launcher");
  ComponentRegistry::Register<Catapult>("Catapult");
  ComponentRegistry::Register<Bullet>("Bullet");
  ComponentRegistry::Register<Carrier>("Carrier");
  ComponentRegistry::Register<CarrierToHit>("CarrierToHit");
  ComponentRegistry::Register<PickUpObj>("PickUpObj");
  ComponentRegistry::Register<Hostage>("Hostage");
  ComponentRegistry::Register<Trap>("Trap");
  ComponentRegistry::Register<TrapColdWeapon>("TrapColdWeapon");
  ComponentRegistry::Register<TrapEjector>("TrapEjector");
  ComponentRegistry::Register<TrapLauncher>("TrapLauncher");
  ComponentRegistry::Register<TrapBullet>("TrapBullet");
  ComponentRegistry::Register<EffectsItem>("EffectsItem");
  ComponentRegistry::Register<EffectsItem_ChaBei>("EffectsItem_ChaBei");
  ComponentRegistry::Register<EffectsItem_HuoJian>("EffectsItem_HuoJian");
  ComponentRegistry::Register<EffectsItem_JiQiang>("EffectsItem_JiQiang");
  ComponentRegistry::Register<EffectsItem_HuDun>("EffectsItem_HuDun");
  ComponentRegistry::Register<EffectsItem_Poison>("EffectsItem_Poison");
  ComponentRegistry::Register<EffectsItem_DelayBlast>("EffectsItem_DelayBlast");
}
