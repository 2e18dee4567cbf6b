#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "frame/TextFormat.h"

struct DCharacter;
struct DCLevel;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Small pieces the hero windows share.
namespace RoleWidgets {

DCharacter* stage(int id);
// The level record of a role type; nullptr (logged by the tables) when there is none.
DCLevel* level(int roleType, int level);

void setActive(engine::Transform* t, bool on);
void setActive(engine::GameObject* go, bool on);
// Shows child i of a star row when i < count.
void setStars(engine::Transform* row, int count);
// A text the code writes itself (numbers).
void setText(engine::Transform* t, const std::string& text);
// A text of the language table, following language changes.
void setKey(engine::Transform* t, const std::string& key, std::vector<FormatArg> args = {});
// Plays a burst of light; a hidden one is still played, and stays hidden.
void playEffect(engine::Transform* t, bool visible = true);

}  // namespace RoleWidgets

// Hands the drags over a model picture to the window that turns the model.
class RoleModelDrag : public engine::Component, public engine::IDragHandler {
 public:
  const char* typeName() const override { return "RoleModelDrag"; }
  std::function<void(engine::PointerEventData&)> onDrag;
  void OnDrag(engine::PointerEventData& e) override {
    if (onDrag) onDrag(e);
  }
};

// The level-up both the roster entry and the detail window run.
namespace RoleLevelUp {

struct Result {
  bool raised = false;     // the level went up by one
  bool awakening = false;  // the awakening window was opened for the stage
};
// Plays the level-up sound, takes `upCost` gold unless an advertisement paid, raises the role
// type's level, opens the awakening window when the new level reaches the stage's awakening
// level, reports it, plays the owner's `effects` and then tells everyone (OnRoleLevelChange).
Result raise(DCharacter* stage, int upCost, bool paidByAd,
             const std::function<void(const Result&)>& effects);
// The squad waiting behind the hub takes the role type's new level or stage, so the next
// battle is fought with what the player just paid for.
void refreshSquad(int roleType);
// Not enough gold: the exchange window, asked for the shortfall (no callback).
void lackOfGold(int shortfall);

}  // namespace RoleLevelUp
