// The joystick as an input component: pointer press, drag and release in screen pixels.
#include <gtest/gtest.h>

#include <vector>

#include "battle/JoyStick.h"
#include "engine/core/GameObject.h"
#include "frame_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class JoyStickTest : public FrameTest {
 protected:
  // The subscription comes before activation, and whatever activation publishes is thrown away, so
  // counts start from the test's own input.
  void SetUp() override {
    FrameTest::SetUp();
    stick = engine::GameObject::Create("JoyStick")->AddComponent<JoyStick>();
    stick->setScreenSize(720, 1280);
    sub = JoyStick::OnMove.subscribe([this](Vector3 v) { published.push_back(v); });
    JoyStick::isActive(true);
    published.clear();
  }
  JoyStick* stick = nullptr;
  engine::Subscription sub;
  std::vector<Vector3> published;
};

// `to` is an absolute screen position, so the raw offset is `to` minus (100, 100), before the dead
// zone and the radius apply.
struct Drag {
  const char* name;
  Vector2 to;      // from a press at (100, 100)
  Vector3 knob;    // knob offset after the drag
  bool publishes;  // a frame then publishes the knob's direction
};

class JoyStickDrag : public JoyStickTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(JoyStickDrag, MovesTheKnobAndPublishesItsDirection) {
  const Drag& d = GetParam();
  stick->OnPointerDown({100, 100});
  engine().runFrames(1);
  EXPECT_TRUE(published.empty()) << "a knob at the centre publishes nothing";
  stick->OnDrag(d.to);
  EXPECT_FLOAT_EQ(stick->knobOffset().x, d.knob.x);
  EXPECT_FLOAT_EQ(stick->knobOffset().y, d.knob.y);
  engine().runFrames(1);
  // Asserted before published[0] is read; the frame after the press added nothing, so this counts
  // the drag's frame alone.
  ASSERT_EQ(published.size(), d.publishes ? 1u : 0u);
  if (d.publishes) {
    // The length is dropped: knobs 3 and 100 pixels to the right both publish (1, 0, 0).
    EXPECT_NEAR(glm::length(published[0] - glm::normalize(d.knob)), 0.0f, 1e-5f);
  }
}

// The dead zone is not subtracted: 3 pixels move the knob by 3, while 2 leave it at 0. The 250
// pixel drag is cut to 100.
const Drag kDrags[] = {
    {"three_pixels_move_the_knob", {103, 100}, {3, 0, 0}, true},
    {"two_pixels_are_the_dead_zone", {102, 100}, {0, 0, 0}, false},
    {"long_drag_is_held_at_the_radius", {350, 100}, {100, 0, 0}, true},
    {"up_is_positive_y", {100, 160}, {0, 60, 0}, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, JoyStickDrag, ::testing::ValuesIn(kDrags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoyStickTest, ReleasePublishesZeroOnceAndDeactivatingReleases) {
  stick->OnPointerDown({100, 100});
  stick->OnDrag({200, 100});
  engine().runFrames(2);
  // A held knob publishes on each frame, even without a new pointer event.
  EXPECT_EQ(published.size(), 2u);
  published.clear();
  JoyStick::isActive(false);  // while dragging: one zero vector
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0], Vector3(0.0f));
  engine().runFrames(3);
  EXPECT_EQ(published.size(), 1u);
  // Inactive: presses are ignored.
  stick->OnPointerDown({100, 100});
  stick->OnDrag({200, 100});
  EXPECT_EQ(stick->knobOffset(), Vector3(0.0f));
}

TEST_F(JoyStickTest, PressesBeyondTheConfiguredWidthAreIgnored) {
  engine::GameObject* other = engine::GameObject::Create("Half");
  other->SetActive(false);
  JoyStick* half = other->AddComponent<JoyStick>();
  // Set while the object is inactive, so activation already finds it. Half of 720 puts the limit
  // at 360, between the presses at 500 and 200.
  half->screenWidth = 0.5f;
  other->SetActive(true);
  half->setScreenSize(720, 1280);
  half->OnPointerDown({500, 100});  // right half
  EXPECT_FALSE(half->shown());
  half->OnPointerDown({200, 100});
  EXPECT_TRUE(half->shown());
}

}  // namespace
