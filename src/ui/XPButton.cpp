/*
 * Turns pointer events into a pressed look and a click. A press records where and when it began,
 * and the release is judged against that record; leaving the button ends the press, so a later
 * release does nothing. Sprites are set through image(), which caches the Image component and the
 * sprite it first carried as the normal one. Awake has to come before a press, because it takes
 * the resting scale that the tween returns to.
 */
#include "ui/XPButton.h"

#include "engine/assets/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "services/SoundManager.h"
#include "ui/WidgetFields.h"

void XPButton::bindFields(engine::FieldBinder& b) {
  b.field("_isDisabled", &XPButton::_isDisabled);
  bindSpriteField<XPButton>(b, "pressedSprite", &XPButton::pressedSprite);
  bindSpriteField<XPButton>(b, "disabledSprite", &XPButton::disabledSprite);
  b.field("_tips", &XPButton::_tips);
  b.field("scaleShrink", &XPButton::scaleShrink);
  b.field("scaleActionTime", &XPButton::scaleActionTime);
}

void XPButton::Awake() {
  normalScale = transform()->localScale();
  pressedScale = normalScale * scaleShrink;
  setDisabled(_isDisabled);
}

engine::Image* XPButton::image() {
  if (!_image) _image = gameObject()->GetComponent<engine::Image>();
  // The normal sprite is taken just once; reading it again later could store a pressed or disabled
  // picture as normal.
  if (_image && !normalTaken) {
    normalSprite = _image->sprite();
    normalTaken = true;
  }
  return _image;
}

void XPButton::showSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* img = image()) img->setSprite(sprite);
}

void XPButton::setDisabled(bool disabled) {
  _isDisabled = disabled;
  if (!image()) return;
  showSprite(disabled && disabledSprite ? disabledSprite : normalSprite);
}

void XPButton::tips(bool show) {
  if (_tips) _tips->SetActive(show);
}

void XPButton::addClick(std::string owner, std::string method, std::function<void()> call) {
  OnClick.push_back({std::move(owner), std::move(method), std::move(call)});
}

void XPButton::setPressed(bool on) {
  pressed = on;
  showSprite(on && pressedSprite ? pressedSprite : normalSprite);
  if (scaleShrink > 0.0f) {
    // Without the kill, a fast release would leave two tweens pulling the scale toward different
    // ends.
    scaleTween.Kill();
    scaleTween = engine::DOScale(transform(), on ? pressedScale : normalScale, scaleActionTime);
    // A paused battle still sees its buttons move.
    if (engine::Time::timeScale() == 0.0f) scaleTween.SetUpdate(true);
  }
}

void XPButton::OnPointerDown(engine::PointerEventData& e) {
  if (_isDisabled) return;
  pressPosition = e.position;
  pressTime = engine::Time::unscaledTime();
  setPressed(true);
}

void XPButton::OnPointerUp(engine::PointerEventData& e) {
  if (_isDisabled) return;
  if (!pressed) return;
  const engine::Vector2 d = e.position - pressPosition;
  const float dist2 = d.x * d.x + d.y * d.y;
  const float held = engine::Time::unscaledTime() - pressTime;
  // Distances are squared: a tap of up to 0.2 s may drift about 7 units (7 * 7 = 49), a longer
  // hold only about 3 (3 * 3 = 9).
  const bool click = (dist2 <= 50.0f && held <= 0.2f) || dist2 <= 10.0f;
  // The press ends before the receivers run, so a receiver that disables the button keeps the
  // disabled sprite on show.
  setPressed(false);
  if (click) onClick();
}

void XPButton::OnPointerExit(engine::PointerEventData&) {
  if (_isDisabled) return;
  if (pressed) setPressed(false);
}

void XPButton::onClick() {
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2003);
  if (OnClick.empty()) return;
  const ClickCallBack& first = OnClick.front();
  Analytics::count(EBPType::BtnClick, first.owner.empty() ? gameObject()->name() : first.owner,
                   first.method);
  // Receivers may add or remove receivers; call the ones there were at the click.
  const std::vector<ClickCallBack> receivers = OnClick;
  for (const ClickCallBack& r : receivers)
    if (r.call) r.call();
}
