// A second camera drawing into a picture that the UI shows: the role windows' display stage.
#include <memory>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "render_fixture.h"

using namespace engine;

namespace {

using GlPicture = RenderFixture;

TEST_F(GlPicture, AStageCameraDrawsItsOwnLitLayerIntoThePictureTheUiShows) {
  constexpr int kStage = 13;
  // The world: a white block in front of the main camera, lit by the white sun.
  box("Block", {0, 1, 0}, {3, 3, 3}, {1, 1, 1, 1});

  // The stage far above, on a layer of its own: a white ball, a red block over it, and a
  // green light that only the stage's layer takes.
  const Vector3 at{0, 500, 0};
  MeshRenderer* ball = shape("Ball", MeshKind::Sphere, at, {2, 2, 2}, {1, 1, 1, 1});
  MeshRenderer* top = box("Top", at + Vector3(0, 1.7f, 0), {1, 0.6f, 1}, {1, 0, 0, 1});
  ball->gameObject()->setLayer(kStage);
  top->gameObject()->setLayer(kStage);
  auto* lamp = GameObject::Create("StageLight");
  lamp->transform()->setRotation(quatFromEuler({10, 0, 0}));
  auto* light = lamp->AddComponent<Light>();
  light->color = {0, 1, 0, 1};
  light->cullingMask = 1 << kStage;
  auto* eye = GameObject::Create("StageCamera");
  eye->transform()->setPosition(at + Vector3(0, 0.4f, -6));
  auto* stageCamera = eye->AddComponent<Camera>();
  stageCamera->fieldOfView = 40;
  stageCamera->cullingMask = 1 << kStage;
  stageCamera->clearFlags = CameraClearFlags::SolidColor;
  stageCamera->backgroundColor = {0, 0, 1, 1};
  auto picture = RenderTexture::create("Stage", 96, 96);
  stageCamera->targetTexture = picture;
  EXPECT_FLOAT_EQ(stageCamera->aspect(), 1.0f);  // the picture's, not the screen's

  // The picture in the middle of the screen: 360 × 360 reference units, 90 × 90 pixels.
  auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  auto* go = GameObject::Create("Picture", canvas->transform());
  RectTransform::Of(go)->setSizeDelta({360, 360});
  go->AddComponent<RawImage>()->setTexture(picture);

  const auto image = frame();
  const int cx = kWidth / 2, cy = kHeight / 2;
  const Color centre = image.at(cx, cy + 8);  // the ball, under the block
  EXPECT_GT(centre.g, centre.r + 0.25f) << "the stage's green light, not the white sun";
  EXPECT_GT(centre.g, centre.b + 0.25f);
  const Color upper = image.at(cx, cy - 26);  // the block is on top: rows are not flipped
  EXPECT_GT(upper.r, upper.g + 0.3f);
  const Color lower = image.at(cx, cy + 38);
  EXPECT_LT(lower.r, 0.3f);
  const Color corner = image.at(cx - 42, cy - 42);
  EXPECT_GT(corner.b, 0.8f) << "the stage's background";
  EXPECT_LT(corner.r, 0.2f);
  // Beside the picture the main camera's world: the block lit white, not green.
  const Color world = image.at(cx - 60, cy);
  EXPECT_NEAR(world.r, world.g, 0.08f);

  // A picture no camera draws any more shows nothing (the world behind it).
  eye->SetActive(false);
  const Color gone = frame().at(cx - 42, cy - 42);
  EXPECT_LT(gone.b, 0.8f);
}

}  // namespace
