/*
 * Instantiates a yard of objects from a resource template and checks the values its engine
 * components received, then feeds small JSON texts straight to the material reader. In the first
 * test, a log capture opened before loading also collects the complaints about an object with bad
 * values in the same yard. The fixture supplies the resource root and the engine that both tests
 * run under.
 */
#include <gtest/gtest.h>

#include "asset_test_components.h"
#include "engine/assets/BuiltinComponents.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace engine;
using namespace assets_test;

class BuiltinComponentsTest : public ::testing::Test {
 protected:
  // Declared before the engine, so it is built first and goes last: the engine lives its whole
  // life inside the fixture root.
  FixtureRoot root_;
  Engine engine_;
};

TEST_F(BuiltinComponentsTest, EngineTypesBuildFromTemplatesWithTheirFields) {
  // Opened before the load, because the messages checked at the end of the test come from loading
  // and building the yard.
  Log::Capture capture;
  GameObject* yard = Instantiate(Resources::Load<GameObjectTemplate>("Builtins/Yard"));
  ASSERT_NE(yard, nullptr);

  GameObject* house = yard->transform()->Find("House")->gameObject();
  EXPECT_EQ(house->layer(), LayerMask::NameToLayer("Transparent"));
  auto* box = house->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->center(), Vector3(0, 2, 0));
  EXPECT_EQ(box->size(), Vector3(4, 4, 3));
  auto* source = house->GetComponent<NavMeshSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->kind, NavMeshSource::Kind::Obstacle);
  auto* renderer = house->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(renderer->mesh()->parts.size(), 2u);
  EXPECT_EQ(renderer->mesh()->parts[1].kind, MeshKind::Cone);
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  // Kept for identity checks: the shed's renderer and the second slot of the faulty one must
  // return this very material, not an equal copy.
  const auto brick = renderer->sharedMaterials()[0];
  EXPECT_EQ(brick->shader()->name(), "Standard");
  EXPECT_FLOAT_EQ(brick->color().r, 0.7f);
  EXPECT_FLOAT_EQ(brick->GetFloat("_Mixture"), 0.25f);
  EXPECT_EQ(renderer->sharedMaterials()[1]->shader()->name(), "Unlit");
  // A tolerance of 1e-6 is wider than EXPECT_FLOAT_EQ's four float steps, which near 0.6 come to
  // about 2.4e-7.
  EXPECT_NEAR(renderer->sharedMaterials()[1]->color().b, 0.6f, 1e-6f);

  // A material file is one shared material for every renderer that names it.
  GameObject* shed = yard->transform()->Find("Shed")->gameObject();
  EXPECT_EQ(shed->layer(), LayerMask::NameToLayer("Floor"));
  auto* sphere = shed->GetComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(sphere->isTrigger());
  EXPECT_FLOAT_EQ(sphere->radius(), 2.5f);
  EXPECT_EQ(shed->GetComponent<MeshRenderer>()->sharedMaterial(), brick);
  EXPECT_EQ(shed->GetComponent<MeshRenderer>()->mesh()->parts[0].kind, MeshKind::Cylinder);

  GameObject* eye = yard->transform()->Find("Eye")->gameObject();
  ASSERT_NE(eye->GetComponent<Camera>(), nullptr);
  EXPECT_EQ(Camera::main(), eye->GetComponent<Camera>());
  EXPECT_FLOAT_EQ(eye->GetComponent<Camera>()->fieldOfView, 45.0f);
  EXPECT_EQ(eye->GetComponent<Camera>()->clearFlags, CameraClearFlags::SolidColor);
  ASSERT_NE(eye->GetComponent<Light>(), nullptr);
  EXPECT_EQ(eye->GetComponent<Light>()->type, LightType::Point);
  EXPECT_FLOAT_EQ(eye->GetComponent<Light>()->range, 12.0f);
  ASSERT_NE(eye->GetComponent<NavMeshAgent>(), nullptr);
  EXPECT_FLOAT_EQ(eye->GetComponent<NavMeshAgent>()->speed(), 6.0f);
  EXPECT_FLOAT_EQ(eye->GetComponent<NavMeshAgent>()->radius(), 0.6f);

  // Bad values are reported at their field and leave safe defaults; the good slot still loads.
  EXPECT_TRUE(
      capture.contains("component 'MeshRenderer' field 'mesh': unknown mesh kind 'Teapot'"));
  EXPECT_TRUE(
      capture.contains("field 'materials': material 0: no material resource 'Materials/None'"));
  EXPECT_TRUE(capture.contains("component 'NavMeshSource' field 'kind': unknown value 'Lava'"));
  GameObject* faulty = yard->transform()->Find("Faulty")->gameObject();
  auto* bad = faulty->GetComponent<MeshRenderer>();
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->mesh(), nullptr);
  // The failed slot keeps its place: two entries remain, slot 0 holds a non-null material and slot
  // 1 the brick. Dropping slot 0 would shift the brick to index 0.
  ASSERT_EQ(bad->sharedMaterials().size(), 2u);
  EXPECT_NE(bad->sharedMaterials()[0], nullptr);
  EXPECT_EQ(bad->sharedMaterials()[1], brick);
}

TEST_F(BuiltinComponentsTest, MaterialJsonRejectsUnknownShadersAndBadValues) {
  // Reused by the calls below. The exact comparison for '_Add' comes after the color failure, so
  // it also proves that a new message replaces the old one.
  std::string err;
  EXPECT_EQ(MaterialFromJson(nlohmann::json::parse(R"({"shader": "Glass"})"), "M", err), nullptr);
  EXPECT_EQ(err, "unknown shader 'Glass'");
  EXPECT_EQ(MaterialFromJson(nlohmann::json::parse(R"({"color": "red"})"), "M", err), nullptr);
  EXPECT_NE(err.find("\"color\""), std::string::npos);
  EXPECT_EQ(MaterialFromJson(nlohmann::json::parse(R"({"floats": {"_Add": "x"}})"), "M", err),
            nullptr);
  EXPECT_EQ(err, "float '_Add' is not a number");
  // The name in the JSON wins over the "M" passed in, so the material is called Glow.
  auto m = MaterialFromJson(nlohmann::json::parse(R"({"name": "Glow", "shader": "Transparent"})"),
                            "M", err);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name(), "Glow");
  EXPECT_TRUE(m->shader()->transparent());
}

}  // namespace
