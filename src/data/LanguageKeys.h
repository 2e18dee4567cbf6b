#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

// Every language-table key the game's code asks for by name. Keys that come from the data
// (record descriptions, map prompts, spawn tips, names) are not listed here.
namespace LanguageKeys {

// Battle banner on defeat: the squad died / the battle was lost otherwise.
inline constexpr std::string_view AllRoleDeathTips = "UI_Battle_fail02";
inline constexpr std::string_view GameOverTips = "UI_Battle_fail03";
// Role roster and detail window: lock reasons and level-up hints.
inline constexpr std::string_view RoleInfoLockLevel = "UI_RoleInfo_lockLevel";  // {0}: level
inline constexpr std::string_view RoleInfoLockPay = "UI_RoleInfo_lockPay";
inline constexpr std::string_view RoleInfoInactivated = "UI_RoleInfo_Inactivated";
inline constexpr std::string_view RoleInfoAwakeLevel = "UI_RoleInfo_AwakeLevel";  // {0}: level
inline constexpr std::string_view RoleInfoEvolution = "UI_RoleInfo_Evolution";
inline constexpr std::string_view RoleInfoUpLevel = "UI_RoleInfo_UpLevel";
// Unlock window: {0} is the role's translated name.
inline constexpr std::string_view GameOverUnlockRole = "UI_GameOver_UnlockRole";
// Shop tip after a purchase paid by a rewarded video.
inline constexpr std::string_view ShopAdBought = "UI_Shop_11";
// Description of every endless mode page.
inline constexpr std::string_view TasteIntro = "Taste_Intro_1001";
// Level list chapter title; {0} is the chapter number.
inline constexpr std::string_view ChapterKey = "UI_List_Chapter";
// Daily local notification.
inline constexpr std::string_view PushTitle = "Push_Title_01";
inline constexpr std::string_view PushContent = "Push_Content_01";

// Newbie guide tips: "Guide_Text_{0:d}" with the step id (task × 10 + step). Tasks 1..6 have
// one step each.
inline constexpr std::string_view GuideTextFormat = "Guide_Text_{0:d}";
inline constexpr std::array<int, 6> GuideStepIds{11, 21, 31, 41, 51, 61};

struct CodeKey {
  std::string_view key;
  int params;  // format items {0}.. the code fills in
};

// The fixed keys with the number of format parameters the code passes.
inline constexpr std::array<CodeKey, 14> Fixed{{
    {AllRoleDeathTips, 0},
    {GameOverTips, 0},
    {RoleInfoLockLevel, 1},
    {RoleInfoLockPay, 0},
    {RoleInfoInactivated, 0},
    {RoleInfoAwakeLevel, 1},
    {RoleInfoEvolution, 0},
    {RoleInfoUpLevel, 0},
    {GameOverUnlockRole, 1},
    {ShopAdBought, 0},
    {TasteIntro, 0},
    {ChapterKey, 1},
    {PushTitle, 0},
    {PushContent, 0},
}};

// "Guide_Text_11" for step 11.
inline std::string guideText(int stepId) {
  return "Guide_Text_" + std::to_string(stepId);
}

// Every key above, the guide steps expanded.
inline std::vector<CodeKey> all() {
  static std::vector<std::string> guideKeys = [] {
    std::vector<std::string> keys;
    for (int step : GuideStepIds) keys.push_back(guideText(step));
    return keys;
  }();
  std::vector<CodeKey> out(Fixed.begin(), Fixed.end());
  for (const std::string& key : guideKeys) out.push_back({key, 0});
  return out;
}

}  // namespace LanguageKeys
