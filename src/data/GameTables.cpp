/*
 * Lists the static tables with their record types and loads them one after another through
 * DataManage. Each row pairs a file name with an instance of loadTable, so the record type is
 * fixed at compile time while loadAll only walks function pointers.
 */
#include "data/GameTables.h"

#include "data/DataManage.h"
#include "data/Records.h"
#include "frame/Res.h"

namespace GameTables {

namespace {
template <typename T>
void loadTable(DataManage& dm, const std::string& path, bool isTableArray) {
  dm.laodDataTable<T>(path, isTableArray);
}
}  // namespace

const std::vector<TableInfo>& all() {
  // Loading does not read storedAs: a single table is stored under its record's short type name, a
  // table array under the names in its file.
  static const std::vector<TableInfo> tables{
      {"player_level", "DLevel", false, &loadTable<DLevel>},
      {"character", "DCharacter", false, &loadTable<DCharacter>},
      {"skill", "DSkill", false, &loadTable<DSkill>},
      {"map_level", "DMap", false, &loadTable<DMap>},
      {"monster", "DEmeny", false, &loadTable<DEmeny>},
      {"monster_refresh", "DERefresh", false, &loadTable<DERefresh>},
      {"monster_list", "DEGroup", false, &loadTable<DEGroup>},
      {"character_level", "", true, &loadTable<DCLevel>},
      {"package", "DPackage", false, &loadTable<DPackage>},
      {"item", "DItem", false, &loadTable<DItem>},
      {"sign_in", "DSign", false, &loadTable<DSign>},
      {"shop", "DShop", false, &loadTable<DShop>},
      {"resident_ad", "DSupplyStation", false, &loadTable<DSupplyStation>},
      {"carrier", "CarrierData", false, &loadTable<CarrierData>},
      {"carrier_level", "CarrierLevelData", false, &loadTable<CarrierLevelData>},
      {"trap", "DTrap", false, &loadTable<DTrap>},
  };
  return tables;
}

std::string getDataTablePath(const std::string& name) {
  return Res::getDataTablePath(name);
}

void loadAll() {
  // Without a manager nothing loads. On a repeated call, tables already stored stay and the clash
  // is logged.
  DataManage* dm = DataManage::Manage();
  if (!dm) return;
  for (const TableInfo& t : all()) t.load(*dm, getDataTablePath(t.file), t.isTableArray);
}

}  // namespace GameTables
