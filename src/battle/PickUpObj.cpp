/*
 * Runs a reward box from closed, through a one-second opening, to paid and switched off. isPick
 * blocks further touches, while opening_ marks a payment still owed. That payment is made either
 * by the timer or by an early SetActive(false), and both clear opening_ before paying, so a box
 * pays once per init.
 */
#include "battle/PickUpObj.h"

#include "actors/CodeFragment.h"
#include "battle/BattleData.h"
#include "battle/FlyImageManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Sprite.h"
#include "frame/GameConfig.h"
#include "frame/Res.h"
#include "services/SoundManager.h"

void PickUpObj::OnDestroy() {
  openTimer_.Cancel();
}

void PickUpObj::SetActive(bool value) {
  if (!value && opening_) {
    // Deliberate: a box cleared away while it opens (the battle ended within its second)
    // still pays what it was opened for, before the settlement reads the battle's earnings.
    opening_ = false;
    // The timer would otherwise fire later and pay the same package again.
    openTimer_.Cancel();
    getAward(package, CodeFragment::worldToUi(transform()->position()));
  }
  if (!value) openTimer_.Cancel();
  PoolItem::SetActive(value);
}

// Brings a reused box back to its closed state. It must run before the box is shown, since isPick
// stays true after a pickup.
void PickUpObj::init(DPackage* p) {
  package = p;
  isPick = false;
  opening_ = false;
  if (animation) animation->Play("Close");
  if (opengEffects) opengEffects->SetActive(false);
}

void PickUpObj::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->tag() != GameConfig::RoleTag || isPick) return;
  isPick = true;
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2008);
  // With no animation there is nothing to wait for. opening_ is still false here, so the SetActive
  // below does not pay a second time.
  if (!animation) {
    getAward(package, CodeFragment::worldToUi(transform()->position()));
    SetActive(false);
    return;
  }
  animation->Play("Open");
  if (opengEffects) opengEffects->SetActive(true);
  opening_ = true;
  // The timer holds a reference that can be tested, because the box may be destroyed before the
  // second is over.
  engine::Ref<PickUpObj> self(this);
  openTimer_ = engine::Timer::Register(1.0f, [self] {
    PickUpObj* box = self.get();
    if (!box) return;
    // Cleared before SetActive(false), which would take a set flag as an unpaid box and pay again.
    box->opening_ = false;
    getAward(box->package, CodeFragment::worldToUi(box->transform()->position()));
    box->SetActive(false);
  });
}

// Each content row is an item id and a count. A row {7, 3} whose item is of type Gold adds 3 gold
// and sends one icon flying; gems are also recorded as a drop. Other item types get the icon but
// add nothing here.
void PickUpObj::getAward(DPackage* dPk, const engine::Vector3& start) {
  BattleData* battle = BattleData::Manage();
  DataManage* data = DataManage::Manage();
  if (!dPk || !battle || !data) return;
  for (const std::vector<int>& row : dPk->getPackageContent()) {
    if (row.size() < 2) continue;
    const int itemId = row[0], count = row[1];
    const DItem* item = data->getData<DItem>(itemId);
    if (!item) continue;  // logged by the lookup
    if (item->type == ItemType::Gem) {
      battle->addGem(count);
      battle->addDrop(itemId, count);
    } else if (item->type == ItemType::Gold) {
      battle->addGold(count);
    }
    // One icon per row, whatever it paid.
    if (FlyImageManage* icons = FlyImageManage::Manage())
      icons->dropMove(Res::getItemIcon<engine::Sprite>(item->icon), 0.5f, 1, start,
                      GameConfig::DropEndPosition);
  }
}

void PickUpObj::bindFields(engine::FieldBinder& b) {
  b.field("animation", &PickUpObj::animation);
  b.field("opengEffects", &PickUpObj::opengEffects);
}
