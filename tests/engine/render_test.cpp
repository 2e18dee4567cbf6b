/*
 * Checks the render side as data, without drawing: what renderers, cameras, lights, particles and
 * trails report after they are set up or after frames have run. A test that needs game objects
 * first constructs a local Engine, since GameObject::Create is given no engine and depends on one
 * being alive. Time moves only through runFrames, whose default step is 1/40 s, so frame counts
 * below translate directly into seconds. Expected positions and sizes are worked out by hand from
 * the inputs and compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Compares component by component, so a failure names the axis. The tolerance is an absolute limit
// per axis, and passing 0 demands equal values.
void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Materials, CopiesStayOnTheirRendererAndTheSharedOnesComeBack) {
  Engine engine;
  auto wall = std::make_shared<Material>(Shader::Find("Standard"), "Wall");
  wall->setColor({0.8f, 0.7f, 0.6f, 1.0f});
  auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>(Mesh::Primitive(MeshKind::Box));
  auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>(Mesh::Primitive(MeshKind::Box));
  a->setSharedMaterials({wall});
  b->setSharedMaterials({wall});

  // What a fade does: remember the shared list, take copies, make them transparent.
  const auto remembered = a->sharedMaterials();
  // materials() swaps the renderer's shared entries for private copies on the first call, whereas
  // sharedMaterials() above only reads the list. Reading the shared list after this line would no
  // longer give back the wall.
  const auto copy = a->materials().front();
  ASSERT_NE(copy, wall);
  EXPECT_EQ(a->materials().front(), copy);  // made once, then kept
  EXPECT_TRUE(a->isInstance(0));
  copy->setShader(Shader::Find("Transparent"));
  copy->setColor({0.8f, 0.7f, 0.6f, 0.2f});
  copy->SetFloat("_Add", 1.0f);

  EXPECT_EQ(wall->shader()->name(), "Standard");
  // The queue follows the shader: changing the copy to Transparent moves it to 3000, while the
  // wall keeps the 2000 of Standard.
  EXPECT_EQ(wall->renderQueue(), 2000);
  EXPECT_EQ(copy->renderQueue(), 3000);
  EXPECT_FLOAT_EQ(wall->color().a, 1.0f);
  EXPECT_FLOAT_EQ(wall->GetFloat("_Add"), 0.0f);
  // Both renderers were given the same wall, so b shows whether a's private copy leaked into the
  // shared material.
  EXPECT_EQ(b->sharedMaterial(), wall);
  EXPECT_FALSE(b->isInstance(0));
  EXPECT_FLOAT_EQ(copy->color().r, 0.8f);  // the copy started from the original's values

  // Assigning the shared list also drops the private copies, so slot 0 stops counting as an
  // instance and the next materials() call has to copy afresh.
  a->setSharedMaterials(remembered);
  EXPECT_EQ(a->sharedMaterial(), wall);
  EXPECT_FALSE(a->isInstance(0));
  // The next fade copies the original again, not the old faded copy.
  const auto again = a->materials().front();
  EXPECT_NE(again, copy);
  EXPECT_NE(again, wall);
  // Had the faded copy been reused, this would read Transparent and the alpha below would be 0.2.
  EXPECT_EQ(again->shader()->name(), "Standard");
  EXPECT_FLOAT_EQ(again->color().a, 1.0f);
}

TEST(Materials, PropertiesShadersAndRefusals) {
  auto unit = Material::Create("Standard", "Unit");
  ASSERT_TRUE(unit);
  EXPECT_TRUE(unit->HasProperty("_Add"));
  EXPECT_TRUE(unit->HasProperty("_Mixture"));
  EXPECT_TRUE(unit->HasProperty("_Color"));
  EXPECT_FALSE(unit->HasProperty("_Glow"));
  unit->SetFloat("_Mixture", 1.0f);
  // Setting a name the shader does not declare adds it to this material, so HasProperty turns from
  // false to true.
  unit->SetFloat("_Glow", 0.5f);
  EXPECT_TRUE(unit->HasProperty("_Glow"));
  EXPECT_FLOAT_EQ(unit->GetFloat("_Mixture"), 1.0f);
  // Reading an absent property is not an error: a float comes back as 0 and a colour as a default
  // Color.
  EXPECT_FLOAT_EQ(unit->GetFloat("_Missing"), 0.0f);
  EXPECT_EQ(unit->GetColor("_Missing"), Color{});
  unit->setRenderQueue(2450);
  EXPECT_EQ(unit->renderQueue(), 2450);
  // A negative queue removes the override of 2450 and falls back to the shader's own 2000.
  unit->setRenderQueue(-1);
  EXPECT_EQ(unit->renderQueue(), 2000);

  const Shader* transparent = Shader::Find("Transparent");
  ASSERT_TRUE(transparent);
  EXPECT_EQ(transparent->blend(), BlendMode::AlphaBlend);
  EXPECT_FALSE(transparent->zWrite());

  Log::Capture log;
  EXPECT_EQ(Shader::Find("Toon/Outline"), nullptr);
  EXPECT_EQ(Material::Create("Toon/Outline"), nullptr);
  // The name failed twice, once through Find and once through Create, yet the message appears a
  // single time.
  EXPECT_EQ(log.count("Shader \"Toon/Outline\" not found"), 1u);
  // A null shader is refused with a log line and the material keeps the one it had, so shader()
  // can still be dereferenced afterwards.
  unit->setShader(nullptr);
  EXPECT_EQ(unit->shader()->name(), "Standard");
  EXPECT_TRUE(log.contains("refusing a missing shader"));
}

TEST(Meshes, CompositionBoundsFollowTheTransform) {
  Engine engine;
  auto crate = std::make_shared<Mesh>();
  // A unit box raised by 0.5 stands on the ground and spans y from 0 to 1.
  crate->parts.push_back({MeshKind::Box, {0.0f, 0.5f, 0.0f}});
  MeshPart lid{MeshKind::Cylinder, {0.0f, 1.0f, 0.0f}};
  lid.rotation = quatFromEuler({0.0f, 0.0f, 90.0f});  // lying along X: 2 long
  lid.scale = {0.5f, 1.0f, 0.5f};
  lid.materialIndex = 1;
  crate->parts.push_back(lid);
  // Part indices 0 and 1 need two material slots.
  EXPECT_EQ(crate->materialSlotCount(), 2);
  expectNear(crate->bounds().min(), {-1.0f, 0.0f, -0.5f});
  // The lid reaches 1 either way along X. Its radius is 0.5 * 0.5 = 0.25 around y = 1, so the top
  // is 1.25, while the box still sets the depth of 0.5.
  expectNear(crate->bounds().max(), {1.0f, 1.25f, 0.5f});

  GameObject* go = GameObject::Create("crate");
  auto* r = go->AddComponent<MeshRenderer>(crate);
  go->transform()->setPosition({10.0f, 0.0f, 5.0f});
  go->transform()->setLocalScale(Vector3(2.0f));
  // Scale applies before position: x is 10 plus or minus 1 * 2, y runs from 0 to 1.25 * 2 = 2.5,
  // and z is 5 plus or minus 0.5 * 2.
  const Bounds world = r->bounds();
  expectNear(world.min(), {8.0f, 0.0f, 4.0f});
  expectNear(world.max(), {12.0f, 2.5f, 6.0f});
  EXPECT_TRUE(world.Contains({10.0f, 1.0f, 5.0f}));
  r->setEnabled(false);
  EXPECT_FALSE(r->isActiveAndEnabled());

  std::string error;
  auto fromJson = Mesh::fromJson(
      nlohmann::json::parse(
          R"({"name": "Tree", "parts": [ {"kind": "Cylinder", "scale": [0.2, 1, 0.2]},
                                     {"kind": "Cone", "offset": [0, 1.5, 0], "material": 1} ]})"),
      &error);
  ASSERT_TRUE(fromJson) << error;
  EXPECT_EQ(fromJson->parts[1].kind, MeshKind::Cone);
  // The cylinder gives no material and takes index 0; with the cone's index 1 that makes two
  // slots.
  EXPECT_EQ(fromJson->materialSlotCount(), 2);
  Log::Capture log;
  EXPECT_FALSE(Mesh::fromJson(nlohmann::json::parse(R"({"parts": [{"kind": "Torus"}]})"), &error));
  // The error text carries the path of the offending field, so a bad mesh file can be traced to
  // one part.
  EXPECT_NE(error.find("parts[0].kind"), std::string::npos);
  EXPECT_FALSE(Mesh::fromJson(
      nlohmann::json::parse(R"({"parts": [{"kind": "Box", "offset": [1, 2]}]})"), &error));
  // An offset needs three numbers; a pair is rejected instead of being padded with a zero.
  EXPECT_NE(error.find("parts[0].offset"), std::string::npos);
}

// Gives each camera test a fresh engine and one camera tagged MainCamera. The engine is a member,
// so it is already constructed when SetUp creates the first object.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->gameObject()->setTag("MainCamera");
  }
  Engine engine;
  // A plain pointer to a component that belongs to its game object; the fixture does not delete
  // it.
  Camera* cam = nullptr;
};

TEST_F(CameraTest, APointStraightAheadLandsInTheMiddle) {
  EXPECT_EQ(cam->pixelWidth(), 720);
  EXPECT_EQ(cam->pixelHeight(), 1280);
  // The middle of 720 by 1280 is (360, 640), and z carries the distance in front of the camera in
  // world units.
  expectNear(cam->WorldToScreenPoint({0.0f, 0.0f, 10.0f}), {360.0f, 640.0f, 10.0f});

  // Turned and moved: still the centre, at the distance along forward.
  cam->transform()->setPosition({1.0f, 12.0f, -8.0f});
  cam->transform()->setEulerAngles({50.0f, 30.0f, 0.0f});
  // Seven units along forward must come back as z = 7 whatever the rotation, which shows that z is
  // depth along the view direction and not a world axis.
  const Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 7.0f;
  expectNear(cam->WorldToScreenPoint(ahead), {360.0f, 640.0f, 7.0f});

  // Right is +X and up is +Y on the screen; the top edge sits at the half field of view.
  cam->transform()->setPosition(Vector3(0.0f));
  // The quaternion takes w first, so this is the identity rotation.
  cam->transform()->setRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // The vertical field of view is 60 degrees, so at depth 10 the top edge lies 10 * tan(30) = 5.77
  // up. The right edge follows from the aspect ratio: 5.77 * 720 / 1280 = 3.25.
  const float top = 10.0f * std::tan(glm::radians(30.0f));
  expectNear(cam->WorldToScreenPoint({0.0f, top, 10.0f}), {360.0f, 1280.0f, 10.0f});
  expectNear(cam->WorldToScreenPoint({top * 720.0f / 1280.0f, 0.0f, 10.0f}),
             {720.0f, 640.0f, 10.0f});

  // The GL matrices agree with the projection.
  const Vector3 p(1.5f, -2.0f, 9.0f);
  const Vector4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vector4(p, 1.0f);
  const Vector3 vp = cam->WorldToViewportPoint(p);
  // Dividing by w gives coordinates from -1 to 1; halving and adding 0.5 maps them to the
  // viewport's 0 to 1. Only x and y are compared here.
  EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, vp.x, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, vp.y, 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
  cam->transform()->setPosition({3.0f, 15.0f, -12.0f});
  cam->transform()->setEulerAngles({45.0f, -20.0f, 0.0f});
  // Both projections must invert cleanly. The sample points cover two opposite screen corners and
  // an inner point, each at its own depth.
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (const Vector3& s : {Vector3(0.0f, 0.0f, 5.0f), Vector3(720.0f, 1280.0f, 20.0f),
                             Vector3(100.0f, 900.0f, 3.5f)}) {
      const Vector3 world = cam->ScreenToWorldPoint(s);
      expectNear(cam->WorldToScreenPoint(world), s, 2e-3f);
      // The picking ray through the point passes through that world point.
      const Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // The direction from the ray's origin to the world point must equal the ray's unit
      // direction, which holds only if the point lies on the ray and in front of its origin.
      const Vector3 toPoint = world - ray.origin;
      expectNear(glm::normalize(toPoint), ray.direction, 1e-4f);
    }
  }
  cam->orthographic = true;
  cam->transform()->setPosition(Vector3(0.0f));
  cam->transform()->setRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // In orthographic mode height does not shrink with distance: y = 5 reaches the top edge at a
  // depth of 1, so the default half height is 5.
  expectNear(cam->WorldToScreenPoint({0.0f, 5.0f, 1.0f}), {360.0f, 1280.0f, 1.0f});
}

TEST_F(CameraTest, ViewportRectScreenSizeAndTheMainCamera) {
  Screen::setSize(1080, 1920);
  // The right half of a 1080 wide screen starts at pixel 540 and is 540 wide, so its centre is 540
  // + 270 = 810. Screen points count from the whole screen's corner, not from the viewport's.
  cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
  EXPECT_EQ(cam->pixelWidth(), 540);
  EXPECT_EQ(cam->pixelHeight(), 1920);
  expectNear(cam->WorldToScreenPoint({0.0f, 0.0f, 4.0f}), {810.0f, 960.0f, 4.0f});
  {
    Log::Capture log;
    // A zero dimension is refused as a whole, so the earlier width of 1080 stays in force.
    Screen::setSize(0, 100);
    EXPECT_TRUE(log.contains("ignoring screen size"));
    EXPECT_EQ(Screen::width(), 1080);
  }

  // This camera has no MainCamera tag, so main() passes over it even when it is the last one
  // active.
  auto* other = GameObject::Create("ui camera")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  auto* second = GameObject::Create("second")->AddComponent<Camera>();
  second->gameObject()->setTag("MainCamera");
  EXPECT_EQ(Camera::main(), cam);  // the first one made
  // Disabling the component and deactivating the game object both take a camera out of main() and
  // allCameras(), which leaves just the untagged one.
  cam->setEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});

  // Settings a template could get wrong still give finite numbers.
  other->fieldOfView = 0.0f;
  other->nearClipPlane = 0.0f;
  other->farClipPlane = -5.0f;
  const Vector3 s = other->WorldToScreenPoint({1.0f, 1.0f, 5.0f});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  // A zero angle, a zero near plane and a far plane behind it would make a plain projection divide
  // by zero, so the whole matrix is checked as well as one point.
  const Matrix4 proj = other->projectionMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(proj[c][r]));
}

TEST(RenderModel, LightsAndRenderersAreListedForTheBackend) {
  Engine engine;
  // Stands in for a real backend and notes how often it was called and how many lights the system
  // listed at that moment.
  struct CountingBackend : RenderBackend {
    int frames = 0;
    size_t lights = 0;
    void renderFrame(RenderSystem& s) override {
      ++frames;
      lights = s.lights().size();
    }
  };
  auto backend = std::make_unique<CountingBackend>();
  // Ownership moves into the render system on the next line, so a plain pointer is kept to read
  // the counters later. It stays usable while that backend remains installed.
  CountingBackend* seen = backend.get();
  RenderSystem::get().setBackend(std::move(backend));
  auto* sun = GameObject::Create("sun")->AddComponent<Light>();
  sun->intensity = 1.2f;
  GameObject* lamp = GameObject::Create("lamp");
  lamp->AddComponent<Light>()->type = LightType::Point;
  lamp->AddComponent<MeshRenderer>(Mesh::Primitive(MeshKind::Sphere));
  engine.runFrames(3);
  EXPECT_EQ(seen->frames, 3);
  EXPECT_EQ(seen->lights, 2u);
  EXPECT_EQ(RenderSystem::get().renderers().size(), 1u);
  // The lamp carries both a light and a renderer. After one more frame both must have left their
  // lists, leaving just the sun.
  GameObject::Destroy(lamp);
  engine.runFrames(1);
  EXPECT_EQ(RenderSystem::get().lights().size(), 1u);
  EXPECT_TRUE(RenderSystem::get().renderers().empty());
}

TEST(Particles, ANonLoopingSystemStopsPlayingAfterItsDuration) {
  Engine engine;
  GameObject* go = GameObject::Create("explosion");
  // The object sleeps while its system is configured; otherwise it would start playing on creation
  // with the default settings instead of these.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = 1.0f;
  ps->startLifetime = 2.0f;
  ps->emissionRate = 20.0f;
  ps->burstCount = 5;
  go->SetActive(true);  // plays on enable
  ASSERT_TRUE(ps->isPlaying());
  // The burst comes out at once on enable, before any frame has run.
  EXPECT_EQ(ps->particleCount(), 5);

  engine.runFrames(20);  // 0.5 s
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(ps->time(), 0.5f, 1e-3f);
  // That makes 41 frames, or 1.025 s, just past the duration of 1 s.
  engine.runFrames(21);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 25);  // the burst and one second at 20 a second
  EXPECT_TRUE(ps->IsAlive());          // what is out lives on
  // After 121 frames, 3.025 s have passed. The last particle left by 1 s and lives 2 s, so all are
  // gone by then.
  engine.runFrames(80);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  // Looping keeps playing; Stop and Clear end it.
  ps->loop = true;
  ps->Play();
  // Three seconds is three times the duration, so a system that ignored loop would have stopped.
  engine.runFrames(120);
  EXPECT_TRUE(ps->isPlaying());
  // Stop ends emission but leaves living particles in place; Clear removes those. The ten frames
  // after it show that no new ones follow.
  ps->Stop();
  EXPECT_TRUE(ps->isStopped());
  EXPECT_GT(ps->particleCount(), 0);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  engine.runFrames(10);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, PlayAndStopReachTheChildrenAndDrawsAreSeeded) {
  Engine engine;
  GameObject* root = GameObject::Create("fx");
  auto* parent = root->AddComponent<ParticleSystem>();
  GameObject* child = GameObject::Create("sparks", root->transform());
  auto* sparks = child->AddComponent<ParticleSystem>();
  // Stop and Play reach child systems by default; passing false below limits the call to the
  // parent, so the sparks play on.
  parent->Stop();
  EXPECT_TRUE(sparks->isStopped());
  parent->Play();
  EXPECT_TRUE(sparks->isPlaying());
  parent->Stop(false);
  EXPECT_TRUE(sparks->isPlaying());

  // Builds a system with the given seed, stops it so that nothing but Emit adds particles, and
  // returns its three.
  auto emitFrom = [&](uint32_t seed) {
    GameObject* go = GameObject::Create("p");
    auto* p = go->AddComponent<ParticleSystem>();
    p->randomSeed = seed;
    p->Stop(false, true);
    p->Emit(3);
    return p->particles();
  };
  const auto a = emitFrom(42), b = emitFrom(42), c = emitFrom(43);
  ASSERT_EQ(a.size(), 3u);
  // Zero tolerance: the same seed must give the same velocities exactly, while seed 43 must give
  // another.
  for (size_t i = 0; i < a.size(); ++i) expectNear(a[i].velocity, b[i].velocity, 0.0f);
  EXPECT_NE(a[0].velocity, c[0].velocity);
}

TEST(Trails, PositionsAreRecordedWhileEmittingAgeOutAndAreBounded) {
  Engine engine;
  GameObject* bullet = GameObject::Create("bullet");
  auto* trail = bullet->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->maxPositions = 8;
  for (int i = 0; i < 5; ++i) {
    // The move comes before the frame that records it, so five rounds store x = 0 to 4.
    bullet->transform()->setPosition({static_cast<float>(i), 0.0f, 0.0f});
    engine.runFrames(1);
  }
  ASSERT_EQ(trail->positionCount(), 5);
  expectNear(trail->GetPosition(0), Vector3(0.0f));
  expectNear(trail->GetPosition(4), {4.0f, 0.0f, 0.0f});
  // The box covers the ribbon and not just its centre line: half the start width is added at
  // either end of the 4 units travelled.
  EXPECT_NEAR(trail->bounds().size().x, 4.0f + trail->startWidth, 1e-4f);

  engine.runFrames(3);  // standing still adds nothing
  EXPECT_EQ(trail->positionCount(), 5);
  for (int i = 5; i < 20; ++i) {
    bullet->transform()->setPosition({static_cast<float>(i), 0.0f, 0.0f});
    engine.runFrames(1);
  }
  // Fifteen more moves exceed the limit of 8, so the oldest positions drop out and the newest sits
  // at index 7.
  EXPECT_EQ(trail->positionCount(), 8);
  expectNear(trail->GetPosition(7), {19.0f, 0.0f, 0.0f});

  // With emitting off, the jump to x = 40 is not recorded, but the stored positions stay until
  // they age out.
  trail->emitting = false;
  bullet->transform()->setPosition({40.0f, 0.0f, 0.0f});
  engine.runFrames(1);
  expectNear(trail->GetPosition(trail->positionCount() - 1), {19.0f, 0.0f, 0.0f});
  engine.runFrames(21);  // past `time`: everything has faded
  EXPECT_EQ(trail->positionCount(), 0);

  trail->emitting = true;
  engine.runFrames(1);
  // The bullet has not moved since the last frame, yet an empty trail takes its first position.
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
