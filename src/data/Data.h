#pragma once
#include <string>
#include <vector>

#include "engine/json/Record.h"

// Base of every record of the static tables: the key within its table and a carried name.
struct Data {
  int id = 0;
  std::string name;

  virtual ~Data() = default;
  KR_JSON_FIELDS(Data, id, name)
};

// File shape of one table: {"tableName": ..., "dataArray": [...]}.
template <typename T>
struct DataArray {
  std::string tableName;
  std::vector<T> dataArray;
  KR_JSON_FIELDS(DataArray, tableName, dataArray)
};

// File shape of several tables of one record type: {"tableArray": [{...}, ...]}.
template <typename T>
struct DataTableArray {
  std::vector<DataArray<T>> tableArray;
  KR_JSON_FIELDS(DataTableArray, tableArray)
};
