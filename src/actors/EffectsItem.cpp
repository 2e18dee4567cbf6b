/*
 * Shows pooled effects for a limited time and lets some of them harm the actors that touch them.
 * The base show stores the damage, target tag and harm source, then starts the timer that ends in
 * SetActive(false). The harming kinds filter contacts through harmedActor and deal damage under
 * the stored source, while the shield follows a position event as long as it is active.
 */
#include "actors/EffectsItem.h"

#include "actors/Actor.h"
#include "actors/BattleSound.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/physics/Collider.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"

void EffectsItem::SetActive(bool value) {
  if (!value) lifeTimer_.Cancel();
  PoolItem::SetActive(value);
}

void EffectsItem::show(float time, int64_t p, const std::string& tag) {
  param = p;
  targetTag = tag;
  harmSource = HarmScope::current();
  // Boss and trap sources keep their kind; a Contact source, for example, becomes Effect while its
  // other fields stay.
  if (harmSource.kind != HarmKind::Boss && harmSource.kind != HarmKind::Trap)
    harmSource.kind = HarmKind::Effect;
  // Shown for 5 seconds and again 3 seconds in, the item would otherwise be hidden by the old
  // timer at 5 instead of 8.
  lifeTimer_.Cancel();
  engine::Ref<EffectsItem> self(this);
  lifeTimer_ = engine::Timer::Register(
      time,
      [self] {
        if (EffectsItem* item = self.get()) item->SetActive(false);
      },
      false, this);
  SetActive(true);
}

Actor* EffectsItem::harmedActor(engine::Collider* other) const {
  // An empty target tag matches nobody, so an item shown with {} harms no one through this check.
  if (!other || targetTag.empty() || other->tag() != targetTag) return nullptr;
  return other->GetComponent<Actor>();
}

void EffectsItem_ChaBei::OnTriggerEnter(engine::Collider* other) {
  if (Actor* actor = harmedActor(other)) {
    const HarmScope by(harmSource);
    actor->takeDamage(param);
  }
}

void EffectsItem_HuoJian::show(float time, int64_t p, const std::string& tag) {
  EffectsItem::show(time, p, tag);
  playBattleSound(3006);
}

void EffectsItem_HuoJian::OnTriggerEnter(engine::Collider* other) {
  if (Actor* actor = harmedActor(other)) {
    const HarmScope by(harmSource);
    actor->takeDamage(param);
  }
}

void EffectsItem_JiQiang::show(float time, int64_t p, const std::string& tag) {
  EffectsItem::show(time, p, tag);
  playBattleSound(3009);
}

void EffectsItem_JiQiang::OnTriggerEnter(engine::Collider* other) {
  Actor* actor = harmedActor(other);
  if (!actor) return;
  UserData* user = UserData::Manage();
  DataManage* data = DataManage::Manage();
  if (!user || !data) return;
  if (const DMap* map = data->getData<DMap>(user->mapId())) {
    const HarmScope by(harmSource);
    actor->takeDamage(map->skillDamage);
  }
}

void EffectsItem_HuDun::SetActive(bool value) {
  EffectsItem::SetActive(value);
  // Dropped on both paths, so activating twice leaves one subscription.
  centerSub_.reset();
  if (value) {
    // Bound to this life: the shield stops following once it is back in its pool.
    centerSub_ = GameEvents::CenterPointPosition.subscribe(this, [this](engine::Vector3 p) {
      p.y = 0.0f;
      transform()->setPosition(p);
    });
    playBattleSound(3007);
  }
}
