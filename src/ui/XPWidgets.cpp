/*
 * Three independent display widgets: a picture chosen by index, a progress bar with segment marks,
 * and a pointer toward a distant target. In the progress bar, Awake has to come before
 * setPiecewiseNum, because it measures the width the marks are placed along and registers the
 * first mark. setPiecewiseNum lays the marks out and ends in updateProgres, which decides which of
 * them are on.
 */
#include "ui/XPWidgets.h"

#include <algorithm>
#include <cmath>

#include "data/LocalizationConfig.h"
#include "engine/assets/FieldBinder.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "frame/TextFormat.h"
#include "ui/XPToggle.h"

// --- XPImageState ---------------------------------------------------------------------------

void XPImageState::bindFields(engine::FieldBinder& b) {
  b.field("_stateIndex", &XPImageState::_stateIndex);
  b.custom("sprites",
           [](engine::Component& comp, const nlohmann::json& j, engine::FieldContext& ctx) {
             auto* self = dynamic_cast<XPImageState*>(&comp);
             if (!self || !j.is_array()) {
               ctx.error("expects a list of sprite paths");
               return false;
             }
             self->sprites.clear();
             for (const auto& path : j) {
               if (!path.is_string()) {
                 ctx.error("expects a list of sprite paths");
                 return false;
               }
               auto sprite = engine::Resources::Load<engine::Sprite>(path.get<std::string>());
               if (!sprite) ctx.warning("no sprite '" + path.get<std::string>() + "'");
               // A path that fails to load still fills its slot, so the sprites after it keep
               // their indexes.
               self->sprites.push_back(
                   sprite ? sprite : engine::Sprite::LoadOrPlaceholder(path.get<std::string>()));
             }
             return true;
           });
}

void XPImageState::Awake() {
  setStateIndex(_stateIndex);
}

void XPImageState::setStateIndex(int index) {
  // The index is stored even when no sprite matches it; the picture then stays as it was.
  _stateIndex = index;
  if (index < 0 || index >= static_cast<int>(sprites.size())) return;
  if (!_showImage) _showImage = gameObject()->GetComponent<engine::Image>();
  if (_showImage) _showImage->setSprite(sprites[static_cast<size_t>(index)]);
}

// --- XPProgres ------------------------------------------------------------------------------

void XPProgres::bindFields(engine::FieldBinder& b) {
  b.field("progresImage", &XPProgres::progresImage);
  b.field("reverse", &XPProgres::reverse);
  b.field("progresCursor", &XPProgres::progresCursor);
  b.field("cursorDif", &XPProgres::cursorDif);
  b.field("remainingText", &XPProgres::remainingText);
  b.field("piecewiseSign", &XPProgres::piecewiseSign);
  b.field("piecewiseSignPath", &XPProgres::piecewiseSignPath);
}

void XPProgres::Awake() {
  if (progresImage)
    progresWidth = engine::RectTransform::Of(progresImage->gameObject())->rect().width;
  // The first mark is entry 0 of the list, so copies are needed only from the second position on.
  if (piecewiseSign) piecewiseSignList.emplace_back(piecewiseSign.get());
  updateProgres(0.0f);
}

namespace {
void setMark(engine::GameObject* mark, bool on) {
  if (auto* toggle = mark->GetComponent<XPToggle>()) toggle->setIsOn(on);
}
}  // namespace

void XPProgres::updateProgres(float progress) {
  // A NaN would pass through clamp and reach the int conversion below, so non-finite input counts
  // as 0, infinity included.
  const float p = std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f);
  current = p;
  if (progresImage) progresImage->setFillAmount(reverse ? 1.0f - p : p);
  // The cast drops the fraction: p = 0.256 leaves 74.4 percent and shows 74.
  if (remainingText) remainingText->setParams({static_cast<int>((1.0f - p) * 100.0f)});
  if (progresCursor) {
    engine::Transform* c = progresCursor->transform();
    engine::Vector3 pos = c->localPosition();
    // std::max keeps the upper bound from falling below the lower one, which clamp requires. With
    // width 200 and cursorDif 10, p = 0.5 gives 110 and p = 1 gives 200, not 210.
    pos.x = std::clamp(p * progresWidth + cursorDif, cursorDif, std::max(cursorDif, progresWidth));
    c->setLocalPosition(pos);
  }
  // Marks left over from a longer layout have no position to compare with, so the loop stops at
  // the shorter list.
  for (size_t i = 0; i < piecewiseSignList.size() && i < piecewiseLocation.size(); ++i)
    if (piecewiseSignList[i]) setMark(piecewiseSignList[i].get(), p >= piecewiseLocation[i]);
}

void XPProgres::setPiecewiseNum(int count) {
  std::vector<float> positions;
  // A count of 4 gives 0.25, 0.5, 0.75 and 1. Zero or less gives an empty list, which hides the
  // existing marks.
  for (int i = 1; i <= count; ++i)
    positions.push_back(std::clamp(static_cast<float>(i) / static_cast<float>(count), 0.0f, 1.0f));
  setPiecewiseNum(positions);
}

void XPProgres::setPiecewiseNum(const std::vector<float>& positions) {
  if (!piecewiseSign) return;
  piecewiseLocation = positions;
  // Covers the longer of the two lists: missing marks are created, surplus ones are hidden and
  // kept for a later, longer layout.
  const size_t n = std::max(positions.size(), piecewiseSignList.size());
  for (size_t i = 0; i < n; ++i) {
    if (i >= piecewiseSignList.size()) {
      // Copies come from the mark's own template, made beside the first mark.
      auto tmpl = piecewiseSignPath.empty()
                      ? nullptr
                      : engine::Resources::Load<engine::GameObjectTemplate>(piecewiseSignPath);
      if (!tmpl) {
        engine::Log::Warning("progress bar '", gameObject()->name(), "' has no mark template '",
                             piecewiseSignPath, "'");
        break;
      }
      piecewiseSignList.emplace_back(
          engine::Instantiate(tmpl, piecewiseSign->transform()->parent()));
    }
    engine::GameObject* mark = piecewiseSignList[i].get();
    if (!mark) continue;
    setMark(mark, false);
    if (i < positions.size()) {
      mark->SetActive(true);
      engine::Vector3 pos = mark->transform()->localPosition();
      pos.x = progresWidth * positions[i];
      mark->transform()->setLocalPosition(pos);
    } else {
      mark->SetActive(false);
    }
  }
  // The loop switched the marks off, so the current progress is applied again to light those
  // already reached.
  updateProgres(current);
}

// --- XPPointer ------------------------------------------------------------------------------

void XPPointer::bindFields(engine::FieldBinder& b) {
  b.field("pointerText", &XPPointer::pointerText);
  b.field("pointerRotate", &XPPointer::pointerRotate);
  b.field("limit", &XPPointer::limit);
  b.field("disMagnify", &XPPointer::disMagnify);
}

void XPPointer::updataPointer(const engine::Vector3& v) {
  const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The negated comparison also hides the pointer when the distance is NaN.
  if (!(d > 5.0f)) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  if (pointerText)
    if (auto* text = pointerText->GetComponent<engine::TextElement>())
      text->setText(formatText(PointerText, {d}));
  const float flat = std::sqrt(v.x * v.x + v.z * v.z);
  // A target straight above or below has no horizontal direction; zero avoids a division by 0 and
  // puts the pointer at local x and y 0.
  engine::Vector2 dir =
      flat > 0.0f ? engine::Vector2(v.x / flat, v.z / flat) : engine::Vector2(0.0f);
  engine::Vector3 pos = transform()->localPosition();
  // The length d includes height, while dir is horizontal. For v = (30, 0, 40), d is 50 and dir is
  // (0.6, 0.8); a disMagnify of 20 gives (600, 800), which the default limits cut to (350, 560).
  pos.x = std::clamp(dir.x * d * disMagnify, -limit.x, limit.x);
  pos.y = std::clamp(dir.y * d * disMagnify, -limit.y, limit.y);
  transform()->setLocalPosition(pos);
  if (pointerRotate) {
    // acos yields only 0 to 180 degrees, so the side has to come from the sign of v.x: dir (0.6,
    // 0.8) gives about 36.9, turned to -36.9. The clamp keeps a rounding error past 1 from
    // producing NaN.
    float angle = std::acos(std::clamp(dir.y, -1.0f, 1.0f)) * 180.0f / 3.14159265358979f;
    if (v.x > 0.0f) angle = -angle;
    pointerRotate->transform()->setLocalEulerAngles({0.0f, 0.0f, angle});
  }
}
