/*
 * Checks how Localization picks a language, looks up texts and fonts, and passes a change on to
 * labels. A small table reaches it through DataManage's loader, and the chosen code is kept in
 * PlayerPrefs. Labels get their text through a LocalizationConfig beside a text element, which
 * follows the OnChangeLanguage event. The loader, device language, preferences and event outlive a
 * single object, so the fixture sets up or clears them around each test.
 */
#include <gtest/gtest.h>

#include "data/DataManage.h"
#include "data/Localization.h"
#include "data/LocalizationConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/TextElement.h"
#include "frame_fixture.h"

namespace {

// A text element with plain storage, placed on the same object as a LocalizationConfig so tests
// can read what was written to it.
class FakeText : public engine::Component, public engine::TextElement {
 public:
  const std::string& getText() const override { return text; }
  void setText(const std::string& t) override { text = t; }
  std::shared_ptr<engine::Font> getFont() const override { return font; }
  void setFont(std::shared_ptr<engine::Font> f) override { font = std::move(f); }
  std::string text;
  std::shared_ptr<engine::Font> font;
};

// The gaps are deliberate: UI_Lines has only English, UI_Start appears twice, and "/n" is how a
// cell writes a line break.
const char* kTable = R"({"dataArray": [
  {"Key": "UI_Start", "CN": "开始", "TW": "開始", "EN": "Start", "SV": "Starta", "FR": "Commencer"},
  {"Key": "UI_Lines", "EN": "one/ntwo"},
  {"Key": "UI_Gold", "EN": "Gold {0:d}", "SV": "Guld {0:d}"},
  {"Key": "UI_Start", "EN": "duplicate"}]})";

class LocalizationTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A new store for each test, so a language saved by one test can't decide the next one's
    // start.
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
    DataManage::setLoader([](const std::string& path) {
      return path == "Data/tmpl_language" ? std::string(kTable) : std::string();
    });
  }
  void TearDown() override {
    DataManage::setLoader(nullptr);
    engine::SystemInfo::reset();
    // The event is shared by the process; a subscriber left over from this test would otherwise be
    // called in a later one.
    Localization::OnChangeLanguage().clear();
    FrameTest::TearDown();
    engine::PlayerPrefs::Close();
  }
  // Adding the component loads no table here; each test calls init() once the stored choice and
  // device language are in place.
  Localization* makeLocalization() {
    return engine::GameObject::Create("Localization")->AddComponent<Localization>();
  }
};

TEST_F(LocalizationTest, FirstStartTakesTheDeviceLanguageOnce) {
  engine::SystemInfo::setSystemLanguage(engine::SystemLanguage::Swedish);
  Localization* loc = makeLocalization();
  EXPECT_EQ(loc->init("Data/tmpl_language"), "SV");
  EXPECT_EQ(engine::PlayerPrefs::GetString("SetLanguage"), "SV");
  EXPECT_EQ(loc->getValue("UI_Start"), "Starta");
  EXPECT_EQ(loc->getValue("UI_Start"), "Starta") << "first row of a key wins";

  // Plays a second start: the device now says French, but the SV saved by the first init() must
  // win.
  engine::GameObject::DestroyImmediate(loc->gameObject());
  engine::SystemInfo::setSystemLanguage(engine::SystemLanguage::French);
  EXPECT_EQ(makeLocalization()->init("Data/tmpl_language"), "SV");
}

TEST_F(LocalizationTest, StoredChoiceWinsAndEmptyCellsStayEmpty) {
  // Must be stored before init(), which asks the device only when no choice is saved.
  engine::PlayerPrefs::SetString("SetLanguage", "TW");
  engine::SystemInfo::setSystemLanguage(engine::SystemLanguage::French);
  Localization* loc = makeLocalization();
  EXPECT_EQ(loc->init("Data/tmpl_language"), "TW");
  EXPECT_EQ(loc->getValue("UI_Start"), "開始");
  EXPECT_EQ(loc->getValue("UI_Lines"), "") << "no fallback to English";
  EXPECT_EQ(loc->getValue("Nope"), "");
  EXPECT_EQ(loc->getValue(""), "");
}

TEST_F(LocalizationTest, DeviceLanguageMapping) {
  using L = engine::SystemLanguage;
  // Plain Chinese counts as simplified, and an unknown language falls back to English.
  const std::pair<L, const char*> cases[] = {{L::Chinese, "CN"},
                                             {L::ChineseSimplified, "CN"},
                                             {L::ChineseTraditional, "TW"},
                                             {L::French, "FR"},
                                             {L::German, "DE"},
                                             {L::Japanese, "JP"},
                                             {L::Korean, "KO"},
                                             {L::Portuguese, "PT"},
                                             {L::Russian, "RU"},
                                             {L::Spanish, "ES"},
                                             {L::Swedish, "SV"},
                                             {L::Thai, "TH"},
                                             {L::English, "EN"},
                                             {L::Unknown, "EN"}};
  for (auto [language, code] : cases) {
    engine::SystemInfo::setSystemLanguage(language);
    EXPECT_EQ(Localization::deviceLanguageCode(), code);
  }
}

TEST_F(LocalizationTest, ConfiguredTextsFollowTheLanguage) {
  engine::SystemInfo::setSystemLanguage(engine::SystemLanguage::English);
  Localization* loc = makeLocalization();
  loc->init("Data/tmpl_language");

  engine::GameObject* label = engine::GameObject::Create("label");
  auto* text = label->AddComponent<FakeText>();
  auto* cfg = label->AddComponent<LocalizationConfig>();
  cfg->Text = true;
  cfg->Key = "UI_Lines";
  // Setting the fields alone writes nothing; the first tick applies the key and turns "/n" into a
  // real line break.
  engine().tick(0.025);  // first frame refreshes
  EXPECT_EQ(text->text, "one\ntwo");

  // setKey writes at once, without another tick, and puts 120 in place of {0:d}.
  cfg->setKey("UI_Gold", {120});
  EXPECT_EQ(text->text, "Gold 120");
  // The label must remember its parameters, since the language change gives it only a new pattern
  // to fill.
  loc->setLanguage("SV");
  EXPECT_EQ(text->text, "Guld 120");

  cfg->setKey("UI_Gold");
  EXPECT_EQ(text->text, "Guld {0:d}") << "no parameters: the raw text";
  cfg->setKey("Unknown_Key");
  EXPECT_EQ(text->text, "Guld {0:d}") << "an unknown key keeps what is shown";

  // Destroying the label must end its subscription, or the next language change would call a dead
  // component.
  engine::GameObject::DestroyImmediate(label);
  EXPECT_EQ(Localization::OnChangeLanguage().subscriberCount(), 0u);
}

TEST_F(LocalizationTest, FontFollowsTheLanguage) {
  Localization* loc = makeLocalization();
  // The font is only compared by address in this test, so a single char serves as its storage. The
  // deleter casts back to char because no Font was ever constructed there.
  auto thai = std::shared_ptr<engine::Font>(reinterpret_cast<engine::Font*>(new char),
                                            [](auto* p) { delete reinterpret_cast<char*>(p); });
  loc->fontList.push_back({"TH", thai});
  loc->init("Data/tmpl_language");
  loc->setLanguage("TH");
  EXPECT_EQ(loc->getCurrentFont(), thai);
  // fontList has no entry for KO, so the font must become null and not stay at the Thai one.
  loc->setLanguage("KO");
  EXPECT_EQ(loc->getCurrentFont(), nullptr);
}

TEST_F(LocalizationTest, LoadsWithoutTheDataManagerOnceItIsGone) {
  Localization* loc = makeLocalization();
  // With the manager destroyed, Manage() returns null, and init() must still fill the table by
  // another way.
  engine::GameObject::DestroyImmediate(DataManage::Manage()->gameObject());
  ASSERT_EQ(DataManage::Manage(), nullptr);
  loc->init("Data/tmpl_language");
  EXPECT_EQ(loc->getValue("UI_Start").empty(), false);
}

TEST_F(LocalizationTest, UnreadableTableIsLoggedAndKeepsTheOldOne) {
  Localization* loc = makeLocalization();
  loc->init("Data/tmpl_language");
  // The loader is swapped only after a good load, so there is an earlier table to keep when
  // parsing "{not json" fails.
  DataManage::setLoader([](const std::string&) { return std::string("{not json"); });
  engine::Log::Capture cap;
  loc->loadLanguageTable("Data/tmpl_language");
  EXPECT_TRUE(cap.contains("语言表解析失败！   "));
  EXPECT_FALSE(loc->getValue("UI_Start").empty());
}

}  // namespace
