#pragma once
#include <functional>

#include "frame/BaseManage.h"
#include "frame/Event.h"

// The battle steps the hub and the battle HUD take, in one place so that the windows and the
// headless runner share one path:
//  showHub      the hub is shown: flags, joystick off, the battle prepared behind the hub;
//  startBattle  the HUD opens: battle flags, three revivals, statistics cleared, joystick on;
//  game over    flags off, joystick off, normal speed (the managers stop and clear their units
//               on the same event).
// The slow motion while the stick is released is the HUD's too. The resurrection offer goes to
// whoever decides it (the dialog, or the bot): resurrect() or declineResurrection().
class BattleFlow : public BaseManage<BattleFlow> {
 public:
  void Awake() override;

  void showHub();
  // False (logged) when the squad could not be built: the battle does not start, the hub stays.
  bool startBattle();
  void resurrect();
  void declineResurrection();

  // Set at start-up: the hub window over the current map (without it, showHub alone) and the
  // map loader, for the settlement's way on.
  std::function<void()> hubStep;
  std::function<void(int)> mapLoadStep;
  // Loads the map through mapLoadStep; once it has loaded, the hub is over it (by the start-up,
  // or here when nobody else showed it).
  void changeMap(int mapId);

  // Who decides the resurrection offer; without one the offer is declined at once.
  std::function<void()> onFuHuoOffer;

  bool gameOver() const { return gameOver_; }
  bool won() const { return won_; }

 private:
  void onGameOver(bool isSuccess);
  void onSlowRun(bool isSlow);
  void onFuHuo();

  bool gameOver_ = false;
  bool won_ = false;
  engine::Subscription overSub_;
  engine::Subscription slowSub_;
  engine::Subscription fuhuoSub_;
  engine::Subscription loadedSub_;
  bool hubAfterLoad_ = false;
};
