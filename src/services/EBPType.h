#pragma once
#include <string>

// The analytics event ids and id prefixes the game raises.
class EBPType {
 public:
  // Page event prefixes; an id is the prefix and a three-digit code ("MAIN_PAGE_" "001").
  static constexpr const char* MAIN_PAGE = "MAIN_PAGE_";
  static constexpr const char* ADV_RDA_SHOW = "ADV_RDA_SHOW_";
  static constexpr const char* ADV_RDA_CLICK = "ADV_RDA_CLICK_";
  static constexpr const char* END_PAGE = "END_PAGE_";
  static constexpr const char* RES_PAGE = "RES_PAGE_";

  // Reported events.
  static constexpr const char* InterstitialAd = "InterstitialAd";
  static constexpr const char* RewardVedioAd = "RewardVedioAd";
  static constexpr const char* LOAD_START = "LOAD_START";
  static constexpr const char* LOAD_END = "LOAD_END";
  static constexpr const char* LOAD_ERROR = "LOAD_ERROR";
  static constexpr const char* MAIN = "MAIN";
  static constexpr const char* USER_GUIDE = "USER_GUIDE";
  static constexpr const char* NumberOfExchange = "NumberOfExchange";
  static constexpr const char* Exchange_Click = "Exchange_Click";

  // Counted events.
  static constexpr const char* OnAppFirstStartTime = "OnAppFirstStartTime";
  static constexpr const char* OPEN_APP = "OPEN_APP";
  static constexpr const char* BeginningOfEachPass = "BeginningOfEachPass";
  static constexpr const char* START_ = "START_";
  static constexpr const char* EachSuccessCompletionTime = "EachSuccessCompletionTime";
  static constexpr const char* EachCompleteNumber = "EachCompleteNumber";
  static constexpr const char* EachFailedCompletionTime = "EachFailedCompletionTime";
  static constexpr const char* EachFailNumber = "EachFailNumber";
  static constexpr const char* SUCCESS_ = "SUCCESS_";
  static constexpr const char* FAIL_ = "FAIL_";
  static constexpr const char* EachGetIntoNumber = "EachGetIntoNumber";
  static constexpr const char* EachResurrectionNumber = "EachResurrectionNumber";
  static constexpr const char* EachSalvationeNumber = "EachSalvationeNumber";
  static constexpr const char* InfiniteGetIntoPeopleNumber = "InfiniteGetIntoPeopleNumber";
  static constexpr const char* InfiniteGetIntoNumber = "InfiniteGetIntoNumber";
  static constexpr const char* InfiniteRewardNumber = "InfiniteRewardNumber";
  static constexpr const char* EachPeopleGradeNumber = "EachPeopleGradeNumber";
  static constexpr const char* EachPeopleAwakenGradeNumber = "EachPeopleAwakenGradeNumber";
  static constexpr const char* EachSettlementAdvertisementNum = "EachSettlementAdvertisementNum";
  static constexpr const char* EachSweepsPerlevelNumbers = "EachSweepsPerlevelNumbers";
  static constexpr const char* ScoreAchievement = "ScoreAchievement";
  static constexpr const char* UsingSkills = "UsingSkills";
  static constexpr const char* OneClickUpgrade = "OneClickUpgrade";
  static constexpr const char* NoviceGuideStep = "NoviceGuideStep";
  static constexpr const char* BtnClick = "BtnClick";
  static constexpr const char* PercapitaADNum = "PercapitaADNum";

  // prefix + code, with the format "{0:s}{1:s}".
  static std::string page(const char* prefix, const std::string& code);
  // "NEW_<name>" during the first run of the application (the profile has counted fewer than
  // 2 starts), else "OLD_<name>".
  static std::string newOrOld(const std::string& name, int userLoginTime);
  // The same for the profile's current start count (0 without a profile).
  static std::string newOrOld(const std::string& name);
};
