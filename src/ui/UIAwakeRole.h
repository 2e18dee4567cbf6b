#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "ui/UIWindow.h"

struct DCharacter;
class UIAnimation;

// Shown when a level-up reaches the awakening level: the stage's model and stars, then, after
// a second, the awakened stage with its new star. Closing (a tap, once the reveal is over)
// makes the awakened stage the role's own.
class UIAwakeRole : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIAwakeRole";
  const char* typeName() const override { return WindowName; }

  static constexpr const char* AnimationPath = "window";
  static constexpr const char* AwakeEffectPath = "window/Content/awakeeff";
  static constexpr const char* NamePath = "window/Content/Title/Name";
  static constexpr const char* StarEffectPath = "window/Content/ShowStar/stareff";
  static constexpr const char* StarsPath = "window/Content/ShowStar/FullStar";
  static constexpr const char* CurStarPath = "window/Content/Title/CurStar";
  static constexpr const char* PicturePath = "window/Content/RawImage";
  static constexpr const char* TapPath = "window/Content/Tap";
  static std::vector<const char*> paths();

  void init() override;
  using UIWindow::show;
  void show(DCharacter* data);
  void showInfo(DCharacter* data);
  void closeWindow();

  bool canClose() const { return _canClose; }
  DCharacter* awakened() const { return _awakened; }

 private:
  engine::Routine reveal();
  // Where the star row stands so that its first `count` stars are centred.
  engine::Vector3 starRowAt(int count) const;

  UIAnimation* animation = nullptr;
  engine::Transform* awakeEffect = nullptr;
  engine::Transform* starEffect = nullptr;
  engine::Transform* nameText = nullptr;
  engine::Transform* starRow = nullptr;
  engine::Transform* curStar = nullptr;
  engine::Transform* tapHint = nullptr;
  engine::Vector3 starRowBase{0.0f};
  DCharacter* _data = nullptr;
  DCharacter* _awakened = nullptr;
  bool _canClose = false;
};
