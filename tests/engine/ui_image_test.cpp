/*
 * Checks the geometry and draw output of UI images, from a single mesh up to a whole frame. The
 * fill, slice and tile tests call populateMesh directly and measure the triangles. The mask, world
 * canvas and draw order tests build a frame through UISystem and read the resulting draw list,
 * where a plain image is one quad of four vertices that start at the bottom-left corner and run
 * counter-clockwise. The last test writes small atlases to a temporary directory and compares
 * immediate with deferred picture decoding.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Sprite.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Area covered by a mesh's triangles.
float area(const UIMesh& m) {
  // Sums half the absolute cross product of two edges per triangle, so winding does not matter.
  // Overlapping triangles count twice, which lets an area check reveal overlaps as well as gaps.
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                  r = m.vertices[m.indices[i + 2]].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
  }
  return a;
}

// One row of the fill table. The amount is the share of the rectangle to cover, from 0 to 1.
struct FillCase {
  Image::FillMethod method;
  int origin;
  float amount;
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

// Fill amounts at whole eighths of a turn, where the covered share equals the amount for any
// aspect (the wedge is cut in the picture's own square).
TEST_P(ImageFill, CoversTheFillAmountOfTheRectangleAndStaysInside) {
  const FillCase c = GetParam();
  UIFixture ui;
  Image* img = UIFixture::image("Bar", ui.root(), {200, 100});
  img->type = Image::Type::Filled;
  img->fillMethod = c.method;
  img->fillOrigin = c.origin;
  img->setFillAmount(c.amount);
  UIMesh mesh;
  img->populateMesh(mesh, 1.0f);
  // The tolerance is 0.2 percent of the whole rectangle, 40 of 20000 square units. An amount of
  // 0.3 must cover 6000 within that margin, and an amount of 0 must cover next to nothing.
  EXPECT_NEAR(area(mesh), 200 * 100 * c.amount, 200 * 100 * 0.002f);
  // The rectangle is centred on its pivot, so a 200 by 100 image spans -100 to 100 and -50 to 50.
  // The small excess allows for float rounding at the cut edges.
  for (const UIVertex& v : mesh.vertices) {
    EXPECT_GE(v.position.x, -100.001f);
    EXPECT_LE(v.position.x, 100.001f);
    EXPECT_GE(v.position.y, -50.001f);
    EXPECT_LE(v.position.y, 50.001f);
    // uv follow the position across the (white, whole) texture.
    EXPECT_NEAR(v.uv.x, (v.position.x + 100) / 200, 1e-4f);
    // v runs downwards while y runs upwards: the top edge at y = 50 has v = 0 and the bottom edge
    // at -50 has v = 1.
    EXPECT_NEAR(v.uv.y, 1 - (v.position.y + 50) / 100, 1e-4f);
  }
}

std::string fillCaseName(const ::testing::TestParamInfo<FillCase>& info) {
  // Indexed by the enum's numeric value, so the order here must match the order of
  // Image::FillMethod.
  static const char* const methods[] = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                        "Radial360"};
  // Gives names such as Horizontal_origin0_300permille. gtest needs them unique within the suite
  // and made of letters, digits and underscores, so the amount is written as a whole number
  // without a decimal point.
  return std::string(methods[static_cast<int>(info.param.method)]) + "_origin" +
         std::to_string(info.param.origin) + "_" +
         std::to_string(static_cast<int>(info.param.amount * 1000)) + "permille";
}

// A new row must differ from the others in method, origin or amount in thousandths, or its
// generated name would clash.
INSTANTIATE_TEST_SUITE_P(Table, ImageFill,
                         ::testing::Values(FillCase{Image::FillMethod::Horizontal, 0, 0.3f},
                                           FillCase{Image::FillMethod::Horizontal, 1, 0.75f},
                                           FillCase{Image::FillMethod::Vertical, 0, 0.5f},
                                           FillCase{Image::FillMethod::Radial360, 0, 0.5f},
                                           FillCase{Image::FillMethod::Radial360, 2, 0.125f},
                                           FillCase{Image::FillMethod::Radial360, 3, 0.875f},
                                           FillCase{Image::FillMethod::Radial360, 0, 1.0f},
                                           FillCase{Image::FillMethod::Radial180, 0, 0.5f},
                                           FillCase{Image::FillMethod::Radial90, 0, 0.5f},
                                           FillCase{Image::FillMethod::Radial360, 1, 0.0f}),
                         fillCaseName);

TEST(ImageFill, RadialHalfFromTheTopClockwiseCoversTheRightHalf) {
  UIFixture ui;
  Image* img = UIFixture::image("Bar", ui.root(), {100, 100});
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = 2;  // top
  img->setFillAmount(0.5f);
  UIMesh mesh;
  img->populateMesh(mesh, 1.0f);
  // x = 0 is the centre line of the image, so no vertex may lie left of it beyond rounding.
  for (const UIVertex& v : mesh.vertices) EXPECT_GE(v.position.x, -1e-3f);
  img->fillClockwise = false;
  // The next loop looks at every vertex in the mesh, so those of the clockwise half must be gone
  // before the other half is built.
  mesh.clear();
  img->populateMesh(mesh, 1.0f);
  for (const UIVertex& v : mesh.vertices) EXPECT_LE(v.position.x, 1e-3f);
}

TEST(ImageSliced, BordersKeepTheirSizeAndTheCentreStretches) {
  UIFixture ui;
  auto tex = std::make_shared<UITexture>("t", 64, 64);
  Image* img = UIFixture::image("Btn", ui.root(), {300, 100});
  img->setSprite(std::make_shared<Sprite>(tex, Rect{0, 0, 64, 64}, Vector4{16, 16, 16, 16}));
  img->type = Image::Type::Sliced;
  UIMesh mesh;
  img->populateMesh(mesh, 1.0f);
  // Three columns by three rows give nine quads of six indices each.
  ASSERT_EQ(mesh.indices.size(), 9u * 6u);
  // The bottom-left corner piece: 16 × 16 units, uv 0..0.25 across, 0.75..1 down.
  const UIVertex& bl = mesh.vertices[0];
  // Vertex 2 is the corner diagonally opposite vertex 0, so the two give the size of the piece and
  // its uv span: 16 of 64 texels is 0.25.
  const UIVertex& tr = mesh.vertices[2];
  EXPECT_NEAR(tr.position.x - bl.position.x, 16, 1e-4f);
  EXPECT_NEAR(tr.position.y - bl.position.y, 16, 1e-4f);
  EXPECT_NEAR(tr.uv.x, 0.25f, 1e-5f);
  EXPECT_NEAR(bl.uv.y, 1.0f, 1e-5f);
  EXPECT_NEAR(tr.uv.y, 0.75f, 1e-5f);
  EXPECT_NEAR(area(mesh), 300 * 100, 0.1f);
  // Smaller than the borders: they shrink to fit, nothing overlaps.
  img->rectTransform()->setSizeDelta({20, 20});
  mesh.clear();
  img->populateMesh(mesh, 1.0f);
  EXPECT_NEAR(area(mesh), 400, 0.1f);
}

TEST(ImageTiled, RepeatsTheSpriteAtItsSizeAndCutsTheLastTiles) {
  UIFixture ui;
  auto tex = std::make_shared<UITexture>("t", 32, 32);
  Image* img = UIFixture::image("Floor", ui.root(), {100, 40});
  img->setSprite(std::make_shared<Sprite>(tex, Rect{0, 0, 32, 32}));
  img->type = Image::Type::Tiled;
  UIMesh mesh;
  img->populateMesh(mesh, 1.0f);
  // 100 / 32 is 3.125 and 40 / 32 is 1.25, and both are rounded up to whole tiles.
  ASSERT_EQ(mesh.indices.size(), 4u * 2u * 6u);  // 4 columns (the last 4 wide), 2 rows
  EXPECT_NEAR(area(mesh), 100 * 40, 0.1f);
  // The last column's tile is cut to 4 of 32: its uv spans an eighth of the texture.
  const UIVertex& cutRight = mesh.vertices[3 * 4 + 1];
  EXPECT_NEAR(cutRight.position.x, 50, 1e-3f);
  EXPECT_NEAR(cutRight.uv.x, 0.125f, 1e-5f);
}

TEST(UIMasks, ClipTheDrawListCullOutsideChildrenAndStopHits) {
  UIFixture ui;
  Image* view = UIFixture::image("View", ui.root(), {200, 200});
  view->gameObject()->AddComponent<RectMask2D>();
  Image* inside = UIFixture::image("In", view->rectTransform(), {100, 100}, {50, 0});
  Image* outside = UIFixture::image("Out", view->rectTransform(), {50, 50}, {500, 0});
  (void)inside;
  (void)outside;
  const DrawList& dl = UISystem::get().buildFrame();
  ASSERT_EQ(dl.commands.size(), 2u);  // the view unclipped, the visible child clipped
  EXPECT_FALSE(dl.commands[0].clipped);
  EXPECT_TRUE(dl.commands[1].clipped);
  EXPECT_EQ(dl.commands[1].indexCount, 6u);  // "Out" is culled
  // The view is 200 wide and high around the screen centre (360, 640), and the clip holds its
  // left, bottom, right and top edges in screen pixels.
  EXPECT_EQ(dl.commands[1].clip, (UIClipRect{260, 540, 460, 740}));
  // The part of "In" beyond the mask is not hit: the view under it is.
  auto hits = UISystem::get().eventSystem().RaycastAll({360 + 95, 640});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject()->name(), "In");
  // "In" ends exactly at the mask's right edge, so 105 lies past both rectangles and the list
  // comes back empty.
  hits = UISystem::get().eventSystem().RaycastAll({360 + 105, 640});
  EXPECT_TRUE(hits.empty());
  // Group alpha multiplies the vertex alpha.
  view->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  UISystem::get().buildFrame();
  // The view is drawn first, so vertex 0 is its own and shows that a group also affects the object
  // it sits on. The top byte holds alpha, and 0.5 * 255 rounds to 128.
  EXPECT_EQ(UISystem::get().drawList().vertices[0].color >> 24, 128u);
}

TEST(WorldCanvas, ALifeBarFollowsItsUnitAndFacesTheCamera) {
  UIFixture ui;
  auto* camObj = GameObject::Create("Main Camera");
  // The canvas is not handed a camera in this test; the tag marks this one as the main camera.
  camObj->setTag(Camera::kMainCameraTag);
  auto* cam = camObj->AddComponent<Camera>();
  camObj->transform()->setPosition({0, 10, -10});
  camObj->transform()->LookAt({0, 0, 0});
  auto* unit = GameObject::Create("Unit");
  auto* barObj = GameObject::Create("LifeBar", unit->transform());
  barObj->transform()->setLocalPosition({0, 2, 0});
  // At this scale the 100 by 12 canvas measures 1 by 0.12 world units.
  barObj->transform()->setLocalScale({0.01f, 0.01f, 0.01f});
  auto* canvas = barObj->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->rectTransform()->setSizeDelta({100, 12});
  barObj->AddComponent<Image>();
  // The unit stands at the origin and the bar hangs 2 above it, so this is where its centre must
  // land.
  const Vector3 expected = cam->WorldToScreenPoint({0, 2, 0});
  UISystem::get().buildFrame();
  // Drawn first (under the screen canvas), centred on the projected point, wider than tall.
  const DrawList& dl = UISystem::get().drawList();
  ASSERT_FALSE(dl.empty());
  Vector2 centre{0.0f};
  // The mean of the quad's four corners is its centre.
  for (int i = 0; i < 4; ++i) centre += dl.vertices[size_t(i)].position / 4.0f;
  EXPECT_NEAR(centre.x, expected.x, 0.5f);
  EXPECT_NEAR(centre.y, expected.y, 0.5f);
  const float w = dl.vertices[1].position.x - dl.vertices[0].position.x;
  const float h = dl.vertices[3].position.y - dl.vertices[0].position.y;
  EXPECT_GT(w, 0);
  // The camera looks down at the bar, so an upright quad would appear flatter and give a ratio
  // clearly above 8.33.
  EXPECT_NEAR(w / h, 100.0f / 12.0f, 0.2f);  // faces the camera: no foreshortening
  unit->transform()->setPosition({3, 0, 0});
  UISystem::get().buildFrame();
  Vector2 moved{0.0f};
  for (int i = 0; i < 4; ++i)
    moved += UISystem::get().drawList().vertices[size_t(i)].position / 4.0f;
  EXPECT_NEAR(moved.x, cam->WorldToScreenPoint({3, 2, 0}).x, 0.5f);
  // Behind the camera: not drawn.
  unit->transform()->setPosition({0, 0, -30});
  UISystem::get().buildFrame();
  EXPECT_EQ(UISystem::get().drawList().vertices.size(), 0u);
}

TEST(UIDrawOrder, HierarchyAndSiblingIndexSetTheOrderAndOutlinesGoBehind) {
  UIFixture ui;
  Image* a = UIFixture::image("A", ui.root(), {10, 10});
  Image* b = UIFixture::image("B", ui.root(), {10, 10});
  Image* child = UIFixture::image("AChild", a->rectTransform(), {10, 10});
  a->setColor({1, 0, 0, 1});
  b->setColor({0, 1, 0, 1});
  child->setColor({0, 0, 1, 1});
  auto colours = [] {
    std::vector<uint32_t> out;
    const DrawList& dl = UISystem::get().buildFrame();
    // Plain images and outline copies take four vertices each, so a step of four reads one colour
    // per quad in draw order.
    for (size_t i = 0; i < dl.vertices.size(); i += 4) out.push_back(dl.vertices[i].color);
    return out;
  };
  const uint32_t red = packColor({1, 0, 0, 1}), green = packColor({0, 1, 0, 1}),
                 blue = packColor({0, 0, 1, 1});
  // Depth first: a parent draws before its children, and its whole subtree before the next
  // sibling.
  EXPECT_EQ(colours(), (std::vector<uint32_t>{red, blue, green}));
  // A window brought to the front (last sibling) draws last, children with it.
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(colours(), (std::vector<uint32_t>{green, red, blue}));
  // An outline adds four tinted copies behind the graphic.
  auto* outline = b->gameObject()->AddComponent<Outline>();
  outline->effectColor = {0, 0, 0, 1};
  const auto withOutline = colours();
  // Three images plus four outline copies. B is now the first sibling, so its copies take entries
  // 0 to 3 and B itself entry 4.
  ASSERT_EQ(withOutline.size(), 7u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(withOutline[size_t(i)], packColor({0, 0, 0, 1}));
  EXPECT_EQ(withOutline[4], green);
}
}  // namespace

namespace {

// Loaded atlases read their picture's header only and decode on the first pixel read; the
// content check's load decodes at once, so it still reports a picture whose body is broken.
TEST(SpriteAtlas, DeferredPicturesDecodeToTheSamePixelsAndTheCheckStillSeesBrokenOnes) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("kr-atlas-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<uint8_t> rgba(4 * 2 * 4);
  // Byte 31, the last one, gets 31 * 7 + 3 = 220, so nothing wraps. All 32 bytes differ and none
  // is zero, so swapped channels, shifted rows or a blank picture would show up.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + 3);
  std::string png;
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
      },
      &png, 4, 2, 4, rgba.data(), 4 * 4);
  // The signature and the header chunk, nothing after: the size reads, the pixels do not.
  const std::string cut = png.substr(0, 33);
  for (const auto& [name, bytes] : {std::pair{"good", png}, std::pair{"cut", cut}}) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before anything loads it.
    std::ofstream(dir / (std::string(name) + ".png"), std::ios::binary) << bytes;
    std::ofstream(dir / (std::string(name) + ".atlas.json"))
        << R"({"texture": ")" << name
        << R"(.png", "sprites": [{"name": "s", "rect": [0, 0, 4, 2]}]})";
  }
  const std::string good = (dir / "good.atlas.json").string();
  const std::string broken = (dir / "cut.atlas.json").string();

  std::vector<std::string> problems;
  const auto eager = SpriteAtlas::Load(good, &problems);
  const auto deferred = SpriteAtlas::Load(good, &problems, true);
  ASSERT_TRUE(eager && deferred);
  EXPECT_TRUE(problems.empty());
  const UITexture& tex = *deferred->texture();
  EXPECT_EQ(tex.width(), 4);
  EXPECT_EQ(tex.height(), 2);
  // Compared before the first pixel read on the deferred texture, so equality does not depend on
  // its decoding having happened.
  EXPECT_EQ(tex.version(), eager->texture()->version());
  // This read triggers the deferred decode.
  EXPECT_EQ(tex.pixels(), rgba);
  EXPECT_EQ(eager->texture()->pixels(), rgba);

  EXPECT_FALSE(SpriteAtlas::Load(broken, &problems));
  // The list was still empty after the two good loads, so the one entry comes from this load.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot read picture"), std::string::npos) << problems[0];
  problems.clear();
  // Must exist before the pixel read below, because the decode error is logged at that moment and
  // not during Load.
  Log::Capture log;
  const auto late = SpriteAtlas::Load(broken, &problems, true);
  ASSERT_TRUE(late);
  EXPECT_TRUE(problems.empty());
  // A failed decode leaves a zeroed picture of the size the header gave, 4 * 2 pixels of 4 bytes,
  // so callers still get a buffer of the expected length.
  EXPECT_EQ(late->texture()->pixels(), std::vector<uint8_t>(4 * 2 * 4, 0));
  EXPECT_TRUE(log.contains("cannot read picture"));
  fs::remove_all(dir);
}

}  // namespace
