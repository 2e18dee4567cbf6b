#pragma once
#include <memory>
#include <string>

#include "data/GameTables.h"
#include "data/Localization.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "recording_analytics.h"
#include "services/ScriptedAdMediation.h"
#include "ui/DailyReset.h"
#include "ui_window_fixture.h"

// The shipped reward windows over the shipped tables, with a scripted advertisement service
// (agreed consent, videos of half a second), an analytics journal and a clock moved by hand
// (local dates are UTC).
class RewardWindowTest : public WindowTest {
 protected:
  // 2026-12-25 10:00:00 UTC
  static constexpr int64_t kStart = 1798192800;
  static constexpr int64_t kDay = 86400;

  class AgreedConsent : public IAdConsent {
   public:
    void init() override {}
    bool agreedToPrivacyPolicy() const override { return true; }
    bool agreedToAdvertisingNotice() const override { return true; }
  };

  void SetUp() override {
    WindowTest::SetUp();
    useClock = std::make_unique<engine::ScopedClock>(clock);
    GameTables::loadAll();
    auto* texts = engine::GameObject::Create("Texts")->AddComponent<Localization>();
    texts->init(GameTables::getDataTablePath(GameTables::kLanguageTable));
    auto m = std::make_unique<ScriptedAdMediation>();
    ads = m.get();
    ads->defaultAnswer.watchSeconds = 0.5f;
    ADManager::Manage()->useServices(std::move(m), std::make_unique<AgreedConsent>());
    journal = AnalyticsJournal::install();
    GameConfig::IncomeUppermost = 1000000;
    DailyReset::run();  // the first hub of the day
  }
  void TearDown() override {
    GameConfig::IncomeUppermost = 0;
    useClock.reset();
    WindowTest::TearDown();
  }

  UserData* user() { return UserData::Manage(); }
  // The clock moved by `seconds`, then the hub's daily check (it starts the daily counters
  // over on a later date only).
  void moveClock(int64_t seconds) {
    clock.advance(seconds);
    DailyReset::run();
  }
  // Lets a scripted advertisement play out (and its late notices arrive).
  void watch() { frames(60); }
  // The next video: closed before its reward (false) or watched to the end (true).
  void nextVideo(bool rewarded) { ads->videoAnswers.push_back({0.5f, rewarded, 0.0f}); }

  bool active(UIWindow* w, const std::string& path) {
    engine::Transform* t = path.empty() ? w->transform() : w->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  std::string textAt(UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    auto* e = t ? t->gameObject()->GetComponent<engine::TextElement>() : nullptr;
    return e ? e->getText() : "<none>";
  }
  // A tap at a screen point, away from any child (the dimmed edge of a window).
  void tapAt(engine::Vector2 p) {
    engine::UISystem::get().pointerDown(p);
    frames(1, 0.05);
    engine::UISystem::get().pointerUp(p);
  }
  // A drag from one screen point to another, as a finger scrolls.
  void drag(engine::Vector2 from, engine::Vector2 to, int steps = 10) {
    engine::UISystem::get().pointerDown(from);
    for (int i = 1; i <= steps; ++i) {
      engine::UISystem::get().pointerMove(from + (to - from) * (float(i) / steps));
      frames(1, 0.02);
    }
    engine::UISystem::get().pointerUp(to);
    frames(40);
  }
  // The plain events reported since the last call.
  std::vector<std::string> events() {
    std::vector<std::string> out(journal->events.begin() + seen_, journal->events.end());
    seen_ = journal->events.size();
    return out;
  }

  engine::ManualClock clock{kStart};
  std::unique_ptr<engine::ScopedClock> useClock;
  ScriptedAdMediation* ads = nullptr;
  std::shared_ptr<AnalyticsJournal> journal;

 private:
  size_t seen_ = 0;
};
