/*
 * Turns the command line into one action and an exit code. Parsing fills the option structs, then
 * a fixed sequence of early returns picks the work: data check, version, autoplay, guide clips,
 * screenshot, developer commands and last the game, so the earlier one wins when two are asked
 * for. Settings and the clock offset are applied before these, and the data folder is chosen
 * before the stored preferences are opened. With KR_HEADLESS_ONLY, a command that parses and asks
 * for neither the data check nor autoplay replaces the process with the whole game. Refused
 * options and values exit with 2.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/Autoplay.h"
#include "app/AutoplaySession.h"
#include "app/AutoplaySweep.h"
#include "app/ClockOffset.h"
#include "app/CommandLineChecks.h"
#include "app/DevCommands.h"
#include "app/GameApp.h"
#include "app/GuideClips.h"
#include "app/Screenshot.h"
#include "compose/DataChecker.h"
#ifdef KR_HEADLESS_ONLY
#include "app/launch/HandOver.h"
#else
#include "engine/backend/sdl/SdlWindow.h"
#endif
#include "engine/platform/Settings.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "profile/UserData.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. The feature test is
// nested because a preprocessor that lacks __has_feature could not parse the call on the same
// line.
#define KR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KR_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KR_ADDRESS_SANITIZER
#define KR_ADDRESS_SANITIZER 0
#endif

int main(int argc, char** argv) {
  CLI::App cli{"Kettlerun: lead a squad of food heroes through 3D maps"};
  app::Options options;
  bool showVersion = false;
  cli.add_flag("--version", showVersion, "Print the version and exit");
  cli.add_flag("--headless", options.headless, "Run without a window or sound, fixed frame time");
  cli.add_option("--frames", options.frames, "Headless: number of frames to run")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", options.dataDir,
                 "Folder of the stored preferences (default: the platform's, or "
                 "KETTLERUN_DATA_DIR)");
  // Kept as text so that app::cli::parseSeed does the reading and words the refusal. An empty text
  // leaves options.seed at its default.
  std::string seedText;
  cli.add_option("--seed", seedText, "Seed of the random generator (0 to 2^64 - 1)");
  bool autoplay = false;
  app::AutoplayOptions play;
  cli.add_flag("--autoplay", autoplay,
               "Headless: a bot plays battles through the joystick and reports each one");
  double sessionMinutes = 0;
  cli.add_option("--session", sessionMinutes,
                 "Autoplay: a whole player's session of MINUTES through the screen (hub, "
                 "windows, battles); prints and reports what the player earned")
      ->check(CLI::PositiveNumber);
  cli.add_option("--battles", play.battles, "Autoplay: number of battles")
      ->check(CLI::Range(1, app::cli::kMaxBattles));
  cli.add_option("--report", play.reportFile, "Autoplay: write the battles as a JSON array here");
  cli.add_flag("--revive", play.acceptRevival,
               "Autoplay: take the revival offers (the video is watched); without it the bot "
               "lets the countdown run out");
  bool allMaps = false;
  app::SweepOptions sweep;
  cli.add_flag("--all-maps", allMaps,
               "Autoplay: every main map and the endless maps; prints a Markdown table");
  cli.add_option("--seeds", sweep.seeds, "Autoplay --all-maps: seeds per map")
      ->check(CLI::PositiveNumber);
  // The option pointer is kept for --progression below: both decide the heroes' levels, so giving
  // the two together is a parse error and exits with 2.
  auto* squadLevel = cli.add_option("--squad-level", sweep.squadLevel,
                                    "Autoplay --all-maps: the squad's heroes at this level")
                         ->check(CLI::PositiveNumber);
  cli.add_flag("--progression", sweep.progression,
               "Autoplay --all-maps: the levels the earlier maps' payouts would have bought")
      ->excludes(squadLevel);
  // The delimiter splits one argument into several ids: 4001,4002 becomes two entries.
  cli.add_option("--only-maps", sweep.maps,
                 "Autoplay --all-maps: just these maps of the sweep (ids, comma separated)")
      ->delimiter(',');

  auto* dev = cli.add_subcommand("dev", "Developer tools on the stored data");
  // Exactly one tool must follow dev; a bare "dev" is refused as a parse error.
  dev->require_subcommand(1);
  std::string clipFolder;
  auto* guideClips = dev->add_subcommand(
      "guide-clips", "Render the guide's video clips from the map scenes into assets/Video");
  guideClips->add_option("--out", clipFolder, "Folder to write to (default: assets/Video)");
  // The headless-only build compiles out the code that reads these pointers, so without
  // maybe_unused it would warn about them.
  [[maybe_unused]] auto* dump =
      dev->add_subcommand("profile-dump", "Print the decrypted profile as JSON");
  [[maybe_unused]] auto* erase = dev->add_subcommand("erase", "Erase all stored data");
  [[maybe_unused]] auto* analytics =
      dev->add_subcommand("analytics", "Print the stored analytics events");
  int64_t goldAmount = 0;
  auto* addGold = dev->add_subcommand("add-gold", "Add gold to the profile");
  addGold->add_option("amount", goldAmount, "Gold to add")->required();

  std::string sampleLang = "EN", sampleKey = "Guide_Text_21", sampleText;
  float sampleWidth = 300, sampleSize = 28;
  auto* textSample = dev->add_subcommand(
      "text-sample", "Print the line breaks and glyph runs of a text in a language");
  textSample->add_option("--lang", sampleLang, "Language code of the language table (EN, TH, ...)");
  textSample->add_option("--key", sampleKey, "Key of the language table to show");
  textSample->add_option("--text", sampleText, "Text to show instead of a key's");
  textSample->add_option("--width", sampleWidth, "Line width in UI units")
      ->check(CLI::PositiveNumber);
  textSample->add_option("--size", sampleSize, "Font size in UI units")->check(CLI::PositiveNumber);

  app::ScreenshotOptions shot;
  std::string shotSize;
  cli.add_option("--ui-report", options.uiReport,
                 "Window: keep FILE up to date with the buttons shown and their rectangles "
                 "(for tests that drive the window from outside)");
  cli.add_option("--screenshot", shot.file,
                 "Render offscreen (no display needed) and write a PNG to FILE");
  cli.add_option("--size", shotSize, "Screenshot size WxH (default 720x1280)");
  cli.add_option(
      "--map", options.mapId,
      "Map id to show (default 4001) or, with --autoplay, to play (default: the profile's map)");
  cli.add_option("--window", shot.window,
                 "Screenshot: the window to open over the map, by class name (UIMain, ...)");
  cli.add_option("--lang", shot.language,
                 "Screenshot: the interface language (CN, TW, EN, JP, DE, RU, FR, KO, SV, PT, ES, "
                 "TH)");
  std::string clockOffset;
  cli.add_option("--clock-offset", clockOffset,
                 "Testing aid: seconds added to the wall clock (setting clock.offset, "
                 "KETTLERUN_CLOCK_OFFSET)");
  cli.add_option("--showcase", shot.showcase,
                 "Screenshot: stand units on the map (battle: a squad and a crowd; heroes: "
                 "every hero stage; props: reward boxes, the vehicle, the traps)");

  bool checkData = false;
  std::string assetsDir;
  cli.add_flag("--check-data", checkData,
               "Check every data table and the language table, print the problems and exit "
               "(0: no problems)");
  cli.add_option("--assets", assetsDir,
                 "Folder of the packaged resources for --check-data (default: the game's)");
  // Deliberate: every refused command line is one line on standard error and exit code 2
  // (help and --version excepted), whatever the log setting.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The help exceptions derive from CLI::ParseError, so they are caught before it. In the other
    // order a request for help would be printed as an error and exit with 2.
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "kettlerun: %s\n", e.what());
    return 2;
  }
  if (!seedText.empty())
    if (const std::string refused = app::cli::parseSeed(seedText, options.seed); !refused.empty()) {
      std::fprintf(stderr, "kettlerun: %s\n", refused.c_str());
      return 2;
    }
#ifdef KR_HEADLESS_ONLY
  // This build has no window, sound or video: all but the data check and autoplay go on in the
  // whole game, before anything is read or written.
  if (!checkData && !autoplay) return app::continueInGame(argv);
#endif

  // The settings file: settings.conf in the data folder (see the README for its keys).
  auto loadSettings = [](const std::string& folder) {
    // Without this test an empty folder would give the bare name settings.conf, which is looked up
    // in the current directory.
    if (!folder.empty())
      engine::Settings::loadFile((std::filesystem::path(folder) / "settings.conf").string());
  };
  // --data-dir wins over KETTLERUN_DATA_DIR. When neither names a folder this stays empty, and the
  // platform's folder is tried further down, once its path is known.
  std::string settingsFolder = options.dataDir;
  if (const char* env = std::getenv("KETTLERUN_DATA_DIR"); settingsFolder.empty() && env)
    settingsFolder = env;
  loadSettings(settingsFolder);
  // Set after the file is loaded and before installClockOffset, so the option's value is in place
  // when the offset is installed. The test is on the count, not the text, so an offset given as an
  // empty string is passed on too.
  if (cli.count("--clock-offset")) engine::Settings::set("clock.offset", clockOffset);
  if (std::string problem; !app::installClockOffset(&problem)) {
    std::fprintf(stderr, "kettlerun: %s\n", problem.c_str());
    return 2;
  }

  if (checkData) {
    DataChecker checker(assetsDir.empty() ? DataChecker::defaultAssetsRoot() : assetsDir);
    const int problems = checker.run();
    checker.print(std::cout);
    // The count is reduced to 0 or 1 because an exit status keeps only its low 8 bits: 256
    // problems returned as they are would read as success.
    return problems == 0 ? 0 : 1;
  }

  // Answered only after the settings and the clock offset, so a bad offset makes --version exit
  // with 2. Launcher.c relies on this order when it decides which version requests it may answer
  // itself.
  if (showVersion) {
    std::printf("kettlerun %s\n", KR_VERSION);
    return 0;
  }
  if (autoplay) {
    // Only a note; the run goes on the same way without --headless.
    if (!options.headless) std::fprintf(stderr, "kettlerun: --autoplay runs headless\n");
    // A sweep takes its maps from --only-maps and is never given --map, so the id is checked only
    // for the other autoplay modes.
    if (cli.count("--map") && !allMaps)
      if (const std::string refused = app::cli::checkMapRecord(options.mapId); !refused.empty()) {
        std::fprintf(stderr, "kettlerun: %s\n", refused.c_str());
        return 2;
      }
    // Deliberate: autoplay refuses a profile key that cannot encrypt, like every command.
    if (const std::string problem = UserData::secretKeyProblem(); !problem.empty()) {
      std::fprintf(stderr, "kettlerun: %s\n", problem.c_str());
      return 2;
    }
    play.seed = options.seed;
    // 0 stands for "no map named". The default id in options.mapId is meant for showing a map and
    // must not pass for the user's choice here.
    play.mapId = cli.count("--map") ? options.mapId : 0;
    play.dataDir = options.dataDir;
    int code = 0;
    // --session is tested first and so wins over --all-maps. A session gets just its minutes, the
    // seed, the data folder and the report file; the number of battles and the revival choice stay
    // with play.
    if (cli.count("--session")) {
      app::SessionOptions session;
      session.minutes = sessionMinutes;
      session.seed = options.seed;
      session.dataDir = options.dataDir;
      session.reportFile = play.reportFile;
      code = app::runSession(session);
    } else if (allMaps) {
      // --report was parsed into play, so its path is copied over; the parser filled the sweep's
      // other options directly.
      sweep.reportFile = play.reportFile;
      code = app::runSweep(sweep);
    } else {
      code = app::runAutoplay(play);
    }
#if KR_ADDRESS_SANITIZER
    return code;  // a sanitizer build looks for leaks at a normal exit (the soak runs)
#else
    // Deliberate: by now the profile is saved and closed, its scratch folder gone and the report
    // written; what is left (cached templates, tables, fonts) is memory only, which the system
    // takes back faster than freeing it piece by piece.
    std::cout.flush();
    std::fflush(nullptr);
    // _Exit runs no destructors or atexit handlers and may leave buffered output unwritten, so
    // both flushes must come before it, or text sent to a pipe or file could be lost.
    std::_Exit(code);
#endif
  }
#ifdef KR_HEADLESS_ONLY
  return app::continueInGame(argv);  // not reached: handed over after the parse
#else
  // A folder from the command line is set outright; otherwise SDL's preference path is offered as
  // the platform's default. This has to happen before PlayerPrefs::Open below.
  if (!options.dataDir.empty())
    engine::DataFolder::set(options.dataDir);
  else if (const std::string pref = engine::sdl::SdlWindow::prefPath(); !pref.empty()) {
    engine::DataFolder::setPlatformDefault(pref);
    // Read only when neither --data-dir nor the environment named a folder; otherwise the settings
    // file of that folder has already been loaded.
    if (settingsFolder.empty()) loadSettings(pref);
  }
  // Tells a map that was asked for from the default id. runWindow shows the bare map scene when
  // this is true and starts the game itself when it is false.
  options.mapGiven = cli.count("--map") > 0;
  // A map id for every command, the bare scene of a screenshot or a window run too.
  if (options.mapGiven)
    if (const std::string refused = app::cli::checkMapRecord(options.mapId); !refused.empty()) {
      std::fprintf(stderr, "kettlerun: %s\n", refused.c_str());
      return 2;
    }
  // A subcommand converts to true when it was on the command line. Clips and screenshots return
  // here, ahead of the profile key check and the opening of the stored preferences.
  if (*guideClips) return app::makeGuideClips(clipFolder);
  if (!shot.file.empty()) {
    // An empty --size keeps the width and height that ScreenshotOptions starts with.
    if (!shotSize.empty() && !app::parseSize(shotSize, shot.width, shot.height)) {
      std::fprintf(stderr,
                   "kettlerun: --size %s: wants WxH, each from 1 to 8192, for example 720x1280\n",
                   shotSize.c_str());
      return 2;
    }
    // Copied only when given, so that a screenshot otherwise keeps its own default frame count
    // instead of the headless run's.
    if (cli.count("--frames")) shot.frames = options.frames;
    shot.seed = options.seed;
    shot.mapId = options.mapId;
    shot.mapGiven = options.mapGiven;
    shot.dataDirGiven = !options.dataDir.empty();
    return app::runScreenshot(shot);
  }
  // These three stop on any failed open. analytics and text-sample are left out, so like the game
  // they stop only when the folder is locked.
  const bool devCommand = *dump || *erase || *addGold;
  // erase goes ahead even with an unusable key, so stored data can still be removed when it could
  // not be encrypted again.
  if (!*erase) {
    // Deliberate: a profile key that cannot encrypt is refused before anything is read or
    // written, instead of every save failing quietly.
    if (const std::string problem = UserData::secretKeyProblem(); !problem.empty()) {
      std::fprintf(stderr, "kettlerun: %s\n", problem.c_str());
      return 2;
    }
  }
  // Deliberate: the stored data is opened first, under the data folder's lock. A developer
  // command stops on any failure; the game stops when another process holds the folder and
  // otherwise plays on with preferences in memory (the log says progress is not saved).
  const auto opened = engine::PlayerPrefs::Open();
  using OpenStatus = engine::PlayerPrefs::OpenStatus;
  if (opened.status != OpenStatus::Opened && (devCommand || opened.status == OpenStatus::Locked)) {
    std::fprintf(stderr, "kettlerun: %s\n", opened.message.c_str());
    return 1;
  }
  if (*dump) return app::dev::profileDump();
  if (*erase) return app::dev::eraseAll();
  if (*addGold) return app::dev::addGold(goldAmount);
  if (*analytics) return app::dev::printAnalytics();
  if (*textSample)
    return app::dev::textSample(sampleLang, sampleKey, sampleText, sampleWidth, sampleSize);
  return app::run(options);
#endif
}
