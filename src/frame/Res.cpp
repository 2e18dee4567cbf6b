/*
 * Turns names and ids into resource paths and loads object templates from them. The template
 * getters that take a name pass it with their own pattern to loadTemplate, which fills the pattern
 * through path and asks engine::Resources; the scene and table getters stop at the path.
 */
#include "frame/Res.h"

std::string Res::path(std::string_view pattern, const FormatArg& value) {
  // The value becomes argument 0, so a pattern can use only index 0: "Role/Role_{0:s}" with "7"
  // gives "Role/Role_7".
  return formatText(pattern, std::vector<FormatArg>{value});
}

Res::Template Res::loadTemplate(std::string_view pattern, const std::string& name) {
  return engine::Resources::Load<engine::GameObjectTemplate>(path(pattern, name));
}

Res::Template Res::getUIWindow(const std::string& windowClassName) {
  return loadTemplate(UIWindowPath, windowClassName);
}

Res::Template Res::getRole(const std::string& model) {
  return loadTemplate(RolePath, model);
}

Res::Template Res::getCarrier(const std::string& model) {
  return loadTemplate(CarrierPath, model);
}

Res::Template Res::getEnemy(const std::string& model) {
  return loadTemplate(EnemyPath, model);
}

Res::Template Res::getEffects(const std::string& type) {
  return loadTemplate(EffectsPath, type);
}

Res::Template Res::getPickUp(const std::string& name) {
  return loadTemplate(PickUpPath, name);
}

Res::Template Res::getBullet(const std::string& name) {
  return loadTemplate(BulletPath, name);
}

Res::Template Res::getTrap(const std::string& name) {
  return loadTemplate(TrapPath, name);
}

Res::Template Res::getFlyImage() {
  // This pattern has no item to fill, so it is loaded as it stands.
  return engine::Resources::Load<engine::GameObjectTemplate>(std::string(FlyImagePath));
}

std::string Res::getMapScenePath(int map) {
  return path(MapScenePath, map);
}

std::string Res::getDataTablePath(const std::string& name) {
  return path(DataTablePath, name);
}

void Res::resetForTests() {
  ResList_GO.clear();
  ResList_AC.clear();
}
