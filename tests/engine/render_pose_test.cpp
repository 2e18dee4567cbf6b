#include <gtest/gtest.h>

#include <string>

#include "engine/render/ProceduralPose.h"

using namespace engine;

namespace {

Vector3 moved(const Matrix4& m, Vector3 p) {
  return Vector3(m * Vector4(p, 1.0f));
}

TEST(ProceduralPose, StatesMoveTheModelAsTheyRead) {
  const Vector3 head{0, 1, 0};
  // Standing: only breathing, the head stays within a few centimetres.
  const Vector3 stand = moved(proceduralPose("standby", 0.3f, 0.3f), head);
  EXPECT_NEAR(stand.x, 0, 1e-4f);
  EXPECT_NEAR(stand.y, 1, 0.04f);
  // Running bobs up from the ground, never below it.
  for (float t : {0.0f, 0.05f, 0.1f, 0.17f, 0.3f}) {
    const Vector3 feet = moved(proceduralPose("run", t, 0), {0, 0, 0});
    EXPECT_GE(feet.y, -1e-4f);
    EXPECT_LE(feet.y, 0.11f);
  }
  // The strike leans forward (+Z) in the middle of the attack, back to upright at its end.
  EXPECT_GT(moved(proceduralPose("attack", 0.3f, 0.55f), head).z, 0.3f);
  EXPECT_NEAR(moved(proceduralPose("Attack", 1.0f, 1.0f), head).z, 0.0f, 0.02f);
  // Dying tips over backwards and sinks; the pose holds at the end.
  const Vector3 dead = moved(proceduralPose("die", 2.0f, 1.0f), head);
  EXPECT_LT(dead.y, 0.1f);
  EXPECT_LT(dead.z, -0.3f);
  // A skill spins a full turn: back where it started at the end.
  const Vector3 spun = moved(proceduralPose("skill", 1.0f, 1.0f), {0.5f, 0, 0});
  EXPECT_NEAR(spun.x, 0.5f, 1e-3f);
  EXPECT_GT(moved(proceduralPose("skill", 0.5f, 0.5f), head).y, 1.2f);
}

}  // namespace
