// The shipped map scenes: what the battle code finds in them, and the layout points they were
// generated around.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "battle/CameraFollow.h"
#include "battle/TransparentControl.h"
#include "compose/GameComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshGather.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "run_command.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

const fs::path kAssets = KR_ASSETS_DIR;

nlohmann::json layouts() {
  std::ifstream in(kAssets.parent_path() / "tools" / "scene_layouts.json");
  return nlohmann::json::parse(in, nullptr, false);
}

Vector3 xz(const std::string& text) {
  const size_t colon = text.find(':');
  return {std::stof(text.substr(0, colon)), 0.0f, std::stof(text.substr(colon + 1))};
}

// Horizontal distance from a point to a box's footprint (boxes of the scenes are upright).
float footprintDistance(const NavBox& box, const Vector3& p) {
  const Vector3 local = glm::inverse(glm::normalize(box.rotation)) * (p - box.center);
  const float dx = std::max(std::fabs(local.x) - box.halfExtents.x, 0.0f);
  const float dz = std::max(std::fabs(local.z) - box.halfExtents.z, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

class MapScenesTest : public ::testing::TestWithParam<nlohmann::json> {
 protected:
  void SetUp() override {
    Resources::setRoot(kAssets.string());
    registerGameComponents();
  }
  Engine engine_;
};

TEST_P(MapScenesTest, HoldsWhatTheBattleFindsAndKeepsItsPointsWalkable) {
  const nlohmann::json& entry = GetParam();
  const std::string name = entry["scene"];
  Scene* scene = nullptr;
  {
    Log::Capture capture;
    scene = SceneManager::LoadScene(name);
    for (const auto& line : capture.lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
  }
  ASSERT_NE(scene, nullptr);

  for (const char* path : {"GameScenes/Roles", "GameScenes/Enemys", "GameScenes/Carrier",
                           "GameScenes/Hostages", "GameScenes/PickUp", "GameScenes/Traps",
                           "GameScenes/Effects", "GameScenes/Bullets", "GameScenes/TrapBullets"}) {
    const std::string rest = std::string(path).substr(std::string("GameScenes/").size());
    GameObject* root = GameObject::Find("GameScenes");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->transform()->Find(rest), nullptr) << path;
  }

  // The floor: tagged and layered "Floor", solid, and the nav mesh's walkable source.
  const auto floors = GameObject::FindGameObjectsWithTag("Floor");
  ASSERT_EQ(floors.size(), 1u);
  EXPECT_EQ(floors[0]->layer(), LayerMask::NameToLayer("Floor"));
  EXPECT_NE(floors[0]->GetComponent<BoxCollider>(), nullptr);
  ASSERT_NE(floors[0]->GetComponent<NavMeshSource>(), nullptr);
  EXPECT_EQ(floors[0]->GetComponent<NavMeshSource>()->kind, NavMeshSource::Kind::Floor);

  // Buildings fade: on the "Transparent" layer, with a collider for the camera's rays and
  // drawn with materials it can swap.
  const auto builds = GameObject::FindGameObjectsWithTag("Build");
  EXPECT_GT(builds.size(), 30u);
  for (GameObject* b : builds) {
    SCOPED_TRACE(b->name());
    EXPECT_EQ(b->layer(), LayerMask::NameToLayer("Transparent"));
    EXPECT_NE(b->GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(b->GetComponent<NavMeshSource>(), nullptr);
    auto* renderer = b->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->mesh(), nullptr);
    ASSERT_FALSE(renderer->sharedMaterials().empty());
    EXPECT_GE(static_cast<int>(renderer->sharedMaterials().size()),
              renderer->mesh()->materialSlotCount());
    for (const auto& m : renderer->sharedMaterials()) {
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->shader()->name(), "Standard");
    }
  }

  // The battle camera: the main camera, its world height and z the follow offsets, looking
  // down along that offset.
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const Vector3 pos = camera->transform()->position();
  EXPECT_FLOAT_EQ(pos.y, 18.0f);
  EXPECT_FLOAT_EQ(pos.z, -28.0f);
  const Vector3 forward = camera->transform()->forward();
  EXPECT_GT(glm::dot(forward, glm::normalize(Vector3(0.0f, -18.0f, 28.0f))), 0.999f);
  auto* follow = camera->gameObject()->GetComponent<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  EXPECT_FLOAT_EQ(follow->height, 18.0f);
  EXPECT_FLOAT_EQ(follow->dist, -28.0f);
  auto* fade = camera->gameObject()->GetComponent<TransparentControl>();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->transparentLayer, 1 << LayerMask::NameToLayer("Transparent"));
  EXPECT_FLOAT_EQ(fade->destTransparent, 0.2f);
  EXPECT_FLOAT_EQ(fade->fadeInTime, 1.0f);
  // The fader aims at the units' bodies; the narrow lens keeps a hero readable on a phone.
  EXPECT_FLOAT_EQ(fade->height, 0.8f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
  EXPECT_NE(GameObject::Find("Directional Light"), nullptr);
  EXPECT_NE(GameObject::Find("Directional Light")->GetComponent<Light>(), nullptr);

  // Guide volumes where the layout asks for them: a trigger box at the point.
  for (const auto& t : entry.value("guideTriggers", nlohmann::json::array())) {
    const std::string path = "NGTrigger_" + std::to_string(t["enterId"].get<int>());
    GameObject* guides = GameObject::Find("GuideTriggers");
    ASSERT_NE(guides, nullptr);
    Transform* volume = guides->transform()->Find(path);
    ASSERT_NE(volume, nullptr) << path;
    const Vector3 at = xz(t["point"]);
    EXPECT_FLOAT_EQ(volume->position().x, at.x);
    EXPECT_FLOAT_EQ(volume->position().z, at.z);
    auto* box = volume->gameObject()->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
  }

  // Every free point of the layout stays clear and walkable from the first birth point.
  const float clearance = layouts()["clearance"];
  const NavMeshBuildInput input = GatherNavMeshInput(*scene);
  for (const auto& text : entry["freePoints"]) {
    const Vector3 p = xz(text);
    for (const NavBox& box : input.obstacles)
      EXPECT_GE(footprintDistance(box, p), clearance - 1e-3f)
          << "point " << text.get<std::string>();
  }
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(input));
  const Vector3 birth = xz(entry["birthPoints"][0]);
  for (const auto& text : entry["freePoints"]) {
    const Vector3 p = xz(text);
    auto on = mesh.FindNearestPoint(p, Vector3(0.3f, 1.0f, 0.3f));
    ASSERT_TRUE(on.has_value()) << "point " << text.get<std::string>();
    EXPECT_TRUE(mesh.IsReachable(birth, *on)) << "point " << text.get<std::string>();
  }
}

std::vector<nlohmann::json> shippedScenes() {
  std::vector<nlohmann::json> out;
  const nlohmann::json all = layouts();
  if (all.is_object())
    for (const auto& s : all["scenes"]) out.push_back(s);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, MapScenesTest, ::testing::ValuesIn(shippedScenes()),
                         [](const auto& info) {
                           return info.param["scene"].template get<std::string>();
                         });

// The committed scenes are the generator's output for the committed layouts.
TEST(MapScenes, MatchTheGeneratorOutput) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const std::string cmd =
      "python3 '" + (kAssets.parent_path() / "tools" / "gen_scenes.py").string() + "' --check 2>&1";
  const CommandResult run = runCommand(cmd);
  EXPECT_EQ(run.status, 0) << run.out;
}

}  // namespace
