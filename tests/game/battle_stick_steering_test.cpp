// Keys and a gamepad steer the battle's stick as a drag would.
#include <gtest/gtest.h>

#include <vector>

#include "battle/JoyStick.h"
#include "battle/StickSteering.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "frame_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class StickSteeringTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    engine::Screen::setSize(720, 1280);
    stick = engine::GameObject::Create("JoyStick")->AddComponent<JoyStick>();
    stick->setScreenSize(720, 1280);
    sub = JoyStick::OnMove.subscribe([this](Vector3 v) { published.push_back(v); });
    JoyStick::isActive(true);
    published.clear();
  }
  Vector3 lastFrame() {
    published.clear();
    engine().runFrames(1);
    return published.empty() ? Vector3(-9.0f) : published.back();
  }
  JoyStick* stick = nullptr;
  StickSteering keys;
  engine::Subscription sub;
  std::vector<Vector3> published;
};

TEST_F(StickSteeringTest, ADirectionPressesAndDragsTheStickAndZeroReleasesIt) {
  keys.steer({0, 1});  // W: up the screen
  EXPECT_TRUE(keys.holding());
  EXPECT_TRUE(stick->shown());
  EXPECT_FLOAT_EQ(stick->knobOffset().y, stick->Diameter);
  EXPECT_NEAR(glm::length(lastFrame() - Vector3(0, 1, 0)), 0.0f, 1e-5f);

  keys.steer({1, 1});  // D joins: the same press, dragged along the diagonal
  const Vector3 diagonal = lastFrame();
  EXPECT_NEAR(diagonal.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(diagonal.y, 0.7071f, 1e-3f);

  // A gamepad's half tilt moves the knob half way; the squad gets the direction alone.
  keys.steer({-0.5f, 0});
  EXPECT_FLOAT_EQ(stick->knobOffset().x, -0.5f * stick->Diameter);
  EXPECT_NEAR(glm::length(lastFrame() - Vector3(-1, 0, 0)), 0.0f, 1e-5f);

  published.clear();
  keys.steer({0, 0});
  ASSERT_EQ(published.size(), 1u);  // the release's zero, once
  EXPECT_EQ(published[0], Vector3(0.0f));
  EXPECT_FALSE(stick->shown());
  EXPECT_FALSE(keys.holding());
  keys.steer({0, 0});
  EXPECT_EQ(published.size(), 1u);
}

TEST_F(StickSteeringTest, AFingerOnTheStickKeepsItAndAnInactiveStickIgnoresKeys) {
  stick->OnPointerDown({100, 100});
  stick->OnDrag({100, 40});
  keys.steer({1, 0});
  EXPECT_FALSE(keys.holding());
  EXPECT_FLOAT_EQ(stick->knobOffset().y, -60.0f);  // still the finger's drag
  keys.steer({0, 0});
  EXPECT_TRUE(stick->shown()) << "keys let go of nothing they did not hold";
  stick->OnPointerUp();

  JoyStick::isActive(false);
  keys.steer({1, 0});
  EXPECT_FALSE(stick->shown());
  // Active again (a guide step confirmed) with the key still down: the next frame presses.
  JoyStick::isActive(true);
  keys.steer({1, 0});
  EXPECT_TRUE(keys.holding());
  // The battle ends under a held key: the stick lets go, and a new battle starts a new press.
  JoyStick::isActive(false);
  JoyStick::isActive(true);
  keys.steer({1, 0});
  EXPECT_TRUE(keys.holding());
  EXPECT_TRUE(stick->shown());
}

}  // namespace
