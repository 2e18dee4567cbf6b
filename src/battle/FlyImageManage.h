#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "frame/BaseManage.h"
#include "frame/PoolItem.h"

namespace engine {
class Image;
class Sprite;
class Transform;
}  // namespace engine

// One flying reward icon: a pooled picture on the main canvas that flies and then goes back
// to the pool. Positions are local points of the "FlayItem" layer (canvas points).
class FlyImage : public PoolItem {
 public:
  KR_POOL_CLASS_NAME(FlyImage)
  const char* typeName() const override { return "FlyImage"; }

  engine::Image* image();
  std::shared_ptr<engine::Sprite> sprite() const;
  // Also sizes the icon to the picture's own pixels.
  void sprite(std::shared_ptr<engine::Sprite> value);

  // Straight flight after `delayTime`; with `scaleAct` it grows from a tenth of its size.
  void moveTo(float time, float delayTime, const engine::Vector3& start, const engine::Vector3& end,
              std::function<void()> callback, bool scaleAct);
  // Burst: pops out to `stay`, rests a moment, then flies to `end`.
  void scaleMoveToAndStay(float time, float delayTime, const engine::Vector3& start,
                          const engine::Vector3& stay, const engine::Vector3& end,
                          std::function<void()> callback);

 private:
  void land(const std::function<void()>& callback);
  engine::Image* image_ = nullptr;
};

// Makes the flying icons from one pool and starts their flights.
class FlyImageManage : public BaseManage<FlyImageManage> {
 public:
  static constexpr const char* FlyImageName = "FlyImage";
  // The icons' local scale (set once at start-up).
  static inline float FlyImageScale = 1.0f;
  static void resetScale() { FlyImageScale = 1.0f; }
  static inline const bool kScaleReset = engine::ProcessState::add(&resetScale);

  FlyImage* createFlayImage(std::shared_ptr<engine::Sprite> sprite);
  // `num` icons along one line, 0.1 s apart; each icon runs the callback when it lands.
  void moveTo(std::shared_ptr<engine::Sprite> sprite, float time, int num,
              const engine::Vector3& start, const engine::Vector3& end,
              std::function<void()> callback = {}, bool scaleAct = false);
  // `num` icons scattered around `start` first; only the last one runs the callback.
  void dropMove(std::shared_ptr<engine::Sprite> sprite, float time, int num,
                const engine::Vector3& start, const engine::Vector3& end,
                std::function<void()> callback = {});

  // The layer the icons fly on, "FlayItem" (made on the main canvas when the scene lacks it).
  engine::Transform* parent();

  static PoolItem* flyImageLoader(const std::string& key);

 private:
  engine::Ref<engine::GameObject> flyImageParent;
};
