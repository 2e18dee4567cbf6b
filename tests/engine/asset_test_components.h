/*
 * Gives the asset tests two components, a journal of lifecycle calls and a guard object that
 * prepares the fixtures. The guard saves the resource root, points it at the fixture folder,
 * registers the enum names and both components, and empties the journal. Templates then fill the
 * bound fields, and Awake copies what it finds into unbound fields and adds a journal line, so a
 * test can check both the values and the moment they arrived.
 */
#pragma once
// Component types the asset and scene tests build from their fixture files.
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"

namespace assets_test {

using namespace engine;

// Lifecycle calls in the order they happened, "Awake:Turret/Helper" and so on.
inline std::vector<std::string>& journal() {
  // One vector is shared by every source file that includes this header, and it outlives a single
  // test, hence the clear in FixtureRoot.
  static std::vector<std::string> j;
  return j;
}

enum class Mode { Idle, Patrol, Chase };

struct Helper : Component {
  int power = 0;
  bool awoken = false;
  void Awake() override {
    awoken = true;
    journal().push_back("Awake:" + gameObject()->name() + "/Helper");
  }
  void OnDestroy() override { journal().push_back("OnDestroy:" + gameObject()->name()); }
  static void bindFields(FieldBinder& b) { b.field("power", &Helper::power); }
};

struct Gunner : Component {
  int ammo = 0;
  int64_t damage = 0;
  float speed = 0;
  bool armed = false;
  std::string label;
  Vector3 aim{0.0f};
  Vector2 offset{0.0f};
  Color tint;
  Mode mode = Mode::Idle;
  std::vector<int> levels;
  std::vector<std::string> names;
  std::vector<Mode> modes;
  Ref<Transform> muzzle;
  Ref<GameObject> body;
  Helper* helper = nullptr;
  Ref<Helper> gunHelper;
  std::vector<Ref<GameObject>> parts;

  // What Awake saw.
  bool sawMuzzle = false;
  // Starts at -1 so that a Helper with the default power 0 differs from a missing reference or an
  // Awake that never ran.
  int sawHelperPower = -1;
  int sawGunHelperPower = -1;
  int sawAmmo = -1;

  void Awake() override {
    sawMuzzle = static_cast<bool>(muzzle);
    sawHelperPower = helper ? helper->power : -1;
    sawGunHelperPower = gunHelper ? gunHelper->power : -1;
    sawAmmo = ammo;
    journal().push_back("Awake:" + gameObject()->name() + "/Gunner");
  }

  static void bindFields(FieldBinder& b) {
    b.field("ammo", &Gunner::ammo)
        .field("damage", &Gunner::damage)
        .field("speed", &Gunner::speed)
        .field("armed", &Gunner::armed)
        .field("label", &Gunner::label)
        .field("aim", &Gunner::aim)
        .field("offset", &Gunner::offset)
        .field("tint", &Gunner::tint)
        .field("mode", &Gunner::mode)
        .field("levels", &Gunner::levels)
        .field("names", &Gunner::names)
        .field("modes", &Gunner::modes)
        .field("muzzle", &Gunner::muzzle)
        .field("body", &Gunner::body)
        .field("helper", &Gunner::helper)
        .field("gunHelper", &Gunner::gunHelper)
        .field("parts", &Gunner::parts);
  }
};

inline void registerTestComponents() {
  RegisterEnumNames<Mode>({{"Idle", Mode::Idle}, {"Patrol", Mode::Patrol}, {"Chase", Mode::Chase}});
  ComponentRegistry::Register<Helper>("Helper");
  ComponentRegistry::Register<Gunner>("Gunner");
}

// Points Resources at the test fixtures for the lifetime of a test.
class FixtureRoot {
 public:
  // The old root is saved in the initializer list, before the body replaces it; the destructor
  // needs it to undo the change.
  FixtureRoot() : previous_(Resources::root()) {
    Resources::setRoot(KR_FIXTURES_DIR "/assets");
    registerTestComponents();
    journal().clear();
  }
  ~FixtureRoot() { Resources::setRoot(previous_); }

 private:
  std::string previous_;
};

}  // namespace assets_test
