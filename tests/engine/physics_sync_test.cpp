// The world between steps: queries see every change made since the last sync (and only sync
// again when something changed), and each collider's body stays right as the hierarchy and
// the bodies on it change.
#include <functional>

#include "physics_fixture.h"

namespace {

using namespace engine;
using kr_test::PhysicsTest;

// Each edit between two rays, with no step between: the second ray must see it.
struct QueryEdit {
  const char* name;
  std::function<void(GameObject*)> edit;
  bool hitAfter;
  float distanceAfter;
};

class RayAfterEditTest : public PhysicsTest, public ::testing::WithParamInterface<QueryEdit> {};

TEST_P(RayAfterEditTest, SecondRaySeesTheEdit) {
  GameObject* unit = object("Unit", {0, 0, 5});
  body(unit, true);
  box(unit, {1, 1, 1});
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));  // synced here, nothing changed
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));  // and nothing to sync now
  GetParam().edit(unit);
  const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit);
  ASSERT_EQ(got, GetParam().hitAfter);
  if (got) {
    EXPECT_NEAR(hit.distance, GetParam().distanceAfter, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RayAfterEditTest,
    ::testing::Values(
        QueryEdit{"Moved",
                  [](GameObject* u) {
                    u->transform()->setPosition({0, 0, 8});
                  },
                  true, 7.5f},
        QueryEdit{"ParentMoved",
                  [](GameObject* u) {
                    GameObject* holder = GameObject::Create("Holder");
                    u->transform()->SetParent(holder->transform(), false);
                    holder->transform()->setPosition({0, 0, 2});
                  },
                  true, 6.5f},
        QueryEdit{"Centre",
                  [](GameObject* u) {
                    u->GetComponent<BoxCollider>()->setCenter({0, 0, -2});
                  },
                  true, 2.5f},
        QueryEdit{"Size",
                  [](GameObject* u) {
                    u->GetComponent<BoxCollider>()->setSize({1, 1, 3});
                  },
                  true, 3.5f},
        QueryEdit{"MadeTrigger",
                  [](GameObject* u) { u->GetComponent<BoxCollider>()->setIsTrigger(true); }, false,
                  0.0f},
        QueryEdit{"ColliderDisabled",
                  [](GameObject* u) { u->GetComponent<BoxCollider>()->setEnabled(false); }, false,
                  0.0f},
        QueryEdit{"Deactivated", [](GameObject* u) { u->SetActive(false); }, false, 0.0f},
        QueryEdit{"SecondCollider",
                  [](GameObject* u) {
                    GameObject* other = GameObject::Create("Other");
                    other->transform()->setPosition({0, 0, 2});
                    other->AddComponent<SphereCollider>()->setRadius(0.5f);
                    (void)u;
                  },
                  true, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// A trigger and a static box overlap; the pair reports only while a Rigidbody carries the
// trigger (on its object or a parent). Each change to which body is above the trigger must
// show at the next step, however it came about.
TEST_F(PhysicsTest, TriggerFindsItsBodyAfterEveryHierarchyChange) {
  GameObject* wall = object("Wall", {0, 0, 0});
  box(wall, {2, 2, 2});
  GameObject* carrierA = object("CarrierA", {0, 0, 0});
  body(carrierA, true);
  GameObject* carrierB = object("CarrierB", {0, 0, 0});
  body(carrierB, true);
  GameObject* plain = object("Plain", {0, 0, 0});
  GameObject* sensor = object("Sensor", {0, 0, 0}, plain->transform());
  sphere(sensor, 0.5f, true);
  GameObject* tip = object("Tip", {0, 0, 0}, sensor->transform());  // a deeper trigger
  sphere(tip, 0.3f, true);
  kr_test::Tally* tally = record(wall);
  steps(2);
  EXPECT_EQ(tally->enters, 0) << "no body above: two static colliders";

  const auto expect = [&](const char* what, int enters, int exits) {
    steps(2);
    EXPECT_EQ(tally->enters, enters) << what;
    EXPECT_EQ(tally->exits, exits) << what;
  };
  sensor->transform()->SetParent(carrierA->transform());
  expect("moved under a body", 2, 0);
  sensor->transform()->SetParent(carrierB->transform());
  expect("moved from one body to another", 2, 0);
  carrierB->GetComponent<Rigidbody>()->setEnabled(false);
  expect("its body disabled", 2, 2);
  carrierB->GetComponent<Rigidbody>()->setEnabled(true);
  expect("its body enabled again", 4, 2);
  carrierB->transform()->SetParent(carrierA->transform());
  GameObject::Destroy(carrierB->GetComponent<Rigidbody>());
  expect("its body destroyed: the one above it now carries it", 4, 2);
  GameObject::Destroy(carrierA->GetComponent<Rigidbody>());
  expect("the last body above destroyed", 4, 4);
  plain->AddComponent<Rigidbody>()->setIsKinematic(true);
  sensor->transform()->SetParent(plain->transform());
  expect("back under an object that got a body", 6, 4);
}

}  // namespace
