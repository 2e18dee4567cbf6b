#include "battle/PickUpObj.h"

#include "battle/BattleData.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "frame/GameConfig.h"
#include "services/SoundManager.h"

void PickUpObj::OnDestroy() {
  openTimer_.Cancel();
}

void PickUpObj::SetActive(bool value) {
  if (!value) openTimer_.Cancel();
  PoolItem::SetActive(value);
}

void PickUpObj::init(DPackage* p) {
  package = p;
  isPick = false;
  if (animation) animation->Play("Close");
  if (opengEffects) opengEffects->SetActive(false);
}

void PickUpObj::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->tag() != GameConfig::RoleTag || isPick) return;
  isPick = true;
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2008);
  if (!animation) {
    getAward(package);
    SetActive(false);
    return;
  }
  animation->Play("Open");
  if (opengEffects) opengEffects->SetActive(true);
  engine::Ref<PickUpObj> self(this);
  openTimer_ = engine::Timer::Register(1.0f, [self] {
    PickUpObj* box = self.get();
    if (!box) return;
    getAward(box->package);
    box->SetActive(false);
  });
}

void PickUpObj::getAward(DPackage* dPk) {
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
    // One icon per row flies to the gold counter (FlyImageManage.dropMove) once the battle HUD
    // brings the flying icons.
  }
}

void PickUpObj::bindFields(engine::FieldBinder& b) {
  b.field("animation", &PickUpObj::animation);
  b.field("opengEffects", &PickUpObj::opengEffects);
}
