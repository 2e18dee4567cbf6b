#pragma once
#include <string>
#include <vector>

class DataManage;

// The sixteen static tables in start-up order, and the language table.
namespace GameTables {

struct TableInfo {
  const char* file;      // under "Data/"
  const char* storedAs;  // table name ("1001", ... for the table array)
  bool isTableArray;
  void (*load)(DataManage& dm, const std::string& path, bool isTableArray);
};

const std::vector<TableInfo>& all();
constexpr const char* kLanguageTable = "tmpl_language";

// "Data/<name>": the packaged path of a table.
std::string getDataTablePath(const std::string& name);

// Loads every table through DataManage, in order (what the game entry does at start).
void loadAll();

}  // namespace GameTables
