#pragma once
#include <string>
#include <vector>

#include "profile/UDData.h"

// The rules a stored profile must meet before the game uses it. A stored record comes from the
// device and may have been damaged or edited: what is missing takes the new-profile value, what
// is out of its domain is clamped (or defaulted), and each change is named by its field.
namespace ProfileRepair {

// The record a stored profile is read over: the new profile's scalar fields, no keyed values.
UDData newProfileFields();

// Brings every field into its domain; appends one line per changed field to `notes`.
void clampFields(UDData& record, std::vector<std::string>& notes);

// The highest role level a family can have.
inline constexpr int MaxRoleLevel = 120;

}  // namespace ProfileRepair
