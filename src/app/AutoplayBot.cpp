#include "app/AutoplayBot.h"

#include <cmath>

#include "actors/Enemy.h"
#include "actors/Role.h"
#include "app/AutoplayObjectives.h"
#include "battle/EnemyManage.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "battle/UserSkillManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "ui/UIAdActivities.h"
#include "ui/UIBattle.h"
#include "ui/UIDialogs.h"
#include "ui/UIGameOver.h"
#include "ui/UINewbieGuide.h"
#include "ui/UISkillBtn.h"
#include "ui/UIUnlockRole.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"

namespace {
constexpr int kDecisionFrames = 4;    // a thumb does not change its mind every frame
constexpr float kDragPixels = 80.0f;  // well inside the knob radius, far outside the dead zone
constexpr float kDangerRadius = 5.0f;
constexpr float kSpreadLimit = 4.0f;
constexpr float kOpenGround = 20.0f;  // the arena's points lie within 27 of its middle

engine::Vector2 ground(const engine::Vector3& v) {
  return {v.x, v.z};
}
}  // namespace

// The thumb rests low on the left, clear of the skill buttons on the right.
AutoplayBot::AutoplayBot(float screenWidth, float screenHeight)
    : pressAt_(screenWidth * 0.3f, screenHeight * 0.25f) {}

bool AutoplayBot::tap(engine::Transform* element) {
  if (!element || !element->gameObject()->activeInHierarchy()) return false;
  engine::UISystem& ui = engine::UISystem::get();
  ui.layoutAll();
  const engine::Vector2 at =
      engine::RectTransform::Of(element->gameObject())->screenMap().apply({0, 0});
  ui.pointerDown(at);
  ui.pointerUp(at);
  return true;
}

void AutoplayBot::pressSkill(int item) {
  WindowManage* manage = WindowManage::Manage();
  UIBattle* hud = manage ? manage->getWindow<UIBattle>() : nullptr;
  if (!hud) return;
  for (UISkillBtn* b : {hud->skillBtn_1, hud->skillBtn_2}) {
    if (!b || b->skillId != item || !b->xpButton || b->xpButton->isDisabled()) continue;
    // One finger: the stick is let go for the tap.
    release();
    if (tap(b->xpButton->transform())) ++skillsUsed_;
  }
}

void AutoplayBot::answerRevival() {
  WindowManage* manage = WindowManage::Manage();
  UIResurrection* offer = manage ? manage->getWindow<UIResurrection>() : nullptr;
  if (!offer || !offer->gameObject()->activeSelf()) {
    revivalTapped_ = false;
    return;
  }
  // Refusing is letting the countdown run out.
  if (!acceptRevival || revivalTapped_) return;
  release();
  revivalTapped_ = tap(offer->transform()->Find(UIResurrection::ResBtnPath));
}

bool AutoplayBot::walkable(const engine::Vector3& from, const engine::Vector2& dir,
                           float distance) const {
  auto* nav = engine::Engine::current().findSystem<engine::NavSystem>();
  if (!nav || !nav->hasNavMesh()) return true;
  const engine::Vector3 to = from + engine::Vector3(dir.x, 0.0f, dir.y) * distance;
  engine::NavMeshHit hit;
  return !nav->navMesh().Raycast(from, to, hit);
}

engine::Vector2 AutoplayBot::pathTo(const engine::Vector3& from, const engine::Vector2& to) const {
  auto* nav = engine::Engine::current().findSystem<engine::NavSystem>();
  if (!nav || !nav->hasNavMesh()) return to;
  const engine::NavMeshPath path =
      nav->navMesh().CalculatePath(from, engine::Vector3(to.x, from.y, to.y));
  // The first corner far enough ahead to walk toward (the first one is where the squad stands).
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const engine::Vector2 corner = ground(path.corners[i]);
    if (glm::length(corner - ground(from)) > 0.5f) return corner;
  }
  return to;
}

engine::Vector2 AutoplayBot::decide() {
  RoleManage* roles = RoleManage::Manage();
  EnemyManage* enemies = EnemyManage::Manage();
  MapManage* maps = MapManage::Manage();
  Actor* centre = roles ? roles->getCenterRole() : nullptr;
  if (!centre || !enemies || !maps) return {0.0f, 0.0f};
  const engine::Vector3 c3 = centre->transform()->position();
  const engine::Vector2 c = ground(c3);

  // Threats: the push away from every enemy close to the squad.
  engine::Vector2 push(0.0f);
  float nearest = 1e9f;
  engine::Vector2 nearestGoal(0.0f);
  float nearestGoalDist = 1e9f;
  const DMap* map = maps->curMapDat();
  for (const auto& ref : enemies->enemies()) {
    Enemy* e = ref.get();
    if (!e || !e->isCanSelected) continue;
    const engine::Vector2 p = ground(e->transform()->position());
    const engine::Vector2 away = c - p;
    const float d = glm::length(away);
    nearest = std::min(nearest, d);
    if (d < kDangerRadius && d > 1e-3f) {
      const float boss = e->isBoss() ? 2.0f : 1.0f;
      push += away / d * (boss * (kDangerRadius - d) / kDangerRadius);
    }
    bool counts = true;
    if (map && map->type == MapType::Kill) {
      counts = false;
      for (const engine::Vector2& goal : maps->killInfo)
        if (e->getEnemyData() && static_cast<int>(goal.x) == e->getEnemyData()->id) counts = true;
    }
    if (counts && d < nearestGoalDist) {
      nearestGoalDist = d;
      nearestGoal = p;
    }
  }

  // Armed traps push like enemies do.
  push += AutoplayObjectives::trapPush(c);

  // Survivors join the squad when touched: worth a walk while nothing is close.
  engine::Vector2 survivor(0.0f);
  float survivorDist = 1e9f;
  for (const auto& ref : roles->survivors())
    if (Role* s = ref.get()) {
      const engine::Vector2 p = ground(s->transform()->position());
      const float d = glm::length(p - c);
      if (d < survivorDist) {
        survivorDist = d;
        survivor = p;
      }
    }

  // Squad spread: the farthest hero from the centre.
  float spread = 0.0f;
  for (const auto& ref : roles->roles())
    if (Role* r = ref.get())
      spread = std::max(spread, glm::length(ground(r->transform()->position()) - c));

  // Squad life: how much a retreat is worth.
  int64_t life = 0, maxLife = 0;
  int heroes = 0;
  for (const auto& ref : roles->roles())
    if (Role* r = ref.get()) {
      life += r->life();
      maxLife += r->maxLife();
      ++heroes;
    }
  const float health = maxLife > 0 ? static_cast<float>(life) / static_cast<float>(maxLife) : 1.0f;
  const float danger = glm::length(push);
  // Outnumbered or hurt: kite away from the crowd, the heroes fire while they run.
  const bool kite =
      danger > 0.15f && (health < 0.45f || danger > 0.6f * static_cast<float>(heroes));
  // The formation closes only while it moves (followers are pulled toward the centre), so a
  // strung-out squad keeps walking rather than standing.
  const bool gather = spread > kSpreadLimit;
  // Hostages (the goal of their maps), the waiting vehicle and boxes close by.
  const AutoplayObjectives::Objective objective = AutoplayObjectives::next(c);
  // A card in hand is spent when the squad is in trouble or the crowd is large.
  if (frame_ % 40 == 1) {
    int living = 0;
    for (const auto& ref : enemies->enemies())
      if (ref && ref->isCanSelected) ++living;
    if (const int item = AutoplayObjectives::skillItemToUse(health, danger, living))
      pressSkill(item);
  }

  engine::Vector2 want(0.0f);
  bool toPoint = true;  // `want` leads to a place: walked along the mesh, not in a beeline
  if (kite) {
    toPoint = false;
    want = push / danger;
    // Kiting backs into the walls; past the open middle, lean back toward it.
    const float edge = std::max(std::fabs(c.x), std::fabs(c.y));
    if (edge > kOpenGround && glm::length(c) > 1e-3f)
      want += -glm::normalize(c) * ((edge - kOpenGround) / 5.0f);
  } else if (objective.found && (objective.urgent || danger < 0.15f || gather)) {
    want = objective.point - c;
  } else if (survivorDist < 1e8f && (danger < 0.15f || gather)) {
    want = survivor - c;
  } else if (nearestGoalDist < 1e8f && (nearestGoalDist > 3.0f || gather)) {
    want = nearestGoal - c;  // bring the fight to the enemies the goal counts
  } else if (gather) {
    toPoint = false;
    want = danger > 0.0f ? push : engine::Vector2(-c.x, -c.y);  // toward open ground
  } else {
    return {0.0f, 0.0f};  // they are at hand: stand and fight
  }
  if (toPoint) {
    // The mesh's path is open ground by its making: no turning off it, even from just off the
    // mesh along a wall, where every look ahead reads blocked.
    want = pathTo(c3, c + want) - c;
    if (glm::length(want) > 1e-3f) return glm::normalize(want);
  }
  if (glm::length(want) < 1e-3f) want = engine::Vector2(0.0f, 1.0f);
  want = glm::normalize(want);
  // Keep off walls: turn in 30 degree steps until the ground ahead is open.
  for (int step = 0; step < 12; ++step) {
    const float angle =
        glm::radians(30.0f * static_cast<float>((step + 1) / 2)) * (step % 2 == 0 ? 1.0f : -1.0f);
    const engine::Vector2 dir(want.x * std::cos(angle) - want.y * std::sin(angle),
                              want.x * std::sin(angle) + want.y * std::cos(angle));
    if (walkable(c3, dir, 2.0f)) return dir;
  }
  // Nothing ahead is open (pressed into a corner, or just off the mesh): head for the middle.
  if (glm::length(c) > 1e-3f) return -glm::normalize(c);
  return {0.0f, 0.0f};
}

bool AutoplayBot::answerWindows() {
  WindowManage* manage = WindowManage::Manage();
  if (!manage) return false;
  if (UINewbieGuide* guide = manage->getWindow<UINewbieGuide>();
      guide && guide->gameObject()->activeSelf() && guide->button)
    return tap(guide->button->transform());
  // What a won battle opens over the settlement (it comes back once they close): the hero the
  // map names, the score reach reward taken as it stands.
  if (UIUnlockRole* unlock = manage->getWindow<UIUnlockRole>();
      unlock && unlock->gameObject()->activeSelf())
    return tap(unlock->transform()->Find(UIUnlockRole::ClosePath));
  if (UIReachActivity* reach = manage->getWindow<UIReachActivity>();
      reach && reach->gameObject()->activeSelf())
    return tap(reach->transform()->Find(UIReachActivity::YesPath));
  if (UIGameOver* over = manage->getWindow<UIGameOver>(); over && over->gameObject()->activeSelf())
    return tap(over->transform()->Find(UIGameOver::OkPath)) ||
           tap(over->transform()->Find(UIGameOver::ContinuePath));
  return false;
}

void AutoplayBot::update() {
  if (answerWindows()) {
    release();
    return;
  }
  if (GameConfig::IsFuHuo()) {
    release();
    answerRevival();
    return;
  }
  if (frame_++ % kDecisionFrames != 0) return;
  ++decisions_;
  const engine::Vector2 dir = decide();
  if (glm::length(dir) < 1e-3f) {
    release();
    return;
  }
  engine::UISystem& ui = engine::UISystem::get();
  if (!pressed_) {
    ui.pointerDown(pressAt_);
    pressed_ = true;
  }
  current_ = dir;
  // Screen y points up, as the world's z does from the battle camera.
  ui.pointerMove(pressAt_ + dir * kDragPixels);
}

void AutoplayBot::release() {
  if (!pressed_) return;
  engine::UISystem::get().pointerUp(pressAt_ + current_ * kDragPixels);
  pressed_ = false;
}
