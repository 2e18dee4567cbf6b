/*
 * Turns text columns of table records into values: list columns go through ListField, and a
 * language code picks its text column.
 */
#include "data/Records.h"

#include "data/ListField.h"

engine::Vector2 DEmeny::vSection() const {
  return ListField::range(section, {"DEmeny", id, "section"}, ':');
}

const std::vector<std::vector<int>>& DPackage::getPackageContent() {
  // The optional tells "not parsed yet" from "parsed, no rows". "3,10;4,1" gives {3, 10} and {4,
  // 1}; later edits of content go unseen.
  if (!packageContent) {
    std::vector<std::vector<int>> grid;
    for (auto [item, count] : ListField::intPairs(content, {"DPackage", id, "content"}))
      grid.push_back({item, count});
    packageContent = std::move(grid);
  }
  return *packageContent;
}

const std::string& LanguageData::getValue(const std::string& code) const {
  if (code == "CN") return CN;
  if (code == "TW") return TW;
  if (code == "EN") return EN;
  if (code == "JP") return JP;
  if (code == "DE") return DE;
  if (code == "RU") return RU;
  if (code == "FR") return FR;
  if (code == "KO") return KO;
  if (code == "SV") return SV;
  if (code == "PT") return PT;
  if (code == "ES") return ES;
  if (code == "TH") return TH;
  // Only an unlisted code lands here; an empty column of a listed one is returned empty.
  return EN;
}
