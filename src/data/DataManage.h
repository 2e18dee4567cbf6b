#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Data.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "frame/BaseManage.h"

// One loaded table: its records by id, in file order.
class DataTable {
 public:
  const Data* find(int id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.get();
  }
  Data* find(int id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.get();
  }
  bool contains(int id) const { return byId_.count(id) != 0; }
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  // Records in file order (duplicates skipped), cast to T; records of other types are left out.
  template <typename T>
  std::vector<T*> records() const {
    std::vector<T*> out;
    out.reserve(order_.size());
    for (const auto& r : order_)
      if (auto* t = dynamic_cast<T*>(r.get())) out.push_back(t);
    return out;
  }
  const std::vector<std::shared_ptr<Data>>& all() const { return order_; }
  // Ids of the later records that were skipped because their id was already there.
  const std::vector<int>& duplicates() const { return duplicates_; }

  // First record of an id wins; false if the id was already there.
  bool add(std::shared_ptr<Data> record) {
    if (byId_.count(record->id)) {
      duplicates_.push_back(record->id);
      return false;
    }
    byId_.emplace(record->id, record);
    order_.push_back(std::move(record));
    return true;
  }

 private:
  std::unordered_map<int, std::shared_ptr<Data>> byId_;
  std::vector<std::shared_ptr<Data>> order_;
  std::vector<int> duplicates_;
};

// Loads the static tables once at start and answers lookups by table and id.
class DataManage : public BaseManage<DataManage> {
 public:
  // Returns the whole text of a packaged resource path ("Data/character"); empty if missing.
  using DataTableLoader = std::function<std::string(const std::string& path)>;

  void OnDestroy() override;

  // The loader behind every table read (the packaged resources by default).
  static void setLoader(DataTableLoader loader);
  static std::string loadText(const std::string& path);
  // The packaged lookup under another resources folder: "<root>/<path>" with ".json", ".txt"
  // or no extension, first found; empty if none.
  static std::string readTextUnder(const std::string& root, const std::string& path);

  // Reads the text at the path and hands it over.
  void laodDataTable(const std::string& tablePath,
                     const std::function<void(const std::string&)>& overLoad);
  // Reads and parses a table file into records of T.
  template <typename T>
  void laodDataTable(const std::string& tablePath, bool isTableArray);

  template <typename T>
  void cacheTable(const std::string& tableName, std::vector<T>& data);

  DataTable* getTable(const std::string& type);
  template <typename T>
  DataTable* getTable() {
    return getTable(engine::shortTypeName<T>());
  }

  template <typename T>
  T* getData(int modelId) {
    return getData<T>(engine::shortTypeName<T>(), modelId);
  }
  template <typename T>
  T* getData(const std::string& type, int modelId);

  const std::map<std::string, DataTable>& tables() const { return dataTables; }
  // Puts these tables in place of the loaded ones and hands those back (the data checker sets
  // units up against the tables it checks).
  std::map<std::string, DataTable> replaceTables(std::map<std::string, DataTable> tables) {
    dataTables.swap(tables);
    return tables;
  }

 private:
  void logParseFailure(const std::string& tablePath, const std::string& message);
  void logCellProblems(const std::string& tablePath, const engine::JsonReadIssues& issues);
  void logMissing(const std::string& type, int modelId);
  bool storeTable(const std::string& tableName, DataTable table);

  std::map<std::string, DataTable> dataTables;
};

template <typename T>
void DataManage::cacheTable(const std::string& tableName, std::vector<T>& data) {
  DataTable table;
  for (T& record : data) table.add(std::make_shared<T>(std::move(record)));
  if (!storeTable(tableName, std::move(table)))
    throw engine::JsonError("table \"" + tableName + "\" is already loaded");
}

template <typename T>
void DataManage::laodDataTable(const std::string& tablePath, bool isTableArray) {
  const std::string text = loadText(tablePath);
  if (text.empty()) return;
  // Deliberate: a null cell gives its field the default and a log line instead of failing
  // the whole table.
  engine::JsonReadIssues issues;
  try {
    if (isTableArray) {
      auto file = engine::parseJson<DataTableArray<T>>(text, &issues);
      logCellProblems(tablePath, issues);
      for (auto& element : file.tableArray) cacheTable(element.tableName, element.dataArray);
    } else {
      auto file = engine::parseJson<DataArray<T>>(text, &issues);
      logCellProblems(tablePath, issues);
      cacheTable(engine::shortTypeName<T>(), file.dataArray);
    }
  } catch (const std::exception& e) {
    logParseFailure(tablePath, e.what());
  }
}

template <typename T>
T* DataManage::getData(const std::string& type, int modelId) {
  if (DataTable* table = getTable(type)) {
    if (Data* record = table->find(modelId)) {
      if (T* typed = dynamic_cast<T*>(record)) return typed;
      engine::Log::Error("table ", type, " holds no ", engine::shortTypeName<T>(), " records");
      return nullptr;
    }
  }
  logMissing(type, modelId);
  return nullptr;
}
