/*
 * Books the harm the squad takes under a source and adds it up. HarmSource::of turns an attacker
 * into a kind and model, a HarmScope makes that source current for its lifetime, and
 * SquadHarm::add sums amounts by kind, model and time. Scopes share two file-level globals and
 * each restores what it found, so they must end in the reverse order of their start.
 */
#include "battle/SquadHarm.h"

#include <algorithm>

#include "actors/Enemy.h"
#include "actors/Trap.h"
#include "data/Records.h"

namespace {
constexpr int kFirstTrapModel = 3040;  // the walking trap units' models
HarmSource g_current;
bool g_hasCurrent = false;
}  // namespace

HarmSource HarmSource::of(const Actor* attacker, HarmKind how) {
  HarmSource s{how, 0};
  const auto* enemy = dynamic_cast<const Enemy*>(attacker);
  const DEmeny* record = enemy ? enemy->getEnemyData() : nullptr;
  if (!record) return s;
  s.model = record->model;
  // The trap test comes first, so a trap unit that is also a boss is booked as Trap.
  if (dynamic_cast<const Trap*>(enemy) || record->model >= kFirstTrapModel)
    s.kind = HarmKind::Trap;
  else if (enemy->isBoss())
    s.kind = HarmKind::Boss;
  return s;
}

HarmScope::HarmScope(const HarmSource& source) : previous_(g_current), hadPrevious_(g_hasCurrent) {
  g_current = source;
  g_hasCurrent = true;
}

HarmScope::~HarmScope() {
  g_current = previous_;
  g_hasCurrent = hadPrevious_;
}

HarmSource HarmScope::current() {
  return g_hasCurrent ? g_current : HarmSource{};
}

void SquadHarm::add(const HarmSource& source, int64_t amount, int battleSecond) {
  if (amount <= 0) return;
  byKind[static_cast<int>(source.kind)] += amount;
  if (source.model > 0) byModel[source.model] += amount;
  // Second 37 falls in slot 3, and a negative second in slot 0.
  const size_t slot = static_cast<size_t>(std::max(0, battleSecond) / 10);
  if (byTenSeconds.size() <= slot) byTenSeconds.resize(slot + 1, 0);
  byTenSeconds[slot] += amount;
}

int64_t SquadHarm::total() const {
  int64_t sum = 0;
  for (int64_t v : byKind) sum += v;
  return sum;
}

const char* SquadHarm::kindName(HarmKind kind) {
  switch (kind) {
    case HarmKind::Contact:
      return "contact";
    case HarmKind::Bullet:
      return "bullets";
    case HarmKind::Skill:
      return "skills";
    case HarmKind::Effect:
      return "effects";
    case HarmKind::Trap:
      return "traps";
    case HarmKind::Boss:
      return "boss";
    case HarmKind::Count:
      break;
  }
  return "";
}
