/*
 * Reads table text, through a replaceable loader or from the packaged folder, and keeps the parsed
 * tables by name until OnDestroy clears them. The load templates in the header take their text
 * from loadText, store through storeTable and send faults to the log helpers here. The loader is
 * shared by the whole process, so setting it affects only the reads that follow.
 */
#include "data/DataManage.h"

#include "engine/assets/FileText.h"

#include <fstream>
#include <sstream>

#include "frame/TextFormat.h"

namespace {

DataManage::DataTableLoader& loaderSlot() {
  static DataManage::DataTableLoader loader;
  return loader;
}

}  // namespace

std::string DataManage::readTextUnder(const std::string& root, const std::string& path) {
  for (const char* ext : {".json", ".txt", ""}) {
    std::string text, error;
    switch (engine::readFileText(root + "/" + path + ext, text, &error)) {
      case engine::FileTextStatus::Read:
        return text;
      case engine::FileTextStatus::Missing:
        continue;
      // A refused file ends the search, so a fault in the .json file is logged and not covered up
      // by a .txt beside it.
      case engine::FileTextStatus::Refused:
        engine::Log::Error(error);
        return {};
    }
  }
  return {};
}

// An empty loader brings back the packaged read in loadText.
void DataManage::setLoader(DataTableLoader loader) {
  loaderSlot() = std::move(loader);
}

std::string DataManage::loadText(const std::string& path) {
  const auto& loader = loaderSlot();
  return loader ? loader(path) : readTextUnder(KR_ASSETS_DIR, path);
}

void DataManage::OnDestroy() {
  dataTables.clear();
  BaseManage<DataManage>::OnDestroy();
}

void DataManage::laodDataTable(const std::string& tablePath,
                               const std::function<void(const std::string&)>& overLoad) {
  const std::string text = loadText(tablePath);
  if (overLoad) overLoad(text);
}

bool DataManage::storeTable(const std::string& tableName, DataTable table) {
  // emplace leaves a table already stored under the name untouched and yields false, which
  // cacheTable turns into a JsonError.
  return dataTables.emplace(tableName, std::move(table)).second;
}

DataTable* DataManage::getTable(const std::string& type) {
  if (dataTables.empty()) return nullptr;
  auto it = dataTables.find(type);
  return it == dataTables.end() ? nullptr : &it->second;
}

void DataManage::logParseFailure(const std::string& tablePath, const std::string& message) {
  engine::Log::Error(tablePath, "解析失败！   ", message);
}

void DataManage::logCellProblems(const std::string& tablePath,
                                 const engine::JsonReadIssues& issues) {
  for (const std::string& line : issues.problems) engine::Log::Warning(tablePath, ": ", line);
}

void DataManage::logMissing(const std::string& type, int modelId) {
  engine::Log::Info(formatText("没有找到 {0:s} {1:d} 的数据", type, modelId));
}
