/*
 * Draws one role's list entry and starts its level-up, paid with gold or by a rewarded video.
 * Awake or the first show runs init, which looks up the children, connects the buttons and
 * subscribes to level, awakening, gold and language changes. Nearly everything then passes through
 * show, which settles the role record on display and stores uiv and _upCost. The gold handler and
 * the buttons read those two stored values later, so they act on the state of the last show.
 */
#include "ui/UICharacter.h"

#include "data/LanguageKeys.h"
#include "data/Localization.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "ui/RoleWidgets.h"
#include "ui/UIRole.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"

using RoleWidgets::setActive;

// These are the same paths init looks up; a child added or renamed there has to change here too.
std::vector<const char*> UICharacter::paths() {
  return {RoleIconPath, UnlockPath,   LevelPath,   NamePath,     PricePath,      StarsPath,
          PowerPath,    MaxLvPath,    LockPath,    LockNamePath, LockReasonPath, MaskPath,
          PromotePath,  AwakeTipPath, UpLvTipPath, UpButtonPath, AdUpButtonPath};
}

void UICharacter::Awake() {
  init();
}

// A missing child is logged with the entry's name and returned as null, so init carries on with
// the parts that exist.
engine::Transform* UICharacter::find(const char* path) {
  engine::Transform* t = transform()->Find(path);
  if (!t) engine::Log::Warning("role entry '", gameObject()->name(), "' has no child '", path, "'");
  return t;
}

void UICharacter::init() {
  if (isInit) return;
  // Both Awake and show can get here first. Without this flag a second run would add every click
  // handler and subscription again.
  isInit = true;
  if (engine::Transform* t = find(RoleIconPath))
    roleIcon = t->gameObject()->GetComponent<engine::Image>();
  unlock = find(UnlockPath);
  levelText = find(LevelPath);
  nameText = find(NamePath);
  priceText = find(PricePath);
  starRow = find(StarsPath);
  combatText = find(PowerPath);
  maxLvMark = find(MaxLvPath);
  lock = find(LockPath);
  lockName = find(LockNamePath);
  lockReason = find(LockReasonPath);
  lockMask = find(MaskPath);
  promote = find(PromotePath);
  awaketip = find(AwakeTipPath);
  uplvtip = find(UpLvTipPath);
  if (auto* whole = gameObject()->GetComponent<XPButton>())
    whole->addClick(typeName(), "showRoleInfo", [this] { showRoleInfo(); });
  if (engine::Transform* t = find(UpButtonPath)) {
    upButton = t->gameObject()->GetComponent<XPButton>();
    if (upButton) upButton->addClick(typeName(), "btn_upButton", [this] { btn_upButton(); });
  }
  if (engine::Transform* t = find(AdUpButtonPath)) {
    adUpButton = t->gameObject()->GetComponent<XPButton>();
    if (adUpButton)
      adUpButton->addClick(typeName(), "btn_adUpButton", [this] { btn_adUpButton(); });
  }
  // Compares the id of the displayed stage, then redraws with the remembered adUpLv so the video
  // button keeps its setting.
  subscriptions.push_back(GameEvents::OnRoleLevelChange.subscribe(this, [this](int id) {
    if (data_character && data_character->id == id) show(data_character, adUpLv);
  }));
  // This event carries a role type, not an id. If the awakened stage has no record, show receives
  // null and keeps the current one.
  subscriptions.push_back(GameEvents::OnRoleAwake.subscribe(this, [this](int roleType) {
    if (data_character && data_character->roleType == roleType)
      show(RoleWidgets::stage(data_character->awakeRole), false);
  }));
  if (UserData* user = UserData::Manage())
    subscriptions.push_back(
        user->OnGoldChange.subscribe(this, [this](int gold) { onGoldChange(gold); }));
  // Only a locked entry has its lock reason rewritten here; before the first show uiv is 0 too,
  // and showUnlockDes returns without a record.
  subscriptions.push_back(Localization::OnChangeLanguage().subscribe(this, [this] {
    if (uiv <= 0) showUnlockDes();
  }));
}

void UICharacter::onGoldChange(int gold) {
  // A cost of 0 means there is no upgrade to buy, so it must be excluded or any balance would
  // light the tip.
  setActive(uplvtip, uiv > 0 && _upCost > 0 && gold >= _upCost);
}

int UICharacter::show(DCharacter* data, bool isAdUpLv) {
  if (!isInit) init();
  UserData* user = UserData::Manage();
  if (data) data_character = data;
  // An owned stage of the same role type replaces the one passed in, so a caller may hand over any
  // stage of the role.
  if (data_character && user)
    if (const int owned = user->getRoleIdByType(data_character->roleType); owned > 0)
      if (DCharacter* ownedStage = RoleWidgets::stage(owned)) data_character = ownedStage;
  adUpLv = isAdUpLv;
  DCharacter* d = data_character;
  if (!d || !user) {
    engine::Log::Warning("role entry '", gameObject()->name(), "' has no role to show");
    return StatusNone;
  }
  if (roleIcon) {
    roleIcon->setSprite(Res::getRoleIcon<engine::Sprite>(d->icon));
    if (roleIcon->sprite()) roleIcon->SetNativeSize();
  }
  RoleWidgets::setKey(nameText, d->name);
  RoleWidgets::setKey(lockName, d->name);
  uiv = user->getRoleLevelByType(d->roleType);
  // Cleared first so that a locked role, or a level without a record, does not keep the price of
  // an earlier show.
  _upCost = 0;
  if (uiv <= 0) {
    setActive(lockName, true);
    setActive(lock, true);
    setActive(unlock, false);
    setActive(awaketip, false);
    setActive(uplvtip, false);
    // The button's parent is switched, which hides the whole video panel and not just the button.
    if (adUpButton) setActive(adUpButton->transform()->parent(), false);
    showUnlockDes();
    return StatusNone;
  }
  setActive(unlock, true);
  setActive(lock, false);
  setActive(lockMask, false);
  const bool adShown = isAdUpLv && ADManager::Manage() && ADManager::Manage()->IsContainAd();
  if (adUpButton) setActive(adUpButton->transform()->parent(), adShown);
  if (adShown) Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "006"));
  RoleWidgets::setText(levelText, "Lv" + std::to_string(uiv));
  RoleWidgets::setStars(starRow, d->awakeLv);
  // Without a level record the cost stays 0 and the entry looks fully upgraded: no price, and the
  // maximum mark on.
  if (DCLevel* lv = RoleWidgets::level(d->roleType, uiv)) {
    RoleWidgets::setText(combatText, Utils::GetMoneyToString(lv->comPower));
    _upCost = lv->upCost;
  }
  RoleWidgets::setText(priceText, std::to_string(_upCost));
  if (priceText) setActive(priceText->parent(), _upCost > 0);
  const bool affordable = user->gold() >= _upCost && _upCost > 0;
  setActive(uplvtip, affordable);
  // The tip appears one level early: with awakeCoe 10 it shows at level 9.
  const bool awakeDue = uiv + 1 == d->awakeCoe;
  setActive(awaketip, awakeDue);
  setActive(maxLvMark, _upCost <= 0);
  // Awakening wins over price. With cost 500, a due awakening returns 1 whatever the gold;
  // otherwise 800 gold returns 2 and 300 gold returns 3. Cost 0 returns 0.
  if (awakeDue) return StatusAwake;
  if (affordable) return StatusAffordable;
  return _upCost > 0 ? StatusUpgradable : StatusNone;
}

void UICharacter::showUnlockDes() {
  if (!data_character) return;
  switch (data_character->unlockType) {
    case RoleUnlockType::Level:
      RoleWidgets::setKey(lockReason, std::string(LanguageKeys::RoleInfoLockLevel),
                          {data_character->unlockValue});
      break;
    case RoleUnlockType::Buy:
      RoleWidgets::setKey(lockReason, std::string(LanguageKeys::RoleInfoLockPay));
      break;
    default:
      RoleWidgets::setKey(lockReason, std::string(LanguageKeys::RoleInfoInactivated));
  }
}

void UICharacter::btn_upButton() {
  UserData* user = UserData::Manage();
  // Passes on only the shortfall: cost 500 with 320 gold reports 180. The page event is posted on
  // both branches.
  if (user && user->gold() < _upCost)
    RoleLevelUp::lackOfGold(_upCost - user->gold());
  else
    upRoleLv(false);
  Analytics::post(EBPType::page(EBPType::MAIN_PAGE, "007"));
}

void UICharacter::btn_adUpButton() {
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "006"));
  ADManager* ads = ADManager::Manage();
  if (!ads) return;
  // The answer comes through a callback, by which time the entry may be gone, so self is tested
  // before use.
  engine::Ref<UICharacter> self(this);
  ads->showVideoAdvertising(5, [self](const std::string& result) {
    if (self && result == "True") self->upRoleLv(true);
  });
}

void UICharacter::upRoleLv(bool isAd) {
  RoleLevelUp::raise(data_character, _upCost, isAd,
                     [this](const RoleLevelUp::Result&) { RoleWidgets::playEffect(promote); });
}

void UICharacter::showRoleInfo() {
  WindowManage* windows = WindowManage::Manage();
  if (auto* role = windows ? windows->getWindow<UIRole>() : nullptr) role->show(data_character, {});
}
