#include "ui/RosterWindows.h"

#include "engine/assets/ComponentRegistry.h"
#include "ui/RoleWidgets.h"
#include "ui/UIAwakeRole.h"
#include "ui/UICharacter.h"
#include "ui/UIRole.h"
#include "ui/UITryRole.h"
#include "ui/UIUnlockRole.h"

namespace {

template <typename T>
void declare() {
  auto& paths = UIWindow::childPaths()[T::WindowName];
  paths.clear();
  for (const char* p : T::paths()) paths.emplace_back(p);
}

}  // namespace

void registerRosterWindows() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<RoleModelDrag>("RoleModelDrag");
  ComponentRegistry::Register<UICharacter>(UICharacter::WindowName);
  ComponentRegistry::Register<UIRole>(UIRole::WindowName);
  ComponentRegistry::Register<UIAwakeRole>(UIAwakeRole::WindowName);
  ComponentRegistry::Register<UITryRole>(UITryRole::WindowName);
  ComponentRegistry::Register<UIUnlockRole>(UIUnlockRole::WindowName);
  declare<UICharacter>();
  declare<UIRole>();
  declare<UIAwakeRole>();
  declare<UITryRole>();
  declare<UIUnlockRole>();
}
