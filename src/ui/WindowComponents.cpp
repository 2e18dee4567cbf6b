/*
 * Ties the class names used in templates to their C++ types. Widgets and other parts go straight
 * to ComponentRegistry, while windows go through registerWindow, which also makes them open by
 * name. Some groups are left to helpers such as registerRosterWindows.
 */
#include "ui/WindowComponents.h"

#include "battle/FlyImageManage.h"
#include "battle/JoyStick.h"
#include "data/LocalizationConfig.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldBinder.h"
#include "engine/video/VideoPlayer.h"
#include "ui/RosterWindows.h"
#include "ui/ShopWindows.h"
#include "ui/UIAnimation.h"
#include "ui/UIBattle.h"
#include "ui/UIDialogs.h"
#include "ui/UIGameOver.h"
#include "ui/UIInterestingMode.h"
#include "ui/UILeveList.h"
#include "ui/UIMain.h"
#include "ui/UISettings.h"
#include "ui/UIWindow.h"
#include "ui/WindowOpeners.h"
#include "ui/XPToggle.h"
#include "ui/XPWidgets.h"

void registerWindowComponents() {
  using engine::ComponentRegistry;
  // The quoted names are what templates write. Renaming a member leaves templates working;
  // changing its string does not.
  ComponentRegistry::Register<LocalizationConfig>("LocalizationConfig", [](engine::FieldBinder& b) {
    b.field("Key", &LocalizationConfig::Key);
    b.field("Text", &LocalizationConfig::Text);
    b.field("Font", &LocalizationConfig::Font);
    b.field("Image", &LocalizationConfig::Image);
  });
  // The base class has no WindowName, which registerWindow reads, so it is registered directly and
  // gets no opener.
  ComponentRegistry::Register<UIWindow>("UIWindow");
  ComponentRegistry::Register<UIAnimation>("UIAnimation");
  ComponentRegistry::Register<XPButton>("XPButton");
  ComponentRegistry::Register<XPToggle>("XPToggle");
  ComponentRegistry::Register<XPToggleGroup>("XPToggleGroup");
  ComponentRegistry::Register<XPImageState>("XPImageState");
  ComponentRegistry::Register<XPProgres>("XPProgres");
  ComponentRegistry::Register<XPPointer>("XPPointer");

  registerWindow<UIPause>();
  registerWindow<UIQuitgame>();
  registerWindow<UIResurrection>();
  declareDialogPaths();
  registerWindow<UIMain>();
  declareHubPaths();
  registerWindow<UISettings>();
  declareSettingsPaths();

  // The battle HUD carries the stick drawn on screen.
  ComponentRegistry::Register<JoyStick>("JoyStick");
  // The battle window gets its own opener in place of the plain show that registerWindow would
  // use.
  registerWindow<UIBattle>(&UIBattle::openOverMap);
  declareBattlePaths();

  // These are parts placed inside windows, not windows themselves, so they need no opener.
  ComponentRegistry::Register<FlyImage>("FlyImage");
  ComponentRegistry::Register<engine::VideoPlayer>("VideoPlayer", [](engine::FieldBinder& b) {
    b.field("isLooping", &engine::VideoPlayer::isLooping);
  });
  ComponentRegistry::Register<UIGORewardItem>("UIGORewardItem");
  ComponentRegistry::Register<WinningRoleItem>("WinningRoleItem");
  registerSettleWindows();
  registerRosterWindows();
  registerShopWindows();
  registerWindow<UIInterestingMode>();
  registerWindow<UILeveList>();
  declareInterestingModePaths();
  declareLeveListPaths();
}
