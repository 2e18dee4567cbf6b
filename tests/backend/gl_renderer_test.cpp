/*
 * Renders small scenes through the GL renderer and judges them by pixels read back from the frame,
 * in places also by the renderer's draw statistics. A test builds its objects, calls frame() and
 * samples the picture with pixelAt at a world point where the surface in question should be seen.
 * Colour checks generally compare channels with a margin, because lighting alters the painted
 * values. Several tests edit the scene between frames, so the order of edits and frame() calls is
 * part of what they check. The last test repeats the see-through wall on OpenGL ES.
 */
#include <cmath>
#include <functional>
#include <string>

#include "engine/backend/gl/Gl.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// The spread between the strongest and the weakest channel: 0 for a pure grey, 0.8 for (0.9, 0.1,
// 0.1).
float saturation(const Color& c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi - lo;
}

using GlRender = RenderFixture;

TEST_F(GlRender, AHerosPixelHasTheHerosColour) {
  shape("Carrot", MeshKind::Capsule, {0, 1, 0}, {1, 1, 1}, {0.95f, 0.45f, 0.1f, 1});
  shape("Broccoli", MeshKind::Sphere, {2.5f, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, {0.2f, 0.7f, 0.2f, 1});
  const auto image = frame();
  const Color carrot = pixelAt(image, {0, 1, 0});
  EXPECT_GT(carrot.r, 0.5f);
  // A ratio tolerates darker or brighter light. The painted 0.95 to 0.45 is about 2.1, which
  // leaves room above the 1.4 asked for.
  EXPECT_GT(carrot.r, carrot.g * 1.4f);
  EXPECT_LT(carrot.b, 0.2f);
  const Color broccoli = pixelAt(image, {2.5f, 0.6f, 0});
  EXPECT_GT(broccoli.g, broccoli.r * 1.5f);
  EXPECT_GT(broccoli.g, broccoli.b * 1.5f);
  // The background shows where nothing stands: the top of the picture is sky.
  const Color sky = image.at(kWidth / 2, 2);
  EXPECT_NEAR(sky.r, 0.1f, 0.02f);
}

TEST_F(GlRender, AFadedBuildingIsSeeThrough) {
  shape("Hero", MeshKind::Sphere, {0, 1, 2}, {1.5f, 1.5f, 1.5f}, {1, 0.9f, 0.1f, 1});
  MeshRenderer* wall = box("Wall", {0, 1.5f, -2}, {4, 3, 0.5f}, {0.1f, 0.2f, 0.9f, 1});
  const Vector3 heroPoint{0, 1, 2};
  // The opaque frame comes first to prove that the wall covers this point; otherwise the later
  // check could pass with a wall that was never in the way.
  const Color blocked = pixelAt(frame(), heroPoint);
  EXPECT_GT(blocked.b, blocked.r + 0.2f) << "the opaque wall hides the hero";

  // What the camera's occlusion fade does to a renderer in the way.
  auto copy = wall->material();
  copy->setShader(Shader::Find("Transparent"));
  // Same colour as before with alpha 0.2, so only the transparency can explain the change in the
  // pixel.
  copy->setColor({0.1f, 0.2f, 0.9f, 0.2f});
  const Color seen = pixelAt(frame(), heroPoint);
  EXPECT_GT(seen.r, 0.5f) << "the yellow hero shows through";
  EXPECT_GT(seen.r, seen.b);
}

TEST_F(GlRender, HitFlashBrightensAndStoneGreys) {
  MeshRenderer* hero =
      shape("Pepper", MeshKind::Sphere, {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  const Vector3 p{0, 1, 0};
  const Color plain = pixelAt(frame(), p);
  hero->material()->SetFloat("_Add", 0.5f);
  const Color flash = pixelAt(frame(), p);
  // The flash is read in green and blue because they start from a painted 0.1, while red at 0.9
  // has little room to rise.
  EXPECT_GT(flash.g, plain.g + 0.3f);
  EXPECT_GT(flash.b, plain.b + 0.3f);
  // The flash is taken back first, so that the greying is measured on its own against the plain
  // frame.
  hero->material()->SetFloat("_Add", 0.0f);
  hero->material()->SetFloat("_Mixture", 1.0f);
  const Color stone = pixelAt(frame(), p);
  EXPECT_LT(saturation(stone), saturation(plain) * 0.5f);
}

TEST_F(GlRender, TheSunCastsAShadow) {
  // A slab high above the floor throws its shadow away from the sun.
  box("Roof", {0, 4, 0}, {3, 0.2f, 3}, {0.8f, 0.8f, 0.8f, 1});
  const Vector3 towardSun = -(quatFromEuler({60, 30, 0}) * kForward);
  // Follows the light down from the roof's centre. Dividing the height 4 by towardSun.y gives the
  // length at which y reaches 4 - 4 = 0, the floor.
  const Vector3 shaded = Vector3(0, 4, 0) - towardSun * (4.0f / towardSun.y);
  const auto image = frame();
  const Color inShadow = pixelAt(image, {shaded.x, 0, shaded.z});
  // The slab is 3 wide, so its shadow reaches about 1.5 from the centre; 3.5 to the side is in the
  // sun.
  const Color inSun = pixelAt(image, {shaded.x - 3.5f, 0, shaded.z});
  EXPECT_LT(inShadow.r + inShadow.g + inShadow.b, 0.7f * (inSun.r + inSun.g + inSun.b));
}

TEST_F(GlRender, OnlyWhatTheCameraSeesIsDrawn) {
  for (int i = 0; i < 10; ++i) box("Behind", {float(i), 1, -40}, {1, 1, 1}, {1, 0, 0, 1});
  box("Seen", {0, 1, 0}, {1, 1, 1}, {0, 1, 0, 1});
  frame();
  const auto& stats = view->renderer().stats();
  // The exact count works both ways: the ten boxes at z = -40 must be left out, and nothing that
  // is in view may be counted with them.
  EXPECT_EQ(stats.culled, 10);
  EXPECT_GT(stats.drawCalls, 0);
  // A plain box has 12 triangles, so the total must hold more than one drawing of the green box.
  EXPECT_GT(stats.triangles, 12);
}

TEST_F(GlRender, ParticlesShowTheirColour) {
  auto* fx = GameObject::Create("Sparks");
  fx->transform()->setPosition({0, 1.5f, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->startColor = {0.1f, 1.0f, 0.2f, 1};
  // With no speed and a point shape the particles stay on the object's position, and the long
  // lifetime keeps them alive for the frame, so the sampled pixel has to meet them.
  ps->startSpeed = 0;
  ps->startSize = 1.5f;
  ps->startLifetime = 10;
  ps->shape = ParticleShape::Point;
  ps->Emit(20);
  const Color c = pixelAt(frame(), {0, 1.5f, 0});
  EXPECT_GT(c.g, 0.6f);
  EXPECT_GT(c.g, c.r * 2.0f);
}

// A unit of two parts, drawn with a body and a head material.
std::shared_ptr<const Mesh> unitMesh() {
  auto mesh = std::make_shared<Mesh>();
  MeshPart body;
  body.kind = MeshKind::Box;
  body.offset = {0, 0.5f, 0};
  MeshPart head;
  head.kind = MeshKind::Sphere;
  head.offset = {0, 1.4f, 0};
  // Selects the second shared material, so that the tests can tell the head from the body by
  // colour.
  head.materialIndex = 1;
  mesh->parts = {body, head};
  return mesh;
}

TEST_F(GlRender, ACrowdDrawsInTheSameFewCallsAsAFewUnitsEachInItsOwnColours) {
  const auto mesh = unitMesh();
  auto head = Material::Create("Standard", "Head");
  head->setColor({0.9f, 0.8f, 0.6f, 1});
  // Each unit gets a body material of its own but shares the mesh and the head material, so units
  // differ only in place and body colour and can go into common draw calls.
  auto unit = [&](Vector3 at, Color body) {
    auto* go = GameObject::Create("Unit");
    go->transform()->setPosition(at);
    auto* r = go->AddComponent<MeshRenderer>(mesh);
    auto m = Material::Create("Standard", "Body");
    m->setColor(body);
    r->setSharedMaterials({m, head});
  };
  unit({-1.5f, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  unit({1.5f, 0, 0}, {0.1f, 0.2f, 0.9f, 1});
  const auto image = frame();
  const int fewCalls = view->renderer().stats().drawCalls;
  const Color red = pixelAt(image, {-1.5f, 0.5f, -0.5f});
  const Color blue = pixelAt(image, {1.5f, 0.5f, -0.5f});
  EXPECT_GT(red.r, red.b + 0.3f);
  EXPECT_GT(blue.b, blue.r + 0.3f);

  // Sixty more units in six rows of ten, x from -6 to 5.7 and z from 3 to 10.5. They stand behind
  // the first two, so the sampled pixels stay uncovered.
  for (int i = 0; i < 60; ++i)
    unit({-6.0f + (i % 10) * 1.3f, 0, 3.0f + (i / 10) * 1.5f}, {0.2f, 0.8f, 0.2f, 1});
  const auto crowd = frame();
  // The same number of calls for 2 and for 62 units shows that the cost in calls does not grow
  // with the crowd.
  EXPECT_EQ(view->renderer().stats().drawCalls, fewCalls);
  EXPECT_EQ(pixelAt(crowd, {-1.5f, 0.5f, -0.5f}), red) << "every instance keeps its own tint";
  EXPECT_EQ(pixelAt(crowd, {1.5f, 0.5f, -0.5f}), blue);
}

TEST_F(GlRender, OneMeshUnderDifferentMaterialCountsDrawsEachRendererItsOwnWay) {
  // The unit's head takes the second material where there is one, the only one otherwise.
  const auto mesh = unitMesh();
  auto material = [](Color c) {
    auto m = Material::Create("Standard", "M");
    m->setColor(c);
    return m;
  };
  // Both renderers use the very same mesh, so anything the renderer kept by mesh alone would give
  // one of the two heads the wrong colour.
  auto* one = GameObject::Create("One")->AddComponent<MeshRenderer>(mesh);
  one->transform()->setPosition({-1.5f, 0, 0});
  one->setSharedMaterials({material({0.9f, 0.1f, 0.1f, 1})});
  auto* two = GameObject::Create("Two")->AddComponent<MeshRenderer>(mesh);
  two->transform()->setPosition({1.5f, 0, 0});
  two->setSharedMaterials({material({0.9f, 0.1f, 0.1f, 1}), material({0.1f, 0.2f, 0.9f, 1})});
  for (int i = 0; i < 2; ++i) {  // the second frame draws from what the first one made
    const auto image = frame();
    const Color oneHead = pixelAt(image, {-1.5f, 1.4f, -0.4f});
    const Color twoHead = pixelAt(image, {1.5f, 1.4f, -0.4f});
    EXPECT_GT(oneHead.r, oneHead.b + 0.3f) << "frame " << i;
    EXPECT_GT(twoHead.b, twoHead.r + 0.3f) << "frame " << i;
  }
}

TEST_F(GlRender, AMirroredPartShowsItsOutside) {
  // The same slab twice, one through a mirroring scale: both show their sunlit top.
  auto slab = [](float sx) {
    auto mesh = std::make_shared<Mesh>();
    MeshPart p;
    p.kind = MeshKind::Box;
    // A negative sx turns the triangles' winding around. With back faces culled, the box would
    // show its inside unless the renderer allows for the mirroring.
    p.scale = {sx, 0.6f, 2};
    mesh->parts = {p};
    return mesh;
  };
  auto place = [&](std::shared_ptr<const Mesh> mesh, float x) {
    auto* go = GameObject::Create("Slab");
    go->transform()->setPosition({x, 1, 0});
    auto* r = go->AddComponent<MeshRenderer>(std::move(mesh));
    auto m = Material::Create("Standard", "Slab");
    m->setColor({0.8f, 0.7f, 0.2f, 1});
    r->setSharedMaterial(m);
  };
  place(slab(2), -1.5f);
  place(slab(-2), 1.5f);
  const auto image = frame();
  // y = 1.3 is the slab's top face: its centre at 1 plus half of the 0.6 height.
  const Color plain = pixelAt(image, {-1.5f, 1.3f, 0});
  const Color mirrored = pixelAt(image, {1.5f, 1.3f, 0});
  EXPECT_GT(plain.r, 0.4f);
  EXPECT_NEAR(mirrored.r, plain.r, 0.05f);
  EXPECT_NEAR(mirrored.g, plain.g, 0.05f);
}

// The renderer keeps what it learnt of each renderer from frame to frame; every change must
// still show in the very next frame.
TEST_F(GlRender, ChangesToRenderersShowInTheNextFrame) {
  auto red = [](Color c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; };
  auto green = [](Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; };
  auto blue = [](Color c) { return c.b > c.r + 0.3f && c.b > c.g + 0.2f; };
  auto yellow = [](Color c) { return c.r > c.b + 0.3f && c.g > c.b + 0.3f; };
  auto bare = [](Color c) { return saturation(c) < 0.1f; };   // the grey floor
  auto at = [](float x) { return Vector3{x, 0.5f, -0.5f}; };  // a box's front face

  MeshRenderer* early = box("Early", {0, 0.5f, 0}, {1, 1, 1}, {0.1f, 0.8f, 0.1f, 1});
  auto* cart = GameObject::Create("Cart");
  cart->transform()->setPosition({-2, 0, 0});
  MeshRenderer* crate = box("Crate", {0, 0, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
  crate->transform()->SetParent(cart->transform(), false);
  crate->transform()->setLocalPosition({0, 0.5f, 0});
  MeshRenderer* late = box("Late", {2, 0.5f, 0}, {1, 1, 1}, {0.1f, 0.2f, 0.9f, 1});
  auto* truck = GameObject::Create("Truck");
  truck->transform()->setPosition({3.5f, 0, 0});

  auto image = frame();
  EXPECT_TRUE(green(pixelAt(image, at(0))));
  EXPECT_TRUE(red(pixelAt(image, at(-2))));
  EXPECT_TRUE(blue(pixelAt(image, at(2))));

  cart->transform()->setPosition({-3.5f, 0, 0});  // the parent moves, not the crate
  image = frame();
  EXPECT_TRUE(red(pixelAt(image, at(-3.5f))));
  EXPECT_TRUE(bare(pixelAt(image, at(-2))));

  // Passing false keeps the local position, so the crate goes from the cart's x = -3.5 to the
  // truck's 3.5 without being moved itself.
  crate->transform()->SetParent(truck->transform(), false);
  image = frame();
  EXPECT_TRUE(red(pixelAt(image, at(3.5f))));
  EXPECT_TRUE(bare(pixelAt(image, at(-3.5f))));

  auto paint = Material::Create("Standard", "Paint");
  paint->setColor({0.9f, 0.9f, 0.1f, 1});
  crate->setSharedMaterial(paint);
  EXPECT_TRUE(yellow(pixelAt(frame(), at(3.5f))));
  // The paint is not set again after this: when a mesh comes back, the crate must be yellow from
  // the material it still holds.
  crate->setMesh(nullptr);
  EXPECT_TRUE(bare(pixelAt(frame(), at(3.5f))));
  crate->setMesh(Mesh::Primitive(MeshKind::Box));
  EXPECT_TRUE(yellow(pixelAt(frame(), at(3.5f))));

  early->gameObject()->SetActive(false);
  image = frame();
  EXPECT_TRUE(bare(pixelAt(image, at(0))));
  // The blue box is checked as well, because leaving one renderer out must not disturb what is
  // kept for another.
  EXPECT_TRUE(blue(pixelAt(image, at(2))));
  early->gameObject()->SetActive(true);
  EXPECT_TRUE(green(pixelAt(frame(), at(0))));

  // A renderer before the others goes away; those after it keep their own places and colours.
  GameObject::Destroy(early->gameObject());
  // This frame lets the renderer meet the scene without the green box before anything else
  // changes.
  frame();
  // The blue box moves to where the green one stood, so a leftover of the destroyed renderer would
  // show at x = 0.
  late->transform()->setPosition({0, 0.5f, 0});
  image = frame();
  EXPECT_TRUE(blue(pixelAt(image, at(0))));
  EXPECT_TRUE(bare(pixelAt(image, at(2))));
  EXPECT_TRUE(yellow(pixelAt(image, at(3.5f))));
  // A renderer added after a removal must appear with its own place and colour, even if it takes
  // over storage that the destroyed one used.
  box("New", {-2, 0.5f, 0}, {1, 1, 1}, {0.1f, 0.8f, 0.1f, 1});
  image = frame();
  EXPECT_TRUE(green(pixelAt(image, at(-2))));
  EXPECT_TRUE(blue(pixelAt(image, at(0))));
}

// Each edit that reaches the renderer by its own path (the renderer's, its object's, a
// transform's on the way to the root, a material's) shows in the next frame: a red crate at
// x = 0 is edited after one frame, and the next frame is read where it should and should not be.
TEST_F(GlRender, EveryKindOfEditShowsInTheNextFrame) {
  auto red = [](Color c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; };
  auto yellow = [](Color c) { return c.r > c.b + 0.3f && c.g > c.b + 0.3f; };
  auto bare = [](Color c) { return saturation(c) < 0.1f; };
  auto at = [](float x) { return Vector3{x, 0.5f, -0.5f}; };
  // The expected look at the two sampled spots: x = 0, where the crate starts, and x = 2, where
  // the moving edits send it.
  enum class Seen { Red, Yellow, Bare };
  struct Case {
    const char* edit;
    std::function<void(MeshRenderer&, GameObject& holder)> apply;
    Seen atZero;
    Seen atTwo;
  };
  const Case cases[] = {
      {"the renderer disabled", [](MeshRenderer& r, GameObject&) { r.setEnabled(false); },
       Seen::Bare, Seen::Bare},
      {"the holder deactivated", [](MeshRenderer&, GameObject& h) { h.SetActive(false); },
       Seen::Bare, Seen::Bare},
      {"the renderer destroyed alone (gone before the frame's end)",
       [](MeshRenderer& r, GameObject&) { GameObject::Destroy(&r); }, Seen::Bare, Seen::Bare},
      {"its layer left the camera's mask",
       [this](MeshRenderer& r, GameObject&) {
         r.gameObject()->setLayer(5);
         // Clears bit 5 alone, so the other layers, the floor's among them, are still drawn.
         camera->cullingMask = ~(1 << 5);
       },
       Seen::Bare, Seen::Bare},
      {"its own copy of the material repainted",
       [](MeshRenderer& r, GameObject&) {
         r.material()->setColor({0.9f, 0.9f, 0.1f, 1});
       },
       Seen::Yellow, Seen::Bare},
      {"its shared material turned see-through",
       [](MeshRenderer& r, GameObject&) {
         r.sharedMaterial()->setShader(Shader::Find("Transparent"));
         // Alpha 0 makes the crate fully clear, so the floor behind it is read although the object
         // stays active.
         r.sharedMaterial()->setColor({0.9f, 0.1f, 0.1f, 0.0f});
       },
       Seen::Bare, Seen::Bare},
      {"the holder's parent moved",
       [](MeshRenderer&, GameObject& h) {
         // The holder's parent is the ground object, two levels above the crate, so the move has
         // to pass through a transform that was not edited itself.
         h.transform()->parent()->setPosition({2, 0, 0});
       },
       Seen::Bare, Seen::Red},
      {"moved while another watched transform moved and was destroyed",
       [this](MeshRenderer& r, GameObject&) {
         MeshRenderer* other = box("Other", {-2, 0.5f, 0}, {1, 1, 1}, {0.1f, 0.2f, 0.9f, 1});
         // This frame makes the other box known to the renderer. Its move and its destruction then
         // both fall before the next frame, so a noted move may belong to an object that is gone;
         // the crate's own move must still get through.
         frame();
         other->transform()->setPosition({-3, 0.5f, 0});
         GameObject::DestroyImmediate(other->gameObject());
         r.transform()->setPosition({2, 0.5f, 0});
       },
       Seen::Bare, Seen::Red},
      {"returned to its pool and handed out again elsewhere",
       [this, bare](MeshRenderer&, GameObject& h) {
         // Marked as pooled, the holder outlives EndLife and can be used again below. The frame in
         // between proves that it left the picture before SetActive brings it back at x = 2.
         h.setPooled(true);
         h.EndLife();
         EXPECT_TRUE(bare(pixelAt(frame(), {0, 0.5f, -0.5f})));
         h.SetActive(true);
         h.transform()->setPosition({2, 0, 0});
       },
       Seen::Bare, Seen::Red},
      {"re-parented under a moved object",
       [](MeshRenderer&, GameObject& h) {
         // The cart hangs under the ground object, and the holder joins it with its local position
         // kept at 0, so the shift to x = 2 comes from the cart alone.
         auto* cart = GameObject::Create("Cart", h.transform()->parent());
         cart->transform()->setPosition({2, 0, 0});
         h.transform()->SetParent(cart->transform(), false);
       },
       Seen::Bare, Seen::Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // Ground -> holder -> crate: a chain for the moves to travel down.
    auto* ground = GameObject::Create("Ground");
    auto* holder = GameObject::Create("Holder", ground->transform());
    MeshRenderer* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
    crate->transform()->SetParent(holder->transform(), true);
    auto image = frame();
    // An edit proves nothing if the crate was not visible beforehand, so a failure here ends the
    // whole test, remaining cases included.
    ASSERT_TRUE(red(pixelAt(image, at(0))));
    c.apply(*crate, *holder);
    image = frame();
    // Both spots are read from the single frame after the edit; drawing another one first would
    // hide a change that arrives a frame late.
    for (const auto& [x, want] : {std::pair{0.0f, c.atZero}, std::pair{2.0f, c.atTwo}}) {
      const Color seen = pixelAt(image, at(x));
      EXPECT_TRUE(want == Seen::Red      ? red(seen)
                  : want == Seen::Yellow ? yellow(seen)
                                         : bare(seen))
          << "at x = " << x;
    }
    // The camera is shared by the cases, so the mask narrowed by the layer case is opened to all
    // layers again.
    camera->cullingMask = -1;
    // Destroying the root at once takes the holder and whatever still hangs below it, and the
    // frame that follows confirms that no red crate is left to satisfy the next case.
    GameObject::DestroyImmediate(ground);
    EXPECT_TRUE(bare(pixelAt(frame(), at(0)))) << "cleared for the next case";
  }
}

}  // namespace

namespace {

// The phone backends' API: the same renderer and shaders on an OpenGL ES 3.0 context.
class GlesRender : public RenderFixture {
 protected:
  bool gles3() const override { return true; }
};

TEST_F(GlesRender, TheSameRendererAndShadersDrawOnGles3) {
  // The version string of an ES context contains "OpenGL ES". Without this check the test could
  // pass on a desktop context and say nothing about ES.
  ASSERT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("OpenGL ES"),
            std::string::npos);
  // Scene and numbers repeat AFadedBuildingIsSeeThrough, so a failure in this test alone points to
  // the ES context or the way the shaders run on it.
  shape("Hero", MeshKind::Sphere, {0, 1, 2}, {1.5f, 1.5f, 1.5f}, {1, 0.9f, 0.1f, 1});
  MeshRenderer* wall = box("Wall", {0, 1.5f, -2}, {4, 3, 0.5f}, {0.1f, 0.2f, 0.9f, 1});
  const Color blocked = pixelAt(frame(), {0, 1, 2});
  EXPECT_GT(blocked.b, blocked.r + 0.2f);
  auto copy = wall->material();
  copy->setShader(Shader::Find("Transparent"));
  copy->setColor({0.1f, 0.2f, 0.9f, 0.2f});
  const Color seen = pixelAt(frame(), {0, 1, 2});
  EXPECT_GT(seen.r, 0.5f);
  EXPECT_GT(view->renderer().stats().drawCalls, 2);
}

}  // namespace
