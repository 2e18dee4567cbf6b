/*
 * Builds the tween sequences for moving and scaling objects, each started from newSequence so that
 * it also runs while the game is paused. The start pose is set while the sequence is being built,
 * not when it plays, so an object already holds that pose during a leading delay.
 */
#include "ui/AnimationUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

using engine::Vector3;

engine::Sequence AnimationUtils::newSequence(engine::Transform* target) {
  engine::Sequence s = engine::Tweens::Sequence();
  s.SetTarget(target);
  // Checked once, when the sequence is made; a later change of the time scale does not alter the
  // choice.
  if (engine::Time::timeScale() == 0.0f) s.SetUpdate(true);
  return s;
}

engine::Sequence AnimationUtils::MoveTo(engine::GameObject* obj, float actionTime, float delay,
                                        const Vector3& start, const Vector3& end) {
  engine::Transform* t = obj->transform();
  t->setLocalPosition(start);
  obj->SetActive(true);
  engine::Sequence s = newSequence(t);
  s.AppendInterval(delay);
  s.Append(engine::DOLocalMove(t, end, actionTime));
  return s;
}

engine::Sequence AnimationUtils::ScaleMoveTo(engine::GameObject* obj, float actionTime, float delay,
                                             const Vector3& start, const Vector3& end) {
  engine::Transform* t = obj->transform();
  // The scale on entry is taken as the final size, so the object must be at full size when this is
  // called.
  const Vector3 full = t->localScale();
  engine::Sequence s = MoveTo(obj, actionTime, delay, start, end);
  t->setLocalScale(full * 0.1f);
  // Runs beside the move, not after it: with delay 0.2 and actionTime 0.5 both go from 0.2 to 0.7
  // seconds.
  s.Insert(delay, engine::DOScale(t, full, actionTime));
  return s;
}

engine::Sequence AnimationUtils::scaleMoveToAndStay(engine::GameObject* obj, float actionTime,
                                                    float delay, const Vector3& start,
                                                    const Vector3& stay, const Vector3& end) {
  engine::Transform* t = obj->transform();
  const Vector3 full = t->localScale();
  t->setLocalPosition(start);
  t->setLocalScale(full * 0.1f);
  obj->SetActive(true);
  engine::Sequence s = newSequence(t);
  s.AppendInterval(delay);
  s.Append(engine::DOScale(t, full, 0.1f));
  s.Join(engine::DOLocalMove(t, stay, 0.1f));
  // A short rest at stay. With delay 0.5 and actionTime 0.6 the whole takes 0.5 + 0.1 + 0.1 + 0.6
  // = 1.3 seconds.
  s.AppendInterval(0.1f);
  s.Append(engine::DOLocalMove(t, end, actionTime));
  return s;
}

engine::Sequence AnimationUtils::scaleToStay(engine::GameObject* obj, float actionTime, float delay,
                                             const Vector3& startScale, const Vector3& endScale) {
  engine::Transform* t = obj->transform();
  t->setLocalScale(startScale);
  obj->SetActive(true);
  engine::Sequence s = newSequence(t);
  s.Insert(0.0f, engine::DOScale(t, endScale, actionTime));
  // Here delay is the total length, not a wait before the start: actionTime 0.2 and delay 1 add a
  // hold of 0.8 seconds, while delay 0.1 adds none and the sequence ends at 0.2.
  if (delay > actionTime) s.AppendInterval(delay - actionTime);
  return s;
}

engine::Sequence AnimationUtils::DelayShowOkButton(engine::GameObject* okButton,
                                                   engine::GameObject* highlighted, float endX,
                                                   float endY, bool vertical) {
  engine::Transform* ok = okButton->transform();
  engine::Transform* hi = highlighted->transform();
  // Flattened to zero on one axis, the button stays unseen for 3 seconds, then opens while the
  // highlighted object slides away from x 0. Vertical uses only endY, horizontal only endX.
  ok->setLocalScale(vertical ? Vector3(1, 0, 1) : Vector3(0, 1, 1));
  hi->setLocalPosition({0.0f, ok->localPosition().y, hi->localPosition().z});
  engine::Sequence s = newSequence(hi);
  s.AppendInterval(3.0f);
  if (vertical) {
    s.Append(engine::DOLocalMoveY(hi, endY, 0.2f));
    s.Join(engine::DOScaleY(ok, 1.0f, 0.2f));
  } else {
    s.Append(engine::DOLocalMoveX(hi, endX, 0.2f));
    s.Join(engine::DOScaleX(ok, 1.0f, 0.2f));
  }
  return s;
}
