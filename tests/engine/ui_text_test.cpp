#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/LineBreaker.h"
#include "engine/ui/text/TextShaper.h"
#include "engine/ui/text/Utf8.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

const std::vector<std::string> kLanguages{"CN", "TW", "EN", "JP", "DE", "RU",
                                          "FR", "KO", "SV", "PT", "ES", "TH"};

// A sentence of the shipped language table in a language.
std::string sentence(const std::string& key, const std::string& lang) {
  static const nlohmann::json rows = [] {
    std::string text;
    Resources::ReadFile(std::string(KR_ASSETS_DIR) + "/Data/tmpl_language.json", text);
    return nlohmann::json::parse(text)["dataArray"];
  }();
  for (const auto& r : rows)
    if (r["Key"] == key) return r[lang].get<std::string>();
  return {};
}

TextSettings settingsFor(const std::string& lang, float width, float size = 28) {
  TextSettings s;
  s.font = Font::ForLanguage(lang);
  s.fontSize = size;
  s.extents = {width, 1000};
  return s;
}

bool noLineStart(char32_t c) {
  return std::u32string(U"、。，．！？）」』】ーっゃゅょッャュョ").find(c) != std::u32string::npos;
}

class TwelveLanguages : public ::testing::TestWithParam<std::string> {};

// Every language's sentence wraps into several lines, all its characters found in a face of
// its chain, every line starting where the script allows a break.
TEST_P(TwelveLanguages, SentenceWrapsAtAllowedBreaksWithEveryCharacterDrawn) {
  const std::string lang = GetParam();
  const std::string text = sentence("Guide_Text_21", lang);
  ASSERT_FALSE(text.empty());
  const TextLayoutResult l = LayoutText(text, settingsFor(lang, 230));
  ASSERT_GE(l.lines.size(), 3u) << lang;  // the "/n" plus wrapping
  for (const PlacedGlyph& g : l.glyphs)
    EXPECT_NE(g.face, nullptr) << lang << " U+" << std::hex << uint32_t(l.text[g.character]);
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, 230.5f) << lang;
  // Recompute the breaks per paragraph and check each line start.
  const std::u32string& t = l.text;
  for (size_t i = 1; i < l.lines.size(); ++i) {
    const uint32_t at = l.lines[i].firstCharacter;
    if (at > 0 && t[at - 1] == U'\n') continue;  // a paragraph start
    size_t p = t.rfind(U'\n', at);
    p = p == std::u32string::npos ? 0 : p + 1;
    size_t e = t.find(U'\n', at);
    if (e == std::u32string::npos) e = t.size();
    const auto breaks = FindLineBreaks(t.substr(p, e - p));
    EXPECT_TRUE(breaks[at - p]) << lang << ": line " << i << " '" << l.lineText(i) << "'";
    EXPECT_FALSE(noLineStart(t[at])) << lang << ": line " << i << " starts with a closing mark";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TwelveLanguages, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return info.param; });

TEST(TextBreaks, LatinAtSpacesThaiAtDictionaryWordsCJKWithKinsoku) {
  auto starts = [](const std::u32string& s) {
    std::vector<size_t> out;
    const auto b = FindLineBreaks(s);
    for (size_t i = 0; i < b.size(); ++i)
      if (b[i]) out.push_back(i);
    return out;
  };
  EXPECT_EQ(starts(U"Drag anywhere now"), (std::vector<size_t>{5, 14}));
  EXPECT_EQ(starts(U"Votre escouade !"), (std::vector<size_t>{6}));  // "!" stays with its word
  // Japanese: between characters, never before "。" or a small kana, never after "「".
  const std::u32string jp = U"「ちょっと」待って。";
  const auto j = starts(jp);
  for (size_t at : j) {
    EXPECT_FALSE(noLineStart(jp[at])) << at;
    EXPECT_NE(jp[at - 1], U'「') << at;
  }
  EXPECT_NE(std::find(j.begin(), j.end(), 6), j.end());  // 待 after 」
  // Thai "survivors are waiting in the map", written without spaces: breaks at the
  // dictionary words ผู้|รอดชีวิต|รอ|อยู่|ใน|แผนที่, never between a consonant and its marks
  // nor inside "แผนที่" (map) or "ชีวิต" (life).
  EXPECT_EQ(starts(U"ผู้รอดชีวิตรออยู่ในแผนที่"), (std::vector<size_t>{3, 11, 13, 17, 19}));
  // Korean breaks at spaces only.
  EXPECT_EQ(starts(U"분대가 전멸했습니다"), (std::vector<size_t>{4}));
}

TEST(TextShaping, ThaiMarksSitOnTheirBaseGlyph) {
  auto font = Font::ForLanguage("TH");
  ASSERT_NE(font->primary(), nullptr);
  // "ที่" is a consonant with two marks above; "ผู้" one below and one above.
  for (const std::u32string& word : {std::u32string(U"ที่"), std::u32string(U"ผู้")}) {
    const ShapedText s = TextShaper::ShapeUncached(*font, word);
    ASSERT_EQ(s.glyphs.size(), 3u);
    EXPECT_EQ(s.glyphs[0].face, font->primary());
    EXPECT_GT(s.glyphs[0].advance, 0.2f);
    for (size_t i = 1; i < s.glyphs.size(); ++i) {
      EXPECT_EQ(s.glyphs[i].cluster, s.glyphs[0].cluster);  // one cluster with the base
      EXPECT_FLOAT_EQ(s.glyphs[i].advance, 0.0f);           // takes no room of its own
      // Placed back over the base: its pen (base advance + offset) falls inside the base.
      const float x = s.glyphs[0].advance + s.glyphs[i].xOffset;
      EXPECT_LE(x, s.glyphs[0].advance + 1e-3f);
    }
    EXPECT_FLOAT_EQ(s.width, s.glyphs[0].advance);
  }
}

TEST(TextShaping, CJKFacesFollowTheLanguageAndEmojiComeFromTheColourFace) {
  const std::u32string han = U"骨";  // drawn differently in Chinese and Japanese
  const ShapedText sc = TextShaper::ShapeUncached(*Font::ForLanguage("CN"), han);
  const ShapedText jp = TextShaper::ShapeUncached(*Font::ForLanguage("JP"), han);
  ASSERT_EQ(sc.glyphs.size(), 1u);
  ASSERT_EQ(jp.glyphs.size(), 1u);
  EXPECT_NE(sc.glyphs[0].face, jp.glyphs[0].face);
  EXPECT_EQ(sc.glyphs[0].face->index(), 2);
  EXPECT_EQ(jp.glyphs[0].face->index(), 0);
  const ShapedText gem = TextShaper::ShapeUncached(*Font::ForLanguage("EN"), U"x💎");
  ASSERT_EQ(gem.glyphs.size(), 2u);
  EXPECT_TRUE(gem.glyphs[1].face->colorBitmaps());
  EXPECT_FALSE(gem.glyphs[0].face->colorBitmaps());
}

TEST(TextShaping, TextsWithoutAFontTakeTheDefaultLanguagesChain) {
  UIFixture ui;
  auto* label =
      UIFixture::element("Label", ui.root(), {300, 60})->gameObject()->AddComponent<Text>();
  label->setText("骨");
  Font::setDefaultLanguage("JP");
  EXPECT_EQ(label->layout().glyphs.at(0).face->index(), 0);  // the Japanese face
  Font::setDefaultLanguage("TW");
  EXPECT_EQ(label->layout().glyphs.at(0).face->index(), 3);
  Font::setDefaultLanguage("EN");
  EXPECT_EQ(label->getFont(), Font::ForLanguage("EN"));
}

TEST(TextLayoutRules, SlashNBreaksLinesAndBestFitShrinksToTheBox) {
  TextSettings s = settingsFor("EN", 400);
  const auto two = LayoutText("Clear level 3/nto unlock", s);
  ASSERT_EQ(two.lines.size(), 2u);
  EXPECT_EQ(two.lineText(0), "Clear level 3");
  EXPECT_EQ(two.lineText(1), "to unlock");

  // A button label: best fit picks the largest size in range that fits the box.
  s.extents = {160, 60};
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 40;
  const auto shortLabel = LayoutText("OK", s);
  EXPECT_EQ(shortLabel.fontSize, 40);
  const auto longLabel = LayoutText("Watch a video for triple gold", s);
  EXPECT_LT(longLabel.fontSize, 40);
  EXPECT_GE(longLabel.fontSize, 10);
  EXPECT_LE(longLabel.height, 60.01f);
  EXPECT_LE(longLabel.width, 160.01f);
  EXPECT_FALSE(longLabel.truncated);
  // One size up would not fit.
  TextSettings up = s;
  up.bestFit = false;
  up.fontSize = longLabel.fontSize + 1;
  up.verticalOverflow = VerticalWrapMode::Overflow;
  const auto bigger = LayoutText("Watch a video for triple gold", up);
  EXPECT_TRUE(bigger.height > 60.01f || bigger.width > 160.01f);
}

TEST(TextLayoutRules, AlignmentRichColourTagsAndTruncation) {
  TextSettings s = settingsFor("EN", 300);
  s.alignX = 1.0f;  // right
  const auto right = LayoutText("Gold", s);
  ASSERT_EQ(right.lines.size(), 1u);
  EXPECT_NEAR(right.glyphs.front().x, 300 - right.lines[0].width, 2.0f);

  s.alignX = 0;
  const auto rich = LayoutText("<color=#00ff24>Lv</color>5 <bogus>", s);
  EXPECT_EQ(EncodeUtf8(rich.text), "Lv5 <bogus>");
  EXPECT_FLOAT_EQ(rich.glyphs[0].color.g, 36.0f / 255.0f * 0 + 1.0f);
  EXPECT_FLOAT_EQ(rich.glyphs[0].color.r, 0.0f);
  EXPECT_FLOAT_EQ(rich.glyphs[2].color.r, s.color.r);  // "5" back to the text colour

  s.extents = {300, 50};  // room for one line of 28
  const auto cut = LayoutText("one/ntwo/nthree", s);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.lines.size(), 1u);
}

TEST(TextBadInput, BrokenUtf8ShowsReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b"),
            U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xe0\xa4"), U"\uFFFD");            // truncated at the end
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD");            // overlong "/"
  EXPECT_EQ(DecodeUtf8("\xed\xa0\x80x"), U"\uFFFDx");      // a surrogate
  EXPECT_EQ(DecodeUtf8("\xe4\xb8x"), U"\uFFFDx");          // cut short by an ASCII byte
  EXPECT_EQ(DecodeUtf8("ok \xe2\x9c\x93"), U"ok \u2713");  // well-formed stays
  const auto l = LayoutText("Gold\xff!", settingsFor("EN", 300));
  EXPECT_EQ(l.text, U"Gold\uFFFD!");
  EXPECT_EQ(l.glyphs.size(), 6u);
}

TEST(TextBadInput, MissingFontFilesLogAndDrawBoxes) {
  Log::Capture capture;
  Font::setSearchPath({"/nonexistent-fonts"});
  auto font = Font::ForLanguage("EN");
  EXPECT_TRUE(font->faces().empty());
  EXPECT_TRUE(capture.contains("NotoSans-Regular.ttf"));
  {
    UIFixture ui;
    auto* label =
        UIFixture::element("Label", ui.root(), {300, 60})->gameObject()->AddComponent<Text>();
    label->setFont(font);
    label->setText("Go!");
    const DrawList& dl = UISystem::get().buildFrame();
    // Three boxes, drawn from the glyph atlas.
    ASSERT_EQ(dl.commands.size(), 1u);
    EXPECT_EQ(dl.commands[0].indexCount, 18u);
    EXPECT_EQ(dl.commands[0].texture, GlyphAtlas::get().texture()->id());
  }
  Font::reset();
  EXPECT_FALSE(Font::ForLanguage("EN")->faces().empty());
}

TEST(TextComponent, DrawsGlyphQuadsAtScreenScaleAndMeasuresForLayout) {
  UIFixture ui(1440, 2560);  // scale 2: glyphs rasterised at twice the size
  auto* rt = UIFixture::element("Label", ui.root(), {300, 100});
  auto* label = rt->gameObject()->AddComponent<Text>();
  label->setText("Hi 💎");
  label->fontSize = 20;
  label->setColor({1, 0, 0, 1});
  const DrawList& dl = UISystem::get().buildFrame();
  ASSERT_FALSE(dl.empty());
  EXPECT_EQ(dl.vertices.size(), 12u);  // H, i and the gem
  // The gem is a colour glyph: untinted.
  EXPECT_EQ(dl.vertices[8].color, packColor({1, 1, 1, 1}));
  EXPECT_EQ(dl.vertices[0].color, packColor({1, 0, 0, 1}));
  // Upper-left alignment: the first glyph near the rectangle's left edge on screen.
  EXPECT_NEAR(dl.vertices[0].position.x, 720 - 300, 6.0f);
  float min = 0, pref = 0;
  ASSERT_TRUE(label->layoutSize(0, min, pref));
  EXPECT_GT(pref, 20.0f);
  EXPECT_LT(pref, 100.0f);
  // A second frame reuses the cached layout and mesh.
  const size_t shapes = TextShaper::cacheSize();
  UISystem::get().buildFrame();
  EXPECT_EQ(TextShaper::cacheSize(), shapes);
  EXPECT_EQ(UISystem::get().drawList().vertices.size(), 12u);
}

}  // namespace

TEST(TextLayoutRules, OverflowAndMissingGlyphsAreReported) {
  struct Case {
    const char* what;
    std::string text;
    Vector2 box;
    bool bestFit;
    HorizontalWrapMode horizontal;
    VerticalWrapMode vertical;
    bool overflow;
  };
  const auto W = HorizontalWrapMode::Wrap, O = HorizontalWrapMode::Overflow;
  const auto T = VerticalWrapMode::Truncate, V = VerticalWrapMode::Overflow;
  const Case cases[] = {
      {"fits", "Gold", {300, 60}, false, W, T, false},
      {"lines dropped", "one two three four five six seven eight", {120, 40}, false, W, T, true},
      {"lines below the box",
       "one two three four five six seven eight",
       {120, 40},
       false,
       W,
       V,
       true},
      {"unwrapped line runs out", "a long label that runs on", {100, 60}, false, O, T, true},
      {"a word cut in two", "Unabhängigkeitserklärung", {100, 300}, false, W, T, true},
      {"best fit fits at a smaller size",
       "Watch a video for triple gold",
       {160, 60},
       true,
       W,
       T,
       false},
      {"best fit too big even at its smallest",
       "Watch a video for triple gold",
       {40, 12},
       true,
       W,
       T,
       true},
      {"best fit shrinks rather than cut a word",
       "Unabhängigkeitserklärung",
       {160, 60},
       true,
       W,
       T,
       false},
      {"no box holds anything", "Watch a video for triple gold", {0, 0}, false, W, T, false},
  };
  for (const Case& c : cases) {
    TextSettings s = settingsFor("EN", c.box.x);
    s.extents = c.box;
    s.bestFit = c.bestFit;
    s.horizontalOverflow = c.horizontal;
    s.verticalOverflow = c.vertical;
    const auto l = LayoutText(c.text, s);
    EXPECT_EQ(l.overflow, c.overflow) << c.what;
    EXPECT_EQ(l.missingGlyphs, 0u) << c.what;
  }
  // A character no face of the chain has is counted, once per character shown.
  const auto boxes = LayoutText("Gold \xEE\x80\x80\xEE\x80\x81", settingsFor("EN", 300));
  EXPECT_EQ(boxes.missingGlyphs, 2u);
  EXPECT_FALSE(boxes.overflow);
}
