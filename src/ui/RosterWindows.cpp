/*
 * Makes the hero windows known to the UI: their components, the openers that show them by name,
 * and the child paths they expect. The openers only run when called; each gets its window from
 * WindowManage, shows it with sample data and returns it, or nullptr when there is none. The same
 * call also connects the battle screen's hero announcement to the unlock window.
 */
#include "ui/RosterWindows.h"

#include "engine/assets/ComponentRegistry.h"
#include "profile/UserData.h"
#include "ui/RoleWidgets.h"
#include "ui/UIAwakeRole.h"
#include "ui/UIBattle.h"
#include "ui/UICharacter.h"
#include "ui/UIRole.h"
#include "ui/UITryRole.h"
#include "ui/UIUnlockRole.h"
#include "ui/WindowOpeners.h"

namespace {

// Clearing first makes a repeated registration replace the window's list instead of appending
// duplicates to it.
template <typename T>
void declare() {
  auto& paths = UIWindow::childPaths()[T::WindowName];
  paths.clear();
  for (const char* p : T::paths()) paths.emplace_back(p);
}

template <typename T>
T* windowOf() {
  WindowManage* manage = WindowManage::Manage();
  return manage ? manage->getWindow<T>() : nullptr;
}

// The first role's owned stage (its first stage while it is locked).
DCharacter* firstRole() {
  // With no profile the id is 0, which stage() turns into nullptr, so the fallback to record 1001
  // applies.
  UserData* user = UserData::Manage();
  const int owned = user ? user->getRoleIdByType(1001) : 0;
  DCharacter* stage = RoleWidgets::stage(owned);
  return stage ? stage : RoleWidgets::stage(1001);
}

}  // namespace

void registerRosterWindows() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<RoleModelDrag>("RoleModelDrag");
  ComponentRegistry::Register<UICharacter>(UICharacter::WindowName);
  // Opened by name (screenshots) the way a player first meets them.
  registerWindow<UIRole>([]() -> UIWindow* {
    UIRole* w = windowOf<UIRole>();
    if (w) w->show(firstRole(), {});
    return w;
  });
  registerWindow<UIAwakeRole>([]() -> UIWindow* {
    UIAwakeRole* w = windowOf<UIAwakeRole>();
    if (w) w->show(firstRole());
    return w;
  });
  registerWindow<UITryRole>([]() -> UIWindow* {
    UITryRole* w = windowOf<UITryRole>();
    if (w) w->show(std::function<void()>{});
    return w;
  });
  registerWindow<UIUnlockRole>([]() -> UIWindow* {
    UIUnlockRole* w = windowOf<UIUnlockRole>();
    if (w) w->show(RoleWidgets::stage(1002), {});
    return w;
  });
  // A won map that names a hero announces it.
  UIBattle::steps.unlockRole = [](int roleId) {
    // The window is fetched when a hero is announced, not at registration, so nothing is created
    // early.
    if (UIUnlockRole* w = windowOf<UIUnlockRole>()) w->show(RoleWidgets::stage(roleId), {});
  };
  declare<UICharacter>();
  declare<UIRole>();
  declare<UIAwakeRole>();
  declare<UITryRole>();
  declare<UIUnlockRole>();
}
