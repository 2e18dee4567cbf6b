/*
 * Measures the cost of the UI in three areas: building whole frames for two screens, shaping and
 * wrapping text in three languages, and rasterising glyphs into the atlas. The screens are
 * assembled from three small builders, with the image and text builders going through the plain
 * element one. Each screen benchmark first creates a world, because objects need a live engine,
 * then builds one frame before timing so that first-time work stays out of the result. The text
 * benchmarks share one table of languages and one sample line per language, chosen by the
 * benchmark's argument.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextShaper.h"
#include "engine/ui/text/Utf8.h"

using namespace engine;

namespace {

// The new object is created directly under the parent. The size is written to sizeDelta and the
// position to anchoredPosition, so both are relative to whatever anchors the element has.
RectTransform* element(const std::string& name, RectTransform* parent, Vector2 size,
                       Vector2 pos = {0, 0}) {
  auto* rt = RectTransform::Of(GameObject::Create(name, parent->transform()));
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return rt;
}

// Returns the component rather than the transform, so callers can still change type or fill and go
// on to rectTransform() when they need a parent for children.
Image* image(const std::string& name, RectTransform* parent, Vector2 size, const char* sprite,
             Vector2 pos = {0, 0}) {
  auto* img = element(name, parent, size, pos)->gameObject()->AddComponent<Image>();
  img->setSprite(Sprite::LoadOrPlaceholder(sprite));
  return img;
}

Text* text(const std::string& name, RectTransform* parent, Vector2 size, const std::string& s,
           float fontSize = 24) {
  auto* t = element(name, parent, size)->gameObject()->AddComponent<Text>();
  t->setText(s);
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

// A scrolling list window: a panel, a title, a close button and 39 cards of five elements
// (background, icon, name, level, button) in a vertical group: 200 elements.
RectTransform* listWindow(RectTransform* root) {
  auto* window = image("window", root, {640, 1000}, "Image/Panel")->rectTransform();
  window->gameObject()->GetComponent<Image>()->type = Image::Type::Sliced;
  text("Title", window, {400, 60}, "Heroes", 36);
  image("CloseBtn", window, {80, 80}, "Image/Btn_Red", {280, 460});
  auto* view = image("Scroll View", window, {600, 860}, "Image/Panel_Dark")->rectTransform();
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  auto* content = element("Content", view, {600, 0});
  // The anchors span the top edge of the view and the pivot is the content's top centre, so when
  // the fitter changes the height the top stays put and the list grows downwards.
  content->setAnchors({0, 1}, {1, 1});
  content->setPivot({0.5f, 1});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->spacing = 8;
  // Cards keep their own height of 120 and the group only stacks them. Padding aside, the fitter
  // then gives the content 39 * 120 + 38 * 8 = 4984 units inside a view of 860, so the mask has
  // plenty to cut off.
  group->childControlHeight = false;
  group->childForceExpandHeight = false;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = content;
  // 39 cards of five make 195 elements. The window, title, close button, scroll view and content
  // add the other five, so a change to either part changes the 200 in the benchmark's name.
  for (int i = 0; i < 39; ++i) {
    auto* card = image("Card", content, {580, 120}, "Image/Panel")->rectTransform();
    card->gameObject()->GetComponent<Image>()->type = Image::Type::Sliced;
    // Icons cycle through eight sprites, role_1001 to role_1008, so the ninth card (i = 8) shows
    // role_1001 again.
    image("Icon", card, {100, 100}, ("Role/Icon/role_" + std::to_string(1001 + i % 8)).c_str(),
          {-220, 0});
    text("Name", card, {240, 40}, "Carrot Knight", 26);
    // The level makes this string different on every card, while the name above is the same on all
    // 39. The colour tag also puts rich text into the measurement.
    text("Lv", card, {120, 40}, "<color=#00ff24>Lv" + std::to_string(i + 1) + "</color>", 22);
    image("Btn", card, {120, 60}, "Image/Btn_Green", {210, 0});
  }
  return window;
}

// The engine is a member, so it is constructed before the constructor's body runs and is already
// there when the canvas object is created. The canvas pointer is not deleted here.
struct World {
  Engine engine;
  Canvas* canvas;
  World() {
    Screen::setSize(1080, 1920);
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
};

void BM_UIWindow200LayoutAndDrawList(benchmark::State& state) {
  World w;
  listWindow(w.canvas->rectTransform());
  UISystem::get().buildFrame();  // glyphs and shapes warm
  // Nothing changes between iterations, so this times a frame of a window at rest.
  for (auto _ : state) benchmark::DoNotOptimize(UISystem::get().buildFrame().vertices.data());
  const DrawList& dl = UISystem::get().drawList();
  // Read after the loop, so the counters describe the last frame built and add nothing to the
  // measured time.
  state.counters["vertices"] = double(dl.vertices.size());
  state.counters["commands"] = double(dl.commands.size());
}
BENCHMARK(BM_UIWindow200LayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// The hub's UI in one frame: counters, a strip of five levels, the role list (8 cards), a
// dozen buttons with captions, the timed-income widgets, a pointer move hit-testing all of it.
void BM_HubFrameUI(benchmark::State& state) {
  World w;
  RectTransform* root = w.canvas->rectTransform();
  auto* top = element("TopInfo", root, {720, 120}, {0, 560});
  for (const char* name : {"Gold", "Gem"}) {
    // The second letter tells the two boxes apart: "Gold" has an 'o' and goes to x = -200 with
    // item_3001, "Gem" has an 'e' and goes to x = 60 with item_3002.
    auto* box =
        image(name, top, {220, 64}, "Image/Panel_Dark", {name[1] == 'o' ? -200.0f : 60.0f, 0})
            ->rectTransform();
    image("Icon", box, {64, 64}, name[1] == 'o' ? "Item/item_3001" : "Item/item_3002", {-90, 0});
    text("Text", box, {140, 50}, "1.25M", 28);
  }
  image("Settings", top, {72, 72}, "Image/Btn_Grey", {300, 0});
  auto* strip = element("Checkpoint", root, {700, 140}, {0, 300});
  for (int i = 0; i < 5; ++i) {
    // Centres are 140 apart and symmetric about the strip's middle: -280, -140, 0, 140, 280. With
    // a width of 120 that leaves gaps of 20.
    auto* cp = image("Cp", strip, {120, 120}, "Image/Btn_Blue", {-280.0f + 140 * float(i), 0})
                   ->rectTransform();
    text("Num", cp, {100, 60}, std::to_string(40 + i), 40);
  }
  auto* list = image("RoleList", root, {700, 300}, "Image/Panel")->rectTransform();
  list->gameObject()->AddComponent<RectMask2D>();
  // The width starts at 0 because the fitter below sets it. Padding aside, eight cards of 160 and
  // seven gaps of 10 give 1350, wider than the list's 700.
  auto* content = element("Content", list, {0, 300});
  auto* h = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = h->childForceExpandWidth = false;
  h->spacing = 10;
  content->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  list->gameObject()->AddComponent<ScrollRect>()->content = content;
  for (int i = 0; i < 8; ++i) {
    auto* card = image("Card", content, {160, 280}, "Image/Panel")->rectTransform();
    image("Icon", card, {128, 128}, ("Role/Icon/role_" + std::to_string(1001 + i)).c_str(),
          {0, 50});
    text("Name", card, {150, 40}, "Mushroom Ranger", 22);
    image("Up", card, {140, 60}, "Image/Btn_Green", {0, -100});
    text("Cost", card, {120, 40}, "12.5K", 24);
    image("RedDot", card, {30, 30}, "Image/RedDot", {65, 125});
  }
  const char* buttons[] = {"Shop", "Sign in", "Supply", "Time box", "Collect", "Go!"};
  for (int i = 0; i < 6; ++i) {
    // Three columns by two rows: i % 3 picks the column and the integer division i / 3 the row.
    // "Collect" (i = 4) lands at x = 0, y = -410.
    auto* b = image(buttons[i], root, {200, 90}, "Image/Btn_Yellow",
                    {-230.0f + 230.0f * float(i % 3), -300.0f - 110.0f * float(i / 3)})
                  ->rectTransform();
    b->gameObject()->GetComponent<Image>()->type = Image::Type::Sliced;
    text("Label", b, {180, 70}, buttons[i], 32);
  }
  auto* bar = image("bar", root, {120, 120}, "Image/Joy_Disc", {280, -500});
  bar->type = Image::Type::Filled;
  bar->setFillAmount(0.37f);
  // Builds the first frame outside the timed loop, as in the window benchmark.
  UISystem::get().buildFrame();
  float y = 0;
  for (auto _ : state) {
    UISystem::get().pointerMove({540, 400 + y});
    // The pointer climbs 7 units a frame so that hit-testing does not repeat one spot. The offset
    // runs 0, 7, ... 1001 and then returns to 0, which moves the pointer between y = 400 and y =
    // 1401.
    y = y > 1000 ? 0 : y + 7;
    benchmark::DoNotOptimize(UISystem::get().buildFrame().vertices.data());
  }
  const DrawList& dl = UISystem::get().drawList();
  state.counters["vertices"] = double(dl.vertices.size());
  state.counters["commands"] = double(dl.commands.size());
}
BENCHMARK(BM_HubFrameUI)->Unit(benchmark::kMicrosecond);

// Any language other than TH or JP gets the English line. The strings are static, so the returned
// reference stays valid and no text is copied.
const std::string& line100(const std::string& lang) {
  static const std::string en =
      "Drag anywhere to lead your squad; let go and time slows down, a moment to think about it!";
  static const std::string th =
      "ลากนิ้วที่ใดก็ได้เพื่อนำหน่วยของคุณ ปล่อยนิ้วแล้วเวลาจะช้าลง ให้คุณได้คิดว่าจะทำอะไรต่อไปในด่านนี้ดีนะ";
  static const std::string jp =
      "画面のどこでもドラッグして部隊を動かそう。指を離すと時間がゆっくりになるので、作戦を考えるチ"
      "ャンスだ。敵の群れを避けながら生存者を助けて、乗り物に乗り込もう。";
  return lang == "TH" ? th : lang == "JP" ? jp : en;
}

// The benchmark argument indexes this table, so its length must agree with the DenseRange(0, 2) of
// the benchmarks that use it.
const char* kLangs[] = {"EN", "TH", "JP"};

void BM_ShapeLine100Uncached(benchmark::State& state) {
  const std::string lang = kLangs[state.range(0)];
  auto font = Font::ForLanguage(lang);
  // Decoded once before the loop, which leaves only the shaping inside the timing.
  const std::u32string text = DecodeUtf8(line100(lang));
  for (auto _ : state) benchmark::DoNotOptimize(TextShaper::ShapeUncached(*font, text).width);
  // The size counts code points, not UTF-8 bytes, which matters for the Thai and Japanese lines.
  state.SetLabel(lang + ", " + std::to_string(text.size()) + " characters");
}
BENCHMARK(BM_ShapeLine100Uncached)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ShapeLine100Cached(benchmark::State& state) {
  const std::string lang = kLangs[state.range(0)];
  auto font = Font::ForLanguage(lang);
  const std::u32string text = DecodeUtf8(line100(lang));
  // Fills the cache, so the loop times lookups and not the first shaping.
  TextShaper::Shape(*font, text);
  for (auto _ : state) benchmark::DoNotOptimize(TextShaper::Shape(*font, text).get());
  state.SetLabel(lang);
}
BENCHMARK(BM_ShapeLine100Cached)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Breaks, wrapping and placement of a 100-character line into a 300-wide box (shapes cached).
void BM_LayoutLine100(benchmark::State& state) {
  const std::string lang = kLangs[state.range(0)];
  TextSettings s;
  s.font = Font::ForLanguage(lang);
  s.fontSize = 28;
  s.extents = {300, 1000};
  for (auto _ : state) benchmark::DoNotOptimize(LayoutText(line100(lang), s).lines.size());
  state.SetLabel(lang);
}
BENCHMARK(BM_LayoutLine100)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Rasterising 400 distinct CJK glyphs at 28 px into an empty atlas.
void BM_GlyphAtlasFill400(benchmark::State& state) {
  auto font = Font::ForLanguage("CN");
  FontFace* face = font->primary();
  std::vector<uint32_t> glyphs;
  // Walks up from U+4E00, the start of the CJK Unified Ideographs block, and skips characters for
  // which the face returns glyph 0. The count is the only exit, so the face must cover at least
  // 400 characters from there on.
  for (char32_t c = 0x4E00; glyphs.size() < 400; ++c)
    if (uint32_t g = face->glyphFor(c)) glyphs.push_back(g);
  for (auto _ : state) {
    state.PauseTiming();
    // Without the reset, later iterations would find the glyphs of the first one already in the
    // atlas. It sits in the paused part so that only the filling is timed.
    GlyphAtlas::reset();
    state.ResumeTiming();
    for (uint32_t g : glyphs) benchmark::DoNotOptimize(GlyphAtlas::get().glyph(face, g, 28).width);
  }
  // The atlas is emptied only at the start of an iteration, so after the loop it still holds the
  // last fill.
  state.counters["atlas rows"] = double(GlyphAtlas::get().texture()->height());
}
BENCHMARK(BM_GlyphAtlasFill400)->Unit(benchmark::kMillisecond);

}  // namespace
