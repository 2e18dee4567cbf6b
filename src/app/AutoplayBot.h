#pragma once
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

// Plays a battle the way a thumb does: it looks at what a player sees (the heroes, the
// enemies, the waiting survivors, the map's goal, the squad's life) and answers with pointer
// events on the screen, routed by the UI's event system — press, drag toward a direction and
// release on the stick's rectangle, taps on the battle screen's buttons and on the revival
// offer. It never moves a unit nor calls a button's handler.
//
// Policy, every few frames: walk to the waiting hostage (the goal of its map), to the
// waiting vehicle or a box close by, and to the nearest waiting survivor while it is safe;
// keep off armed traps as off enemies; spend a skill card when in trouble (the HUD's skill
// entry, never gems); keep away from enemies that crowd the squad (kiting: strong push from
// the near ones, fading with distance); let stragglers catch up by standing still when the squad is
// strung out; on a kill map walk toward the enemies the goal counts when none is near; keep off
// walls by checking the ground ahead on the navigation mesh; walk to a place (hostage, vehicle,
// box, survivor, goal enemy) along the mesh's path, not in a beeline; while kiting near the
// arena's edge lean back toward its middle. Standing still means releasing the stick.
class AutoplayBot {
 public:
  explicit AutoplayBot(float screenWidth = 720.0f, float screenHeight = 1280.0f);

  // Whether the bot takes a revival when it is offered (it then watches the video).
  bool acceptRevival = false;

  // One frame of the bot.
  void update();
  // Lifts the finger (end of a battle).
  void release();

  int decisions() const { return decisions_; }
  int skillsUsed() const { return skillsUsed_; }

  // The guide step's confirmation, the windows a won battle opens over the settlement (the
  // unlocked hero, the reach reward) and the settlement's plain reward, then its Continue, as
  // a player presses them; true when it pressed something.
  static bool answerWindows();

  // A press and release at the centre of a UI element, through the event system; false when
  // it is not shown.
  static bool tap(engine::Transform* element);

 private:
  // The wanted ground direction (x, z), or zero to stand.
  engine::Vector2 decide();
  bool walkable(const engine::Vector3& from, const engine::Vector2& dir, float distance) const;
  // The next corner of the mesh's path toward `to` (ground x, z); `to` itself without a mesh.
  engine::Vector2 pathTo(const engine::Vector3& from, const engine::Vector2& to) const;

  void answerRevival();
  void pressSkill(int item);

  engine::Vector2 pressAt_;
  bool pressed_ = false;
  int frame_ = 0;
  int decisions_ = 0;
  int skillsUsed_ = 0;
  bool revivalTapped_ = false;
  engine::Vector2 current_{0.0f};
};
