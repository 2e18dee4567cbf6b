#pragma once
#include <cstdint>
#include <map>
#include <vector>

class Actor;

// What took the squad's life in this battle: by kind of harm, by enemy model and by ten
// seconds of the battle clock. Read by the balance reports; the rules never look at it.
enum class HarmKind : int { Contact = 0, Bullet, Skill, Effect, Trap, Boss, Count };

struct HarmSource {
  HarmKind kind = HarmKind::Effect;
  int model = 0;  // the enemy model that dealt it, 0 when unknown

  // The harm of `attacker` delivered as `how`: a boss's harm counts as the boss's, a trap's
  // (placed or walking) as a trap's, whatever carried it.
  static HarmSource of(const Actor* attacker, HarmKind how);
};

// While alive, harm dealt to the squad is booked to `source` (innermost scope wins).
class HarmScope {
 public:
  explicit HarmScope(const HarmSource& source);
  ~HarmScope();
  HarmScope(const HarmScope&) = delete;
  HarmScope& operator=(const HarmScope&) = delete;

  static HarmSource current();

 private:
  HarmSource previous_;
  bool hadPrevious_;
};

struct SquadHarm {
  int64_t byKind[static_cast<int>(HarmKind::Count)] = {};
  std::map<int, int64_t> byModel;
  std::vector<int64_t> byTenSeconds;  // index = battle second / 10
  int lastDeathAt = -1;               // battle second of the latest hero death, -1 none

  void add(const HarmSource& source, int64_t amount, int battleSecond);
  int64_t total() const;
  void clear() { *this = SquadHarm(); }
  static const char* kindName(HarmKind kind);
};
