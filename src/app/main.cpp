#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/DevCommands.h"
#include "app/GameApp.h"
#include "compose/DataChecker.h"
#include "engine/prefs/DataFolder.h"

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
  cli.add_option("--seed", options.seed, "Seed of the random generator");

  auto* dev = cli.add_subcommand("dev", "Developer tools on the stored data");
  dev->require_subcommand(1);
  auto* dump = dev->add_subcommand("profile-dump", "Print the decrypted profile as JSON");
  auto* erase = dev->add_subcommand("erase", "Erase all stored data");
  auto* analytics = dev->add_subcommand("analytics", "Print the stored analytics events");
  int64_t goldAmount = 0;
  auto* addGold = dev->add_subcommand("add-gold", "Add gold to the profile");
  addGold->add_option("amount", goldAmount, "Gold to add")->required();

  bool checkData = false;
  std::string assetsDir;
  cli.add_flag("--check-data", checkData,
               "Check every data table and the language table, print the problems and exit "
               "(0: no problems)");
  cli.add_option("--assets", assetsDir,
                 "Folder of the packaged resources for --check-data (default: the game's)");
  CLI11_PARSE(cli, argc, argv);

  if (checkData) {
    DataChecker checker(assetsDir.empty() ? DataChecker::defaultAssetsRoot() : assetsDir);
    const int problems = checker.run();
    checker.print(std::cout);
    return problems == 0 ? 0 : 1;
  }

  if (showVersion) {
    std::printf("kettlerun %s\n", KR_VERSION);
    return 0;
  }
  if (!options.dataDir.empty()) engine::DataFolder::set(options.dataDir);
  if (*dump) return app::dev::profileDump();
  if (*erase) return app::dev::eraseAll();
  if (*addGold) return app::dev::addGold(goldAmount);
  if (*analytics) return app::dev::printAnalytics();
  return app::run(options);
}
