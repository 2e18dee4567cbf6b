/*
 * Runs TextFitChecker over a temporary copy of the shipped assets in which two table entries have
 * been spoiled, and expects exactly those two to be reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "compose/TextFitChecker.h"

namespace {

namespace fs = std::filesystem;

// The shipped assets with two texts of the language table replaced: one far too long for its
// box in German, one with characters no font has in Thai. Every other text must still pass.
TEST(TextFitChecker, ReportsTheTextThatOverflowsAndTheOneWithoutGlyphsInTheirLanguage) {
  const fs::path root = fs::temp_directory_path() / ("kr_textfit_" + std::to_string(::getpid()));
  fs::remove_all(root);
  // The whole folder is copied because the table is changed below and the shipped one must stay as
  // it is.
  fs::copy(KR_ASSETS_DIR, root, fs::copy_options::recursive);
  const fs::path table = root / "Data/tmpl_language.json";
  nlohmann::json doc;
  {
    std::ifstream in(table);
    doc = nlohmann::json::parse(in);
  }
  for (auto& row : doc["dataArray"]) {
    if (row["Key"] == "UI_Exchange_Des") {
      std::string longText;
      // 40 times 31 characters gives 1240, far more than a 520x50 box can hold.
      for (int i = 0; i < 40; ++i) longText += "Edelsteine gegen Gold tauschen ";
      row["DE"] = longText;
    }
    // The bytes are UTF-8 for two characters, the 2 named in the expected message.
    if (row["Key"] == "UI_Exchange_Buy") row["TH"] = "\xEE\x80\x80\xEE\x80\x81";
  }
  // The temporary stream closes at the end of this statement, so the table is complete before the
  // checker reads it.
  std::ofstream(table) << doc.dump();

  std::vector<std::string> found;
  const int checked =
      TextFitChecker(root.string())
          .run([&](const std::string& file, const std::string& what, const std::string& message) {
            found.push_back(file + " " + what + ": " + message);
          });
  // Removed before the ASSERT below, which would otherwise leave the copy behind when it fails.
  fs::remove_all(root);
  // Guards against a run that found few texts to check and so had little to report.
  EXPECT_GT(checked, 100);
  ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
  // Sorting puts the DE report before the TH one, whichever the checker came to first.
  std::sort(found.begin(), found.end());
  EXPECT_NE(found[0].find("UIWindow/UIExchange DE UIExchange/window/Des: "), std::string::npos)
      << found[0];
  EXPECT_NE(found[0].find("does not fit its 520x50 box at size"), std::string::npos) << found[0];
  EXPECT_NE(found[1].find("TH UIExchange/window/MainView/BuyButton/Text: "), std::string::npos)
      << found[1];
  EXPECT_NE(found[1].find("2 characters no font has"), std::string::npos) << found[1];
}

}  // namespace
