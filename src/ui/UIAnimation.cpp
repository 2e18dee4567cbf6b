/*
 * Pops a panel in from 70% of its own scale over 0.1 s and out over 0.05 s, then switches the
 * object off and raises OnClose.
 */
#include "ui/UIAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "ui/AnimationUtils.h"

void UIAnimation::Awake() {
  normalScale = transform()->localScale();
  smallScale = normalScale * 0.7f;
}

void UIAnimation::show() {
  gameObject()->SetActive(true);
  // Dropping a close still under way keeps its callback from hiding the panel just reopened.
  sequence.Kill();
  transform()->setLocalScale(smallScale);
  sequence = AnimationUtils::newSequence(transform());
  sequence.Append(engine::DOScale(transform(), normalScale, 0.1f));
}

void UIAnimation::close() {
  sequence.Kill();
  transform()->setLocalScale(normalScale);
  sequence = AnimationUtils::newSequence(transform());
  sequence.Append(engine::DOScale(transform(), smallScale, 0.05f));
  engine::Ref<UIAnimation> self(this);
  sequence.AppendCallback([self] {
    if (!self) return;
    self->gameObject()->SetActive(false);
    self->OnClose.Invoke();
  });
}
