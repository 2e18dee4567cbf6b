#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/ProcessState.h"
#include "frame/TextFormat.h"

// Where everything lives in the packaged resources: each kind of resource is found by filling
// an id or a name into a fixed pattern. Getters load the resource (an empty reference when it
// is missing); the scene and table getters return the filled path.
//
// Images and videos are loaded as the asset kind the caller names (Res::getItemIcon<Sprite>(3)),
// so the rules stay here while the image and video kinds live in their own modules.
class Res {
 public:
  using Template = std::shared_ptr<engine::GameObjectTemplate>;

  // --- patterns ({0:s} a name, {0:d} and {0:D} a decimal integer) -------------------------
  static constexpr std::string_view UIWindowPath = "UIWindow/{0:s}";
  static constexpr std::string_view MapScenePath = "map_{0:d}";
  static constexpr std::string_view RoleIconPath = "Role/Icon/role_{0:d}";
  static constexpr std::string_view RolePath = "Role/Role_{0:s}";
  static constexpr std::string_view CarrierPath = "Carrier/Carrier_{0:s}";
  static constexpr std::string_view EnemyPath = "Enemy/Enemy_{0:s}";
  static constexpr std::string_view EffectsPath = "Effects/Effects_{0:s}";
  static constexpr std::string_view PickUpPath = "PickUp/{0:s}";
  static constexpr std::string_view ItemIconPath = "Item/item_{0:d}";
  static constexpr std::string_view InterestModelPath = "Image/InterestModel_{0:D}";
  static constexpr std::string_view BattleTaskIconPath = "Image/CT_{0:D}";
  static constexpr std::string_view LevelBgPath = "Image/LevelBg_{0:D}";
  static constexpr std::string_view LevelChallengePath = "Image/LevelC_{0:D}";
  static constexpr std::string_view LevelDifficultyPath = "Image/LevelD_{0:D}";
  static constexpr std::string_view BulletPath = "Bullet/{0:s}";
  static constexpr std::string_view TrapPath = "Trap/{0:s}";
  static constexpr std::string_view VideoPath = "Video/v{0:s}";
  static constexpr std::string_view DataTablePath = "Data/{0:s}";
  static constexpr std::string_view FlyImagePath = "FlyImage";

  // The pattern filled with one value.
  static std::string path(std::string_view pattern, const FormatArg& value);

  // --- object templates --------------------------------------------------------------------
  static Template getUIWindow(const std::string& windowClassName);
  // Roles by model text; also the hostage template and the hub's display model.
  static Template getRole(const std::string& model);
  static Template getCarrier(const std::string& model);
  static Template getEnemy(const std::string& model);
  static Template getEffects(const std::string& type);
  static Template getPickUp(const std::string& name);
  static Template getBullet(const std::string& name);
  // Traps and trap bullets.
  static Template getTrap(const std::string& name);
  static Template getFlyImage();

  // --- images --------------------------------------------------------------------------
  template <typename Image>
  static std::shared_ptr<Image> getRoleIcon(int icon) {
    return engine::Resources::Load<Image>(path(RoleIconPath, icon));
  }
  template <typename Image>
  static std::shared_ptr<Image> getItemIcon(int icon) {
    return engine::Resources::Load<Image>(path(ItemIconPath, icon));
  }
  template <typename Image>
  static std::shared_ptr<Image> getInterestModel(int mapId) {
    return engine::Resources::Load<Image>(path(InterestModelPath, mapId));
  }
  // The battle task icon by map type.
  template <typename Image>
  static std::shared_ptr<Image> getBattleTaskIcon(int mapType) {
    return engine::Resources::Load<Image>(path(BattleTaskIconPath, mapType));
  }
  template <typename Image>
  static std::shared_ptr<Image> getLevelBg(int difficulty) {
    return engine::Resources::Load<Image>(path(LevelBgPath, difficulty));
  }
  template <typename Image>
  static std::shared_ptr<Image> getLevelChallengeBg(int difficulty) {
    return engine::Resources::Load<Image>(path(LevelChallengePath, difficulty));
  }
  template <typename Image>
  static std::shared_ptr<Image> getLevelDifficultyIcon(int difficulty) {
    return engine::Resources::Load<Image>(path(LevelDifficultyPath, difficulty));
  }

  // --- videos ----------------------------------------------------------------------------
  template <typename Video>
  static std::shared_ptr<Video> getVideo(const std::string& name) {
    return engine::Resources::Load<Video>(path(VideoPath, name));
  }

  // --- paths only ------------------------------------------------------------------------
  // The scene name of a map by DMap.map: 1 → "map_1".
  static std::string getMapScenePath(int map);
  // "character" → "Data/character".
  static std::string getDataTablePath(const std::string& name);

  // Folders preloaded by the loading screen, kept here so their templates stay loaded for the
  // whole run. Nothing reads them.
  static inline std::vector<std::vector<Template>> ResList_GO;
  static inline std::vector<std::vector<std::shared_ptr<engine::Asset>>> ResList_AC;

  // Drops the kept folders (tests start each case from an empty cache).
  static void resetForTests();
  // Every file that uses this class registers the reset with engine::ProcessState.
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

 private:
  static Template loadTemplate(std::string_view pattern, const std::string& name);
};
