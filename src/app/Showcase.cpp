#include "app/Showcase.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace app {
namespace {

// Puts the unit's model into an animation state, part way through.
void pose(engine::GameObject* unit, const char* state, float normalizedTime) {
  if (!unit) return;
  if (auto* anim = unit->GetComponentInChildren<engine::Animator>())
    anim->Play(state, normalizedTime);
}

engine::GameObject* place(const std::string& path, engine::Vector3 at, float yaw) {
  auto t = engine::Resources::Load<engine::GameObjectTemplate>(path);
  if (!t) return nullptr;
  engine::GameObject* go = engine::Instantiate(t);
  if (!go) return nullptr;
  go->transform()->setPosition(at);
  go->transform()->setRotation(engine::quatFromEuler({0, yaw, 0}));
  return go;
}

// The first birth point of the first map record on this scene ("x:z:1" in mapSet), as the
// squad would start; the camera moves there the way it follows the squad.
engine::Vector3 squadStart(int sceneNumber) {
  engine::Vector3 at{0, 0, 0};
  if (auto table = engine::Resources::Load<engine::TextAsset>("Data/map_level")) {
    const auto rows = nlohmann::json::parse(table->text(), nullptr, false);
    for (const auto& row : rows.is_array() ? rows : nlohmann::json::array()) {
      if (!row.is_object() || row.value("map", 0) != sceneNumber) continue;
      std::stringstream points(row.value("mapSet", std::string()));
      std::string point;
      while (std::getline(points, point, ';')) {
        float x = 0, z = 0;
        int kind = 0;
        if (std::sscanf(point.c_str(), "%f:%f:%d", &x, &z, &kind) == 3 && kind == 1) {
          at = {x, 0, z};
          break;
        }
      }
      break;
    }
  }
  if (engine::Camera* cam = engine::Camera::main()) {
    engine::Vector3 eye = cam->transform()->position();
    const engine::Vector3 dir = cam->transform()->forward();
    const float back = dir.y < -0.05f ? -eye.y / dir.y * dir.z : 0.0f;
    cam->transform()->setPosition({at.x, eye.y, at.z - back});
  }
  return at;
}

float yawTowards(engine::Vector3 from, engine::Vector3 to) {
  return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

}  // namespace

bool placeShowcase(const std::string& name, int sceneNumber) {
  const engine::Vector3 c = squadStart(sceneNumber);
  if (name == "battle") {
    for (int i = 0; i < 8; ++i) {
      const float a = i * 0.785f;
      const float r = i == 0 ? 0.0f : 1.6f;
      const engine::Vector3 at{c.x + r * std::sin(a), 0, c.z - 4.0f + r * std::cos(a)};
      pose(place("Role/Role_" + std::to_string(1001 + i + 100 * (i % 3)), at, 0), "attack",
           0.15f * i);
    }
    const int enemies[] = {3001, 3002, 3003, 3005, 3006, 3017, 3008, 3009, 3010, 3011, 3012};
    for (int i = 0; i < 44; ++i) {
      const float a = i * 2.399f;  // golden angle: an even crowd
      const float r = 4.5f + 5.0f * std::sqrt((i % 11) / 11.0f + 0.05f);
      const engine::Vector3 at{c.x + r * std::sin(a), 0, c.z + 2.0f + r * std::cos(a) * 0.8f};
      engine::GameObject* e =
          place("Enemy/Enemy_" + std::to_string(enemies[i % 11]), at, yawTowards(at, c));
      if (i % 9 == 4)
        pose(e, "die", 0.5f);
      else
        pose(e, "run", 0.1f * i);
    }
    place("Enemy/Enemy_3014", {c.x + 1.0f, 0, c.z + 10.0f}, 180);
    // A shield over the squad and a poison cloud in the crowd.
    place("Effects/Effects_HuDun", {c.x, 0, c.z - 4.0f}, 0);
    place("Effects/Effects_Mogu", {c.x - 5.0f, 0, c.z + 4.0f}, 0);
    return true;
  }
  if (name == "heroes") {
    // Three rows (the stages) of the eight families, the camera close in front.
    for (int stage = 0; stage < 3; ++stage)
      for (int f = 0; f < 8; ++f)
        place(
            "Role/Role_" + std::to_string(1001 + f + 100 * stage),
            {c.x - 2.45f + (f % 4) * 1.6f + (f / 4) * 0.8f, 0, c.z + stage * 2.6f + (f / 4) * 1.3f},
            180);
    if (engine::Camera* cam = engine::Camera::main()) {
      cam->transform()->setPosition({c.x, 5.5f, c.z - 6.5f});
      cam->transform()->setRotation(engine::quatFromEuler({30, 0, 0}));
    }
    return true;
  }
  if (name == "props") {
    // The three reward boxes, a food truck and the trap kinds around the squad's start, with
    // the fire and warning parts shown as they look when the trap fires.
    for (int i = 0; i < 3; ++i)
      place("PickUp/PickUp_" + std::to_string(i + 1), {c.x - 3.6f + 1.6f * i, 0, c.z - 3.0f}, 200);
    place("Carrier/Carrier_9001", {c.x - 3.0f, 0, c.z + 0.5f}, 140);
    const int traps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 9; ++i) {
      const engine::Vector3 at{c.x - 3.6f + 3.6f * (i % 3), 0, c.z + 5.0f + 3.6f * (i / 3)};
      engine::GameObject* trap = place("Trap/Trap_" + std::to_string(traps[i]), at, 180);
      if (!trap) continue;
      for (const char* shown : {"Weapon/Warn", "Moving/Weapon/Nozzle0/Flame",
                                "Moving/Weapon/Nozzle1/Flame", "Weapon/Nozzle0/Flame"})
        if (engine::Transform* part = trap->transform()->Find(shown))
          part->gameObject()->SetActive(true);
    }
    if (engine::Camera* cam = engine::Camera::main()) {
      cam->transform()->setPosition({c.x - 0.5f, 11.0f, c.z - 8.0f});
      cam->transform()->setRotation(engine::quatFromEuler({45, 0, 0}));
    }
    return true;
  }
  std::fprintf(stderr, "kettlerun: --showcase %s: no such showcase (battle, heroes, props)\n",
               name.c_str());
  return false;
}

}  // namespace app
