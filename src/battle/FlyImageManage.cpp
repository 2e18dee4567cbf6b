/*
 * Flies pooled picture icons across a canvas layer. The manager takes an icon from the pool, gives
 * it its sprite, parent and scale, and only then starts the flight, because the flight reads the
 * current scale as its full size. The icon plays a tween sequence on its own transform; at the end
 * it runs the callback and deactivates itself. Icons of one batch start 0.1 s apart, through a
 * growing delay.
 */
#include "battle/FlyImageManage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"
#include "frame/Utils.h"

using engine::Vector3;

namespace {
// Icons made while the game stands still (a paused battle, a guide step) still fly.
engine::Sequence flightOf(engine::Transform* t) {
  engine::Sequence s = engine::Tweens::Sequence();
  s.SetTarget(t);
  // Decided once, when the sequence is made: a flight begun at a time scale above 0 stays on
  // scaled time and stops with a later pause.
  if (engine::Time::timeScale() == 0.0f) s.SetUpdate(true);
  return s;
}
}  // namespace

// --- one icon --------------------------------------------------------------------------------

engine::Image* FlyImage::image() {
  // Looked up on first use and kept; a failed lookup is tried again on the next call.
  if (!image_) image_ = gameObject()->GetComponent<engine::Image>();
  return image_;
}

std::shared_ptr<engine::Sprite> FlyImage::sprite() const {
  // Reads only the cached image, so it returns null until image() has run once, for example
  // through the setter.
  return image_ ? image_->sprite() : nullptr;
}

void FlyImage::sprite(std::shared_ptr<engine::Sprite> value) {
  engine::Image* img = image();
  if (!img) return;
  img->setSprite(std::move(value));
  img->SetNativeSize();
}

void FlyImage::land(const std::function<void()>& callback) {
  // The callback runs while the icon is still active; an empty one is skipped.
  if (callback) callback();
  SetActive(false);
}

void FlyImage::moveTo(float time, float delayTime, const Vector3& start, const Vector3& end,
                      std::function<void()> callback, bool scaleAct) {
  engine::Transform* t = transform();
  // Must be read before the shrink below, since it is the size the icon grows back to.
  const Vector3 full = t->localScale();
  t->setLocalPosition(start);
  // Active before the delay runs, so a delayed icon already shows at its start point.
  gameObject()->SetActive(true);
  engine::Sequence s = flightOf(t);
  s.AppendInterval(delayTime);
  s.Append(engine::DOLocalMove(t, end, time));
  if (scaleAct) {
    t->setLocalScale(full * 0.1f);
    // Insert places the growth beside the move instead of after it: with a delay of 0.2 and a time
    // of 0.5 both run from 0.2 to 0.7 s.
    s.Insert(delayTime, engine::DOScale(t, full, time));
  }
  // The sequence holds a handle, not a bare pointer: if the icon is gone by the end, neither the
  // callback nor the deactivation runs.
  engine::Ref<FlyImage> self(this);
  s.OnComplete([self, callback = std::move(callback)] {
    if (FlyImage* icon = self.get()) icon->land(callback);
  });
}

void FlyImage::scaleMoveToAndStay(float time, float delayTime, const Vector3& start,
                                  const Vector3& stay, const Vector3& end,
                                  std::function<void()> callback) {
  engine::Transform* t = transform();
  const Vector3 full = t->localScale();
  t->setLocalPosition(start);
  t->setLocalScale(full * 0.1f);
  gameObject()->SetActive(true);
  engine::Sequence s = flightOf(t);
  // With a delay of 0.2 and a time of 0.5 the icon pops out from 0.2 to 0.3 s, rests until 0.4 and
  // lands at 0.9.
  s.AppendInterval(delayTime);
  s.Append(engine::DOScale(t, full, 0.1f));
  s.Join(engine::DOLocalMove(t, stay, 0.1f));
  s.AppendInterval(0.1f);
  s.Append(engine::DOLocalMove(t, end, time));
  engine::Ref<FlyImage> self(this);
  s.OnComplete([self, callback = std::move(callback)] {
    if (FlyImage* icon = self.get()) icon->land(callback);
  });
}

// --- the manager -----------------------------------------------------------------------------

PoolItem* FlyImageManage::flyImageLoader(const std::string& key) {
  return instantiatePoolItem<FlyImage>(Res::getFlyImage(), "FlyImage", key);
}

engine::Transform* FlyImageManage::parent() {
  // The layer is searched for again once the kept one is gone.
  if (engine::GameObject* kept = flyImageParent.get()) return kept->transform();
  engine::GameObject* layer = engine::GameObject::Find("FlayItem");
  if (!layer) {
    // A canvas without the layer (tests, tools): the icons get one above everything else.
    engine::GameObject* canvas = engine::GameObject::Find("MainCanvas");
    if (!canvas) return nullptr;
    layer = engine::GameObject::Create("FlayItem", canvas->transform());
    engine::RectTransform* rt = engine::RectTransform::Of(layer);
    // Anchors at opposite corners with no extra size make the layer cover the whole canvas.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({0, 0});
  }
  flyImageParent = layer;
  return layer->transform();
}

FlyImage* FlyImageManage::createFlayImage(std::shared_ptr<engine::Sprite> sprite) {
  ObjectPool* pool = ObjectPool::Manage();
  if (!pool) return nullptr;
  FlyImage* icon = pool->getObject<FlyImage>(&FlyImageManage::flyImageLoader, FlyImageName);
  if (!icon) return nullptr;  // logged by the loader
  icon->sprite(std::move(sprite));
  // With false the icon keeps its local values under the new parent; without a layer it stays
  // where it is.
  if (engine::Transform* layer = parent()) icon->transform()->SetParent(layer, false);
  icon->transform()->SetAsLastSibling();
  // Set on each use, because a reused icon could still carry the small scale of a flight that was
  // cut short.
  icon->transform()->setLocalScale(Vector3(FlyImageScale));
  return icon;
}

void FlyImageManage::moveTo(std::shared_ptr<engine::Sprite> sprite, float time, int num,
                            const Vector3& start, const Vector3& end,
                            std::function<void()> callback, bool scaleAct) {
  // Three icons wait 0, 0.1 and 0.2 s; a count of zero or less makes none.
  for (int i = 0; i < num; ++i)
    if (FlyImage* icon = createFlayImage(sprite))
      icon->moveTo(time, static_cast<float>(i) * 0.1f, start, end, callback, scaleAct);
}

void FlyImageManage::dropMove(std::shared_ptr<engine::Sprite> sprite, float time, int num,
                              const Vector3& start, const Vector3& end,
                              std::function<void()> callback) {
  const std::vector<Vector3> stays = Utils::getRandomPointOnCircle(start, 150.0f, num, 15.0f, true);
  for (int i = 0; i < num; ++i) {
    FlyImage* icon = createFlayImage(sprite);
    if (!icon) continue;
    // Fewer scatter points than icons: the rest pop out where they start.
    const Vector3 stay = i < static_cast<int>(stays.size()) ? stays[static_cast<size_t>(i)] : start;
    // The last icon has the longest delay, so its callback comes after the others have landed.
    icon->scaleMoveToAndStay(time, static_cast<float>(i) * 0.1f, start, stay, end,
                             i == num - 1 ? callback : std::function<void()>{});
  }
}
