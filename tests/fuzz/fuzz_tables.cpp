// Every table file of the game, and the language table, through the game's own loader. The
// first byte chooses the table; the rest is its text. Loaded records then have their computed
// members used, as the battle uses them.
#include "data/DataManage.h"
#include "data/GameTables.h"
#include "data/Localization.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWorld();
  if (size == 0) return 0;
  const auto& tables = GameTables::all();
  const size_t pick = data[0] % (tables.size() + 1);
  const std::string text = fuzzText(data + 1, size - 1);
  DataManage::setLoader([&text](const std::string&) { return text; });
  engine::GameObject* go = engine::GameObject::Create("FuzzTables");
  if (pick == tables.size()) {
    auto* loc = go->AddComponent<Localization>();
    loc->loadLanguageTable("Data/tmpl_language");
    (void)loc->getValue("Name_1001");
  } else {
    auto* dm = go->AddComponent<DataManage>();
    const GameTables::TableInfo& t = tables[pick];
    t.load(*dm, GameTables::getDataTablePath(t.file), t.isTableArray);
    for (const auto& [name, table] : dm->tables()) {
      for (DEmeny* e : table.records<DEmeny>()) {
        (void)e->vSection();
        (void)e->getRandomDrop();
      }
      for (DPackage* p : table.records<DPackage>()) (void)p->getPackageContent();
    }
  }
  engine::GameObject::DestroyImmediate(go);
  DataManage::setLoader(nullptr);
  return 0;
}
