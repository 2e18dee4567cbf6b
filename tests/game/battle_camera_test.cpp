/*
 * Checks two components of the battle camera by stepping the engine frame by frame, with 40 frames
 * to a second of game time. The first group drives CameraFollow through static game events: a
 * centre position moves the camera directly, while a move animation clears
 * GameConfig::isCanCameraFollow until the camera is back at the centre role. The second group puts
 * walls between a camera and watched transforms, then reads TransparentControl's bookkeeping and
 * the walls' materials. A wall is found in one frame and starts to fade in the next, which is why
 * many frame counts are written as 1 + n.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "battle/CameraFollow.h"
#include "battle/TransparentControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame_fixture.h"

namespace {

using engine::Vector3;

void expectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// --- camera follow -------------------------------------------------------------------------

class CameraFollowTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The lambda reads `centre` when it is called, so a test can empty it after SetUp and the
    // camera sees the change.
    CameraFollow::setCenterRoleSource([this]() -> std::optional<Vector3> { return centre; });
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    // Placed before the component is added: dist and height are taken from this z and y, and the
    // tests expect them before any frame has run.
    go->transform()->setPosition({3, 18, -28});
    camera = go->AddComponent<CameraFollow>();
  }
  Vector3 at() const { return camera->transform()->position(); }

  std::optional<Vector3> centre = Vector3(10, 0, 10);
  CameraFollow* camera = nullptr;
};

// Only height and depth are kept as an offset. The camera starts at x = 3 yet lands on x = 5 for a
// centre at x = 5, and z becomes 7 - 28 = -21.
TEST_F(CameraFollowTest, FollowsAtTheOffsetItWasPlacedWith) {
  EXPECT_FLOAT_EQ(camera->dist, -28.0f);
  EXPECT_FLOAT_EQ(camera->height, 18.0f);
  GameEvents::CenterPointPosition.Invoke({5, 1, 7});
  EXPECT_EQ(at(), Vector3(5, 18, -21));  // at once, height fixed

  // With the flag off the event is still delivered, but the camera must ignore it.
  GameConfig::isCanCameraFollow = false;
  GameEvents::CenterPointPosition.Invoke({50, 0, 50});
  EXPECT_EQ(at(), Vector3(5, 18, -21));
}

// Without a callback the whole trip runs by itself: two seconds out, one second held, then back,
// with following switched on only at the end.
TEST_F(CameraFollowTest, ShowsThePointThenReturnsToTheCentreRole) {
  GameEvents::OnCameraMoveAnimation.Invoke({-20, 0, 40}, nullptr);
  EXPECT_FALSE(GameConfig::isCanCameraFollow);
  const Vector3 start = at();
  // The end position is the shown point plus the camera's offset: z is 40 - 28 = 12, and y stays
  // at the height of 18.
  const Vector3 shown(-20, 18, 12);

  engine().runFrames(40);  // half way in time is half way in place with sine in-out
  // Speed peaks at the midpoint, at about 0.8 units a frame along z, so a tolerance of 0.3 is
  // tighter than one frame of travel.
  expectNear(at(), (start + shown) * 0.5f, 0.3f);
  GameEvents::CenterPointPosition.Invoke({0, 0, 0});  // the squad moving changes nothing
  // Starts at the 40 frames already run; the predicate adds one for each check, so the total can
  // be compared with 80 frames.
  int frames = 40;
  ASSERT_TRUE(engine().runUntil(50, [&] {
    ++frames;
    return engine::sqrMagnitude(at() - shown) < 1e-6f;
  }));
  EXPECT_GE(frames, 79);  // two seconds
  EXPECT_LE(frames, 82);

  engine().runFrames(38);  // held for a second
  EXPECT_EQ(at(), shown);
  EXPECT_FALSE(GameConfig::isCanCameraFollow);
  ASSERT_TRUE(engine().runUntil(200, [] { return GameConfig::isCanCameraFollow; }));
  // The way back ends at the centre source's (10, 0, 10) plus the offset, not at the (0, 0, 0)
  // sent by the event during the move.
  EXPECT_EQ(at(), Vector3(10, 18, -18));
  GameEvents::CenterPointPosition.Invoke({1, 0, 2});
  EXPECT_EQ(at(), Vector3(1, 18, -26));
}

// A callback changes who ends the hold: it runs once on arrival, and the camera then stays put,
// even for 400 frames, until OnCallBackCamera is raised.
TEST_F(CameraFollowTest, WithACallbackFollowingWaitsForTheCallBackEvent) {
  int called = 0;
  GameEvents::OnCameraMoveAnimation.Invoke({0, 0, 0}, [&] { ++called; });
  ASSERT_TRUE(engine().runUntil(100, [&] { return called == 1; }));
  EXPECT_EQ(at(), Vector3(0, 18, -28));
  engine().runFrames(400);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(GameConfig::isCanCameraFollow);
  GameEvents::CenterPointPosition.Invoke({4, 0, 4});
  EXPECT_EQ(at(), Vector3(0, 18, -28));

  GameEvents::OnCallBackCamera.Invoke();
  // The return takes longer than one second, and following must stay off during it, or centre
  // events would pull the camera away from its path.
  engine().runFrames(40);
  EXPECT_FALSE(GameConfig::isCanCameraFollow) << "still on its way back";
  ASSERT_TRUE(engine().runUntil(60, [] { return GameConfig::isCanCameraFollow; }));
  EXPECT_EQ(at(), Vector3(10, 18, -18));
}

// With no position to return to, the flag is set inside the event call itself, with no frame run;
// otherwise following would stay off for good.
TEST_F(CameraFollowTest, WithoutACentreRoleFollowingResumesAtOnce) {
  centre.reset();
  GameConfig::isCanCameraFollow = false;
  engine::Log::Capture capture;
  GameEvents::OnCallBackCamera.Invoke();
  EXPECT_TRUE(GameConfig::isCanCameraFollow);
  EXPECT_TRUE(capture.contains("no centre role"));
}

// The events are static and outlive the camera, so a handler left behind would be called on a
// destroyed component.
TEST_F(CameraFollowTest, ADestroyedCameraLeavesTheEvents) {
  engine::GameObject::Destroy(camera->gameObject());
  engine().runFrames(1);
  EXPECT_TRUE(GameEvents::CenterPointPosition.empty());
  EXPECT_TRUE(GameEvents::OnCameraMoveAnimation.empty());
  EXPECT_TRUE(GameEvents::OnCallBackCamera.empty());
}

// --- occlusion fading ----------------------------------------------------------------------

constexpr int kTransparentLayer = 8;
// A layer outside the fader's mask, for walls that block the view but must stay opaque.
constexpr int kBuildLayer = 12;

// The camera at (0, 10, -20) looks at a role at the origin along a line that crosses z = -10 at
// (0, 5), the middle of a default wall. The wall covers x from -5 to 5, so roles near x = 0 are
// hidden. A role at x = 30 is seen along a line crossing at x = 15, clear of it.
class FadeTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->transform()->setPosition({0, 10, -20});
    fader = cam->AddComponent<TransparentControl>();
  }

  // A wall across the view at z = -10, 10 wide, with one renderer of `materials` slots.
  engine::GameObject* wall(const char* name, int layer, size_t materials = 1, float x = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->setLayer(layer);
    go->transform()->setPosition({x, 5, -10});
    go->AddComponent<engine::BoxCollider>()->setSize({10, 20, 1});
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    std::vector<std::shared_ptr<engine::Material>> list;
    for (size_t i = 0; i < materials; ++i) list.push_back(shared(i));
    renderer->setSharedMaterials(list);
    return go;
  }
  // Creates materials up to slot i on demand and hands the same one to each wall that asks for
  // that slot. Walls therefore really share materials, and a fade that wrote to the shared one
  // would show on the others.
  std::shared_ptr<engine::Material> shared(size_t i) {
    while (sharedMats.size() <= i) {
      auto m = std::make_shared<engine::Material>();
      // Different values per channel, so a fade that lost or mixed up the colour would be noticed.
      m->setColor({0.5f, 0.25f, 1.0f, 1.0f});
      sharedMats.push_back(m);
    }
    return sharedMats[i];
  }
  engine::Transform* role(const char* name, const Vector3& at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->setPosition(at);
    return go->transform();
  }
  static float alpha(engine::MeshRenderer* r, size_t slot = 0) {
    return r->sharedMaterials()[slot]->color().a;
  }

  TransparentControl* fader = nullptr;
  std::vector<std::shared_ptr<engine::Material>> sharedMats;
};

// Alpha drops by 0.02 a frame from 1.0 to a floor of 0.2: 20 frames give 0.6, 40 give 0.2, and 20
// more change nothing. The restore has no fade back; it happens within one frame.
TEST_F(FadeTest, AWallFadesOverOneSecondAndIsRestoredInTheFirstFreeFrame) {
  EXPECT_EQ(TransparentControl::Control.get(), fader);
  // The field is a bit mask, not a layer index: layer 8 is 1 << 8 = 256.
  EXPECT_EQ(fader->transparentLayer, 1 << kTransparentLayer);
  engine::GameObject* w = wall("Wall", kTransparentLayer);
  // With no collider it can't be hit itself, so it fades only because the wall above it was hit.
  auto* trim = engine::GameObject::Create("Trim", w->transform())
                   ->AddComponent<engine::MeshRenderer>();  // a child without a collider
  trim->setSharedMaterial(shared(0));
  auto* renderer = w->GetComponent<engine::MeshRenderer>();
  engine::Transform* hero = role("Hero", {0, 0, 0});
  fader->addTarget(hero);
  fader->addTarget(hero);
  EXPECT_EQ(fader->targetObject.size(), 1u);

  engine().runFrames(1);
  ASSERT_EQ(fader->transparentDic.size(), 2u) << "the wall and its child";
  EXPECT_NE(renderer->sharedMaterials()[0], sharedMats[0]);
  EXPECT_EQ(renderer->sharedMaterials()[0]->shader()->name(), "Transparent");
  EXPECT_FLOAT_EQ(alpha(renderer), 1.0f) << "the fade starts on the next frame";

  engine().runFrames(20);
  EXPECT_NEAR(alpha(renderer), 0.6f, 1e-4f);
  EXPECT_NEAR(alpha(trim), 0.6f, 1e-4f);
  engine().runFrames(20);
  EXPECT_NEAR(alpha(renderer), 0.2f, 1e-4f);
  engine().runFrames(20);
  EXPECT_NEAR(alpha(renderer), 0.2f, 1e-4f);
  const engine::Color rgb = renderer->sharedMaterials()[0]->color();
  EXPECT_FLOAT_EQ(rgb.r, 0.5f);
  EXPECT_FLOAT_EQ(rgb.g, 0.25f);
  // The shared material itself never changed.
  EXPECT_FLOAT_EQ(sharedMats[0]->color().a, 1.0f);
  EXPECT_EQ(sharedMats[0]->shader()->name(), "Standard");

  hero->setPosition({30, 0, 0});  // out of the wall's shadow
  engine().runFrames(1);
  EXPECT_TRUE(fader->transparentDic.empty());
  EXPECT_EQ(renderer->sharedMaterials()[0], sharedMats[0]);
  EXPECT_EQ(trim->sharedMaterials()[0], sharedMats[0]);

  // Blocking again starts a new fade from opaque.
  hero->setPosition({0, 0, 0});
  // One frame finds the wall and ten fade it: 1 - 10 × 0.02 = 0.8. Continuing from the old alpha
  // would give a lower value.
  engine().runFrames(11);
  EXPECT_NEAR(alpha(renderer), 0.8f, 1e-4f);
}

// The numbers are those of one alpha stepped by 0.02 for each slot in turn. After 20 frames slot 1
// has had step 40 (0.2) while slot 0 still shows step 39 (0.22), reaching the floor one frame
// later.
TEST_F(FadeTest, TwoMaterialsFadeTwiceAsFast) {
  auto* renderer = wall("Wall", kTransparentLayer, 2)->GetComponent<engine::MeshRenderer>();
  fader->addTarget(role("Hero", {0, 0, 0}));
  engine().runFrames(1 + 10);
  EXPECT_NEAR(alpha(renderer, 1), 0.6f, 1e-4f);
  engine().runFrames(10);
  EXPECT_NEAR(alpha(renderer, 1), 0.2f, 1e-4f);  // half a second
  EXPECT_NEAR(alpha(renderer, 0), 0.22f, 1e-4f);
  engine().runFrames(1);
  EXPECT_NEAR(alpha(renderer, 0), 0.2f, 1e-4f);
}

// Both view lines hit the same wall. Fading it once per role would already reach 0.2 after these
// 20 frames instead of 0.6.
TEST_F(FadeTest, AWallBlockingTwoRolesIsFadedOnce) {
  auto* renderer = wall("Wall", kTransparentLayer)->GetComponent<engine::MeshRenderer>();
  fader->addTarget(role("Hero", {0, 0, 0}));
  fader->addTarget(role("Friend", {1, 0, 0}));
  engine().runFrames(1 + 20);
  EXPECT_EQ(fader->transparentDic.size(), 1u);
  EXPECT_NEAR(alpha(renderer), 0.6f, 1e-4f);
}

// Each wall fails one condition: the building blocks the view on the wrong layer, and the hedge
// has the right layer but stands at x = 40.
TEST_F(FadeTest, OnlyTheFadingLayerFades) {
  auto* building = wall("Building", kBuildLayer)->GetComponent<engine::MeshRenderer>();
  auto* hedge = wall("Hedge", kTransparentLayer, 1, 40)->GetComponent<engine::MeshRenderer>();
  fader->addTarget(role("Hero", {0, 0, 0}));
  engine().runFrames(40);
  EXPECT_TRUE(fader->transparentDic.empty());
  EXPECT_EQ(building->sharedMaterials()[0], sharedMats[0]);
  EXPECT_FALSE(building->isInstance(0));
  EXPECT_EQ(hedge->sharedMaterials()[0], sharedMats[0]) << "not in the way";
}

// Removing the last target freezes everything: the wall keeps its entry and its alpha of 0.6,
// neither fading on nor coming back. Giving the materials back is clearTarget's job.
TEST_F(FadeTest, WithoutWatchedUnitsNothingIsFadedOrRestored) {
  auto* renderer = wall("Wall", kTransparentLayer)->GetComponent<engine::MeshRenderer>();
  engine::Transform* hero = role("Hero", {0, 0, 0});
  engine().runFrames(20);
  EXPECT_TRUE(fader->transparentDic.empty());

  fader->addTarget(hero);
  engine().runFrames(1 + 20);
  fader->reomveTarget(hero);
  engine().runFrames(20);
  EXPECT_EQ(fader->transparentDic.size(), 1u) << "kept as it was";
  EXPECT_NEAR(alpha(renderer), 0.6f, 1e-4f);
}

TEST_F(FadeTest, ClearingGivesFadedWallsTheirMaterialsBack) {
  engine::GameObject* gone = wall("Gone", kTransparentLayer, 1, 1);
  auto* renderer = wall("Wall", kTransparentLayer, 2)->GetComponent<engine::MeshRenderer>();
  engine::Transform* hero = role("Hero", {0, 0, 0});
  fader->addTarget(hero);
  engine().runFrames(1 + 20);
  // One entry per renderer, not per material: the two-slot wall counts once.
  ASSERT_EQ(fader->transparentDic.size(), 2u);
  engine::GameObject::Destroy(gone);  // a faded wall that is gone by the time of the clear
  engine().runFrames(1);

  fader->clearTarget();
  EXPECT_TRUE(fader->targetObject.empty());
  EXPECT_TRUE(fader->transparentDic.empty());
  EXPECT_TRUE(renderer->sharedMaterials() == (std::vector{sharedMats[0], sharedMats[1]}));

  // Faded again later, it starts from opaque and comes back to its own materials, not to
  // copies of the first fade.
  fader->addTarget(hero);
  engine().runFrames(1 + 5);
  EXPECT_NEAR(alpha(renderer, 1), 0.8f, 1e-4f);
  hero->setPosition({30, 0, 0});
  engine().runFrames(1);
  EXPECT_TRUE(fader->transparentDic.empty());
  EXPECT_TRUE(renderer->sharedMaterials() == (std::vector{sharedMats[0], sharedMats[1]}));
  EXPECT_FLOAT_EQ(sharedMats[1]->color().a, 1.0f);
}

// A destroyed wall loses its entry and a destroyed role leaves the target list, while the
// surviving role stays watched.
TEST_F(FadeTest, DestroyedUnitsAndWallsAreDropped) {
  engine::GameObject* w = wall("Wall", kTransparentLayer);
  engine::Transform* hero = role("Hero", {0, 0, 0});
  engine::Transform* friendRole = role("Friend", {1, 0, 0});
  fader->addTarget(hero);
  fader->addTarget(friendRole);
  engine().runFrames(2);
  ASSERT_EQ(fader->transparentDic.size(), 1u);
  engine::GameObject::Destroy(w);
  engine::GameObject::Destroy(hero->gameObject());
  engine().runFrames(2);
  EXPECT_TRUE(fader->transparentDic.empty());
  EXPECT_EQ(fader->targetObject.size(), 1u);
}

TEST_F(FadeTest, AnUnknownLayerNameFadesNothing) {
  engine::GameObject* cam = engine::GameObject::Create("Other Camera");
  // Kept inactive so that the layer name can be changed before activation turns it into a mask; an
  // unknown name gives an empty mask and a log line.
  cam->SetActive(false);
  auto* other = cam->AddComponent<TransparentControl>();
  other->transparentLayerName = "Glass";
  engine::Log::Capture capture;
  cam->SetActive(true);
  EXPECT_EQ(other->transparentLayer, 0);
  EXPECT_TRUE(capture.contains("Glass"));
}

}  // namespace
