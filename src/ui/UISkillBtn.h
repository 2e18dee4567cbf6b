#pragma once
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"

class XPButton;
struct DItem;
namespace engine {
class Image;
class TextElement;
}  // namespace engine

// One of the battle HUD's two skill buttons: a skill card when one is held, else gems at the
// rising price of the battle's next gem-paid use. The uses are counted by UserSkillManage,
// which pays and casts.
class UISkillBtn : public engine::Component {
 public:
  const char* typeName() const override { return "UISkillBtn"; }
  static constexpr const char* ButtonPath = "SkillBtn";
  static constexpr const char* IconPath = "icon";
  static constexpr const char* NumPath = "num";
  static constexpr int GemIcon = 3002;

  void init(int skillId);
  void show();
  // A new battle: the gem-paid uses start from the first price.
  void reSetData();
  void close();
  void onBtnClick();

  int skillId = 0;
  const DItem* curSkillItem = nullptr;
  int skillCardNum = 0;
  XPButton* xpButton = nullptr;
  engine::Image* icon = nullptr;
  engine::TextElement* num = nullptr;

 private:
  engine::Subscription gemSub_;
  engine::Subscription cardSub_;
};
