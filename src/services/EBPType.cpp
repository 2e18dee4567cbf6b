/*
 * Builds event ids by joining texts: with a start count of 1 "MAIN" becomes "NEW_MAIN", with 2 it
 * becomes "OLD_MAIN".
 */
#include "services/EBPType.h"

#include "frame/TextFormat.h"
#include "profile/UserData.h"

std::string EBPType::page(const char* prefix, const std::string& code) {
  return formatText("{0:s}{1:s}", prefix, code);
}

std::string EBPType::newOrOld(const std::string& name, int userLoginTime) {
  return (userLoginTime < 2 ? "NEW_" : "OLD_") + name;
}

std::string EBPType::newOrOld(const std::string& name) {
  return newOrOld(name, UserData::Manage()->userLoginTime());
}
