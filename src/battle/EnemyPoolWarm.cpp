/*
 * Computes upper bounds, from a range of refresh rows, on the enemies, death effects and waves
 * they can bring, for filling pools beforehand. The per-model and per-effect counts come from one
 * recursive walk, addRows, while the wave count is a flat pass that ignores sections. Without a
 * DataManage the results are empty or zero.
 */
#include "battle/EnemyPoolWarm.h"

#include <charconv>
#include <set>
#include <string_view>
#include <vector>

#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"

namespace {

// Section rows spawned by deaths are followed this deep (a section may name an enemy whose
// death spawns another).
constexpr int kMaxSectionDepth = 3;

// Null for a missing table, a missing id or a record of another type; callers skip such rows.
template <typename T>
const T* row(DataManage& data, int id) {
  DataTable* table = data.getTable<T>();
  return table ? dynamic_cast<const T*>(table->find(id)) : nullptr;
}

// The ids of a group column; unreadable parts are skipped here (the timeline logs them).
std::vector<int> columnIds(std::string_view text) {
  std::vector<int> ids;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    int id = 0;
    // Parsing stops at the first non-digit, so "12,x,7" yields 12 and 7.
    if (std::from_chars(part.data(), part.data() + part.size(), id).ec == std::errc())
      ids.push_back(id);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return ids;
}

// The most of each model (byModel) and of each death effect (byDeath) the rows can bring.
struct Most {
  std::map<int, int> byModel, byDeath;
};

void addRows(DataManage& data, const engine::Vector2& rows, int times, int depth, Most& out) {
  if (times < 1 || depth > kMaxSectionDepth) return;
  // Both ends are included: x 101 and y 103 visit three rows.
  for (int id = static_cast<int>(rows.x); static_cast<float>(id) <= rows.y; ++id) {
    const DERefresh* refresh = row<DERefresh>(data, id);
    const DEGroup* group = refresh ? row<DEGroup>(data, refresh->monGroup) : nullptr;
    if (!group) continue;
    const std::pair<const std::string*, int> columns[] = {{&group->ordMon, refresh->ordNum},
                                                          {&group->eliteMon, refresh->eliteNum},
                                                          {&group->bossMon, refresh->bossNum}};
    for (const auto& [list, num] : columns) {
      if (num < 1) continue;
      const int draws = num * times;
      // Any draw may pick any listed enemy, so each distinct model gets the full number of draws.
      // Four draws from models 1, 1 and 2 add 4 to both, not 8 to model 1.
      std::set<int> models, deaths;
      for (int enemyId : columnIds(*list)) {
        const DEmeny* enemy = row<DEmeny>(data, enemyId);
        if (!enemy) continue;
        models.insert(enemy->model);
        deaths.insert(enemy->deathEffect);
        // Each draw could be this enemy, so its section rows count once per draw: 4 draws of a row
        // bringing 2 add 8. The depth limit also ends sections that lead back to themselves.
        if (enemy->deathEffect == DeathEffectType::TrigerMonster && !enemy->section.empty())
          addRows(data, enemy->vSection(), draws, depth + 1, out);
      }
      for (int model : models) out.byModel[model] += draws;
      for (int death : deaths) out.byDeath[death] += draws;
    }
  }
}

}  // namespace

int wavesWithEnemies(const engine::Vector2& refreshRows) {
  DataManage* data = DataManage::Manage();
  if (!data) return 0;
  int waves = 0;
  for (int id = static_cast<int>(refreshRows.x); static_cast<float>(id) <= refreshRows.y; ++id) {
    const DERefresh* refresh = row<DERefresh>(*data, id);
    // Rows with bosses alone are left out, since spawnNodes plays the wave smoke only for a node
    // with an enemy list.
    if (refresh && (refresh->ordNum > 0 || refresh->eliteNum > 0) &&
        row<DEGroup>(*data, refresh->monGroup))
      ++waves;
  }
  return waves;
}

std::map<int, int> mostEnemiesByModel(const engine::Vector2& refreshRows) {
  Most out;
  if (DataManage* data = DataManage::Manage()) addRows(*data, refreshRows, 1, 0, out);
  // A member of a local is not moved implicitly; without std::move the map would be copied.
  return std::move(out.byModel);
}

std::map<int, int> mostDeathsByEffect(const engine::Vector2& refreshRows) {
  Most out;
  if (DataManage* data = DataManage::Manage()) addRows(*data, refreshRows, 1, 0, out);
  return std::move(out.byDeath);
}
