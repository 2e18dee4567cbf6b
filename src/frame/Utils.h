#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// Small helpers the whole game shares: money and time texts, the Unix clock, the same-day
// test of the daily sign-in, scatter points, facing rotations, the device check.
namespace engine {
class Canvas;
}

class Utils {
 public:
  // 999 → "999", 1500 → "1.50K", 1234567 → "1.23M": three significant characters, cut.
  static std::string GetMoneyToString(int moneynum);
  static std::string retainThreeNumber(float num);
  // 75 → "01:15", 3725 → "01:02:05"; days are dropped.
  static std::string GetTimeStringBySeconds(int seconds, bool forceShowHours);
  // Seconds (or milliseconds) since 1970-01-01 00:00 UTC, truncated to 32 bits.
  static int GetCurrentTimeUnix(bool isSeconds);

  // The date-time text the game writes (local time): "yyyy/MM/dd HH:mm:ss".
  static std::string nowDateTimeText();
  // Whether a text written by nowDateTimeText names today's local date. Also reads "-" as the
  // date separator and a missing or shorter time. Empty or unreadable text: false.
  static bool checkLandAward(const std::string& lATime);

  // Up to `num` points scattered uniformly in the disc of radius `r` around `sp` (ground
  // plane x–z, or x–y when `isXY`), no two closer than `minDis`; three tries per point.
  static std::vector<engine::Vector3> getRandomPointOnCircle(const engine::Vector3& sp, float r,
                                                             int num, float minDis, bool isXY);
  // Rotation about the vertical axis that turns the forward axis (0, 0, 1) toward `vec`: the
  // unsigned angle, negative when vec.x < 0.
  static engine::Quaternion GetVectorAngle(const engine::Vector3& vec);
  // The same for the horizontal direction from `sp` to `ep`.
  static engine::Quaternion GetVectorAngle(const engine::Vector3& sp, const engine::Vector3& ep);
  // The yaw in degrees GetVectorAngle rotates by, in (−180, 180].
  static float GetVectorYaw(const engine::Vector3& vec);

  static bool IsOnPad();

  // The point of the canvas's rectangle (x, y, 0) under a world point as the main camera sees
  // it; the canvas centre when there is no camera.
  static engine::Vector3 worldPointToUiPoint(const engine::Vector3& world, engine::Canvas* canvas);
  // The point of the canvas's rectangle under a screen point.
  static engine::Vector3 screenPointToUiPoint(const engine::Vector2& screen,
                                              engine::Canvas* canvas);

  // Unix seconds of the wall clock (engine::WallClock, which tests replace).
  static int64_t nowUnixSeconds();
};
