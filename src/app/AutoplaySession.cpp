/*
 * Plays a stretch of game time in one frame loop: an AutoplayBot steers while a battle runs, and
 * otherwise SessionPlayer looks at the screen every twentieth frame and taps at most one button.
 * Both act before the world ticks, and Tally then compares gold and gems with the frame before.
 * Buttons are found by the owner and method they report, so renaming either makes the matching
 * step pass without a tap. At the end the game is told to quit and the counts and profile become
 * JSON text, which runSession prints as a summary and can write to a file. The clock and the world
 * live in an inner block, because they must be gone before the process state is reset.
 */
#include "app/AutoplaySession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AutoplayBot.h"
#include "battle/BattleFlow.h"
#include "battle/MapManage.h"
#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "compose/PlatformServices.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/json/Record.h"
#include "engine/platform/Application.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/DataFolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "frame/GameConfig.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"
#include "ui/XPButton.h"

namespace app {
namespace {

// Frame counts elsewhere rest on this rate: at 40 frames a second, 2400 frames are a minute and 20
// are half a second. Changing it changes those intervals too.
constexpr double kFrame = 1.0 / 40.0;
constexpr float kScreenW = 720.0f, kScreenH = 1280.0f;
// A fixed Monday morning: the same seed meets the same days and the same sign-in.
constexpr int64_t kSessionStart = 1767603600;  // 2026-01-05 09:00 UTC

// Answers yes to both consent questions without keeping any state, so init has nothing to prepare.
class SessionConsent : public IAdConsent {
 public:
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return true; }
  bool agreedToAdvertisingNotice() const override { return true; }
};

// The buttons shown, by the handler they report ("Owner.method"), in the window tree's order.
std::vector<XPButton*> shownButtons(const std::string& handler) {
  std::vector<XPButton*> out;
  engine::Canvas* canvas = GameMain::MainCanvas.get();
  if (!canvas) return out;
  for (XPButton* b : canvas->gameObject()->GetComponentsInChildren<XPButton>()) {
    if (!b->gameObject()->activeInHierarchy() || b->isDisabled()) continue;
    for (const auto& click : b->clickCallBacks())
      if (click.owner + "." + click.method == handler) {
        // One match is enough: leaving the inner loop keeps a button with several matching
        // callbacks from being listed twice.
        out.push_back(b);
        break;
      }
  }
  return out;
}

// Taps the first match in tree order. True means that the press was sent, not that the handler did
// anything.
bool tapHandler(const std::string& handler) {
  const auto shown = shownButtons(handler);
  return !shown.empty() && AutoplayBot::tap(shown.front()->transform());
}

// A window counts as shown when an active button names it as owner. Disabled buttons count here,
// unlike in shownButtons, so a window whose buttons are all greyed out is still noticed; one
// without buttons is not.
bool windowShown(const std::string& name) {
  engine::Canvas* canvas = GameMain::MainCanvas.get();
  if (!canvas) return false;
  for (XPButton* b : canvas->gameObject()->GetComponentsInChildren<XPButton>())
    for (const auto& click : b->clickCallBacks())
      if (click.owner == name && b->gameObject()->activeInHierarchy()) return true;
  return false;
}

// Splits the changes of a balance into earned and spent: 100, then 150, then 120 gives 50 earned
// and 30 spent. Gains and costs between two calls are netted, so it has to be called every frame.
// The last values must be set to the opening balance first, or that balance would count as earned.
struct Tally {
  int64_t goldEarned = 0, goldSpent = 0, gemEarned = 0, gemSpent = 0;
  int lastGold = 0, lastGem = 0;
  void follow(const UserData& user) {
    const int gold = user.gold(), gem = user.gem();
    if (gold > lastGold) goldEarned += gold - lastGold;
    if (gold < lastGold) goldSpent += lastGold - gold;
    if (gem > lastGem) gemEarned += gem - lastGem;
    if (gem < lastGem) gemSpent += lastGem - gem;
    lastGold = gold;
    lastGem = gem;
  }
};

// A player between battles: first whatever a window on top asks, then the hub's offers, then Go.
class SessionPlayer {
 public:
  explicit SessionPlayer(ScriptedAdMediation* ads) : ads_(ads) {}

  // One look at the screen; true when it tapped something.
  bool think(int64_t frame) {
    // These taps come before everything else and are not entered in the tap counts.
    if (AutoplayBot::answerWindows()) return true;
    // Windows on top of the hub, each answered the way a player takes its offer once.
    static const char* const kOffers[] = {
        "UIAdConsent.btn_ok",
        "UILandingAward.signInCallBack",
        "UIDailyIncome.btn_triple",
        "UIDailyIncome.btn_normal",
        "UIGetAward.playRewardEffectAndClose",
        "UIGetAward.btn_OK",
        "UIUnlockRole.closeWindow",
        "UIAwakeRole.closeWindow",
        // The endless mode's score tasks: taken with the confirm button once it unfolds.
        "UIReachActivity.playRewardEffectAndClose",
    };
    // The order of the list decides when several are shown: the tripled daily income is tried
    // before the normal one. One tap ends the look, so the screen can react before the next.
    for (const char* handler : kOffers)
      if (tapHandler(handler)) return count(handler);
    // One video per visit, then the window is closed. The look ends here even if no close button
    // is found, so nothing behind the window is tapped.
    if (windowShown("UIAdActivity")) {
      if (!supplyWatched_ && tapHandler("UIAdActivity.lookVideo")) {
        supplyWatched_ = true;
        return true;
      }
      return closeAny("UIAdActivity");
    }
    if (windowShown("UIShop")) {
      if (!shopBought_ && tapHandler("ShopItem.callBack_BtnBuy")) {
        shopBought_ = true;
        return count("shop video");
      }
      return closeAny("UIShop");
    }
    // A start from here passes by the Go button below, so it neither adds to battles_ nor renews
    // the offers of the hub.
    if (windowShown("UIInterestingMode")) {
      if (tapHandler("UIInterestingItem.btn_StartGame")) return count("endless");
      return closeAny("UIInterestingMode");
    }
    // A hero to try for one battle: a player watches the video for it.
    if (tapHandler("UITryRole.btn_try")) return count("try a hero");
    // Any other window: close it, by whichever close button it shows.
    if (closeAnyWindow()) return true;
    // Without the hub on screen, as during loading, there is nothing to do but look again later.
    if (!windowShown("UIMain")) return false;
    // The hub: collect, sign in, level up, visit the supply station and the shop, then play.
    // The timed income once a minute: it grows in 10-second steps.
    if (frame - lastIncome_ >= 2400 && tapHandler("UIMain.btn_Receive")) {
      // Moved only after a real tap, so a button that is hidden or disabled now is tried again at
      // the next look.
      lastIncome_ = frame;
      return count("income");
    }
    if (!signInSeen_ && tapHandler("UIMain.btn_SignIn")) {
      signInSeen_ = true;
      return true;
    }
    // The limit of three lets the hub move on to the battle even while further upgrades are on
    // offer.
    if (levelUps_ < 3 &&
        (tapHandler("UICharacter.btn_upButton") || tapHandler("UIRole.btn_upButton"))) {
      ++levelUps_;
      return count("level up");
    }
    // The flag is set as the window opens; the following looks deal with the window itself in the
    // branches above.
    if (!supplyVisited_ && tapHandler("UIMain.btn_Supply")) {
      supplyVisited_ = true;
      return count("supply station");
    }
    if (!shopVisited_ && tapHandler("UIMain.btn_Shop")) {
      shopVisited_ = true;
      return count("shop");
    }
    // The endless mode once a session, after a few maps (it lasts as long as the squad does).
    if (battles_ >= 3 && !endlessTried_ && tapHandler("UIMain.btn_GameModel")) {
      endlessTried_ = true;
      return count("endless window");
    }
    if (tapHandler("UIMain.btn_GameStart")) {
      // Counts taps on Go, not finished battles; the endless mode is considered once three have
      // been made.
      ++battles_;
      // Each visit to the hub after a battle makes the offers again.
      levelUps_ = 0;
      // signInSeen_ and endlessTried_ are left alone, as they hold for the whole session.
      supplyVisited_ = shopVisited_ = supplyWatched_ = shopBought_ = false;
      return count("go");
    }
    return false;
  }

  const std::map<std::string, int>& taps() const { return taps_; }

 private:
  // Returns true so that a caller can record its tap and report it in one statement.
  bool count(const std::string& what) {
    ++taps_[what];
    return true;
  }
  // Tries the known closing methods in this order, on the named window alone.
  bool closeAny(const std::string& window) {
    for (const char* method : {"windowClose", "btn_close", "closeWindow", "btn_WindowClose",
                               "btn_Continue", "returnMenu"})
      if (tapHandler(window + "." + method)) return true;
    return false;
  }

  // Takes the first closing button in tree order, whatever window owns it. The hub is left out
  // because it has to stay open, and windows with a branch of their own in think have returned
  // before this is reached.
  bool closeAnyWindow() {
    engine::Canvas* canvas = GameMain::MainCanvas.get();
    if (!canvas) return false;
    static const std::set<std::string> kClose = {"windowClose",     "btn_close",    "closeWindow",
                                                 "btn_WindowClose", "btn_Continue", "returnMenu"};
    for (XPButton* b : canvas->gameObject()->GetComponentsInChildren<XPButton>()) {
      if (!b->gameObject()->activeInHierarchy() || b->isDisabled()) continue;
      for (const auto& click : b->clickCallBacks())
        if (click.owner != "UIMain" && kClose.count(click.method) &&
            AutoplayBot::tap(b->transform()))
          return count("close " + click.owner);
    }
    return false;
  }

  ScriptedAdMediation* ads_;
  std::map<std::string, int> taps_;
  int battles_ = 0, levelUps_ = 0;
  // One interval before the start, so the income can be collected at the very first look: 0 -
  // (-2400) already reaches 2400.
  int64_t lastIncome_ = -2400;
  bool signInSeen_ = false, supplyVisited_ = false, shopVisited_ = false;
  bool supplyWatched_ = false, shopBought_ = false, endlessTried_ = false;
};

}  // namespace

std::string playSession(const SessionOptions& options) {
  std::string folder = options.dataDir;
  std::filesystem::path fresh;
  if (folder.empty()) {
    // Process id and seed in the name keep sessions running side by side apart. Whatever an
    // earlier run left under the same name is removed, so the profile starts empty.
    fresh =
        std::filesystem::temp_directory_path() /
        ("kettlerun-session-" + std::to_string(::getpid()) + "-" + std::to_string(options.seed));
    std::filesystem::remove_all(fresh);
    folder = fresh.string();
  }
  // The path is empty exactly when the caller named a folder; that folder is used as it is and not
  // deleted at the end.
  if (fresh.empty())
    engine::DataFolder::set(folder);
  else
    engine::DataFolder::setScratch(folder);
  registerGameComponents();
  nlohmann::json report;
  {
    // The session's own clock: it starts at a fixed moment and moves with the frames, so timed
    // income and day changes follow the player's minutes, not the machine's.
    engine::ManualClock clock(kSessionStart);
    // Declared after the clock and before the world: destruction runs in reverse, so the world
    // goes first and the clock outlives its use.
    engine::ScopedClock useClock(clock);
    engine::Engine world;
    // Seeded before the start scene is built, so random draws made while loading also follow the
    // seed.
    engine::Random::global().reseed(options.seed);
    engine::Screen::setSize(int(kScreenW), int(kScreenH));
    PlatformServices::install(true);
    auto mediation = std::make_unique<ScriptedAdMediation>();
    mediation->defaultAnswer = {.watchSeconds = 1.0f, .rewarded = true};
    // Ownership passes to the ad manager on the next line; this plain pointer stays for reading
    // the list of shows for the report.
    ScriptedAdMediation* ads = mediation.get();
    ADManager::Manage()->useServices(std::move(mediation), std::make_unique<SessionConsent>());
    GameMain::createStartScene();

    UserData* user = UserData::Manage();
    const int firstMap = user ? user->mapId() : 0;
    Tally tally;
    if (user) {
      tally.lastGold = user->gold();
      tally.lastGem = user->gem();
    }
    SessionPlayer player(ads);
    std::unique_ptr<AutoplayBot> bot;
    int battlesWon = 0, battlesLost = 0, endless = 0;
    bool wasBattle = false;
    // Ten minutes come to 600 / 0.025 = 24000 frames; a part of a frame is dropped.
    const int64_t frames = int64_t(options.minutes * 60.0 / kFrame);
    const auto wallStart = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < frames; ++f) {
      // Worked out from the frame number rather than added up, so no rounding error gathers. The
      // clock moves in whole seconds: frames 0 to 39 share the first one and frame 40 begins the
      // next.
      clock.set(kSessionStart + int64_t(double(f) * kFrame));
      const bool battle = GameConfig::IsBattle();
      // Each battle gets a new bot, so no press, frame count or skill count carries over. Its
      // screen size must be the one set above, as its taps are in pixels.
      if (battle && !wasBattle) bot = std::make_unique<AutoplayBot>(kScreenW, kScreenH);
      if (!battle && wasBattle && bot) {
        // The finger has to be lifted before the bot goes, since destroying it sends no pointer
        // event and the stick would stay pressed.
        bot->release();
        bot.reset();
        // Whatever was not won counts as lost. An endless battle is counted there as well as in
        // its own total.
        if (BattleFlow* flow = BattleFlow::Manage()) {
          (flow->won() ? battlesWon : battlesLost) += 1;
          if (const MapManage* maps = MapManage::Manage())
            if (const DMap* map = maps->curMapDat(); map && map->type == MapType::Endless)
              ++endless;
        }
      }
      wasBattle = battle;
      // Bot and player never act in the same frame, so there is one finger on the screen at a
      // time.
      if (bot) {
        bot->update();
      } else if (f % 20 == 0) {
        player.think(f);
      }
      world.tick(kFrame);
      if (user) tally.follow(*user);
    }
    // A battle still running when the time is up enters neither the won nor the lost count.
    if (bot) bot->release();
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    // The player closes the game: the profile is saved as on any quit.
    engine::Application::get().notifyQuit();
    world.runFrames(1, kFrame);

    // Read from the saved record itself: asking the profile for a hero it lacks would add a key.
    const nlohmann::json profile =
        user ? nlohmann::json::parse(engine::toJson(user->udData()).dump()) : nlohmann::json();
    nlohmann::json heroes = nlohmann::json::object();
    // The saved list of pairs becomes a map for lookup by key; if a key occurs twice, the later
    // value stays.
    std::map<std::string, int> values;
    if (profile.contains("valueList"))
      for (const auto& v : profile["valueList"]) values[v.value("key", "")] = v.value("value", 0);
    int unlocked = 0;
    for (const auto& [key, id] : values) {
      // The prefix is seven characters long, so "RoleId_3" leaves "3" as the type. An id of zero
      // or less is not counted as an unlocked hero.
      if (key.rfind("RoleId_", 0) != 0 || id <= 0) continue;
      const std::string type = key.substr(7);
      ++unlocked;
      // A missing level is added to the map as 0. Adding to a std::map during the loop leaves its
      // iterators valid, and the new key fails the prefix test if the loop meets it.
      heroes[type] = {{"hero", id}, {"level", values["RoleLevel_" + type]}};
    }
    int videos = 0;
    for (const auto& show : ads->shows) videos += show.video ? 1 : 0;
    report = {{"minutes", options.minutes},
              {"seed", options.seed},
              {"battles_won", battlesWon},
              {"battles_lost", battlesLost},
              {"endless_battles", endless},
              {"first_map", firstMap},
              {"map", user ? user->mapId() : 0},
              {"maps_passed", user ? user->udData().passesGamelevels : 0},
              {"gold", user ? user->gold() : 0},
              {"gem", user ? user->gem() : 0},
              {"gold_earned", tally.goldEarned},
              {"gold_spent", tally.goldSpent},
              {"gem_earned", tally.gemEarned},
              {"gem_spent", tally.gemSpent},
              {"heroes_unlocked", unlocked},
              {"heroes", heroes},
              {"videos_watched", videos},
              {"taps", player.taps()},
              {"profile", user ? nlohmann::json::parse(engine::toJson(user->udData()).dump())
                               : nlohmann::json()}};
    std::fprintf(stderr, "kettlerun: session of %.0f minutes played in %.0f ms\n", options.minutes,
                 wallMs);
  }
  // Runs after the block has destroyed the world and its clock, and before the scratch folder is
  // removed.
  engine::ProcessState::reset();
  if (!fresh.empty()) std::filesystem::remove_all(fresh);
  return report.dump(1);
}

int runSession(const SessionOptions& options) {
  const std::string text = playSession(options);
  // The summary is read back from the same text that goes to the file, so the two agree. The
  // parsed value is const, and its operator[] cannot add a missing key: each key used below must
  // be one that playSession writes.
  const auto r = nlohmann::json::parse(text);
  std::printf(
      "session of %g minutes (seed %llu): %d battles won, %d lost, %d endless; map %d -> %d "
      "(%d passed); gold +%lld -%lld (now %d), gems +%lld -%lld (now %d); %d heroes; %d "
      "videos\n",
      r["minutes"].get<double>(), static_cast<unsigned long long>(r["seed"].get<uint64_t>()),
      r["battles_won"].get<int>(), r["battles_lost"].get<int>(), r["endless_battles"].get<int>(),
      r["first_map"].get<int>(), r["map"].get<int>(), r["maps_passed"].get<int>(),
      static_cast<long long>(r["gold_earned"].get<int64_t>()),
      static_cast<long long>(r["gold_spent"].get<int64_t>()), r["gold"].get<int>(),
      static_cast<long long>(r["gem_earned"].get<int64_t>()),
      static_cast<long long>(r["gem_spent"].get<int64_t>()), r["gem"].get<int>(),
      r["heroes_unlocked"].get<int>(), r["videos_watched"].get<int>());
  for (const auto& [type, hero] : r["heroes"].items())
    std::printf("  hero type %s: %d level %d\n", type.c_str(), hero["hero"].get<int>(),
                hero["level"].get<int>());
  if (!options.reportFile.empty()) {
    std::ofstream out(options.reportFile);
    out << text << "\n";
    // Checked after writing, which also catches a file that could not be opened, as writes to it
    // fail. The summary has been printed by then, so just the exit code and the message tell of
    // the failure.
    if (!out) {
      std::fprintf(stderr, "kettlerun: cannot write the report %s\n", options.reportFile.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace app
