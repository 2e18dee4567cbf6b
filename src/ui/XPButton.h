#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class FieldBinder;
class Image;
class Sprite;
}  // namespace engine

// A press-and-release button: shrinks while pressed, clicks on a short or a still release,
// shows an optional red-dot hint.
class XPButton : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler {
 public:
  const char* typeName() const override { return "XPButton"; }
  static void bindFields(engine::FieldBinder& b);

  // A click receiver; owner and method name are what the "BtnClick" event reports.
  struct ClickCallBack {
    std::string owner;
    std::string method;
    std::function<void()> call;
  };

  std::shared_ptr<engine::Sprite> pressedSprite;
  std::shared_ptr<engine::Sprite> disabledSprite;
  engine::Ref<engine::GameObject> _tips;
  float scaleShrink = 0.8f;
  float scaleActionTime = 0.05f;

  void Awake() override;

  engine::Image* image();
  bool isDisabled() const { return _isDisabled; }
  virtual void setDisabled(bool disabled);
  void tips(bool show);
  bool isPressed() const { return pressed; }

  // Adds a receiver; owner is the class (or object) name, method the handler's name.
  void addClick(std::string owner, std::string method, std::function<void()> call);
  const std::vector<ClickCallBack>& clickCallBacks() const { return OnClick; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  virtual void onClick();

 protected:
  bool _isDisabled = false;
  std::shared_ptr<engine::Sprite> normalSprite;
  bool normalTaken = false;
  void showSprite(const std::shared_ptr<engine::Sprite>& sprite);

 private:
  void setPressed(bool on);

  engine::Image* _image = nullptr;
  engine::Tweener scaleTween;
  engine::Vector3 normalScale{1.0f};
  engine::Vector3 pressedScale{0.8f};
  std::vector<ClickCallBack> OnClick;
  bool pressed = false;
  float pressTime = 0.0f;
  engine::Vector2 pressPosition{0.0f};
};
