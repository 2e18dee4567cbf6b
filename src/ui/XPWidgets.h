#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class FieldBinder;
class Image;
class Sprite;
}  // namespace engine
class LocalizationConfig;

// Shows one of its pictures by index.
class XPImageState : public engine::Component {
 public:
  const char* typeName() const override { return "XPImageState"; }
  static void bindFields(engine::FieldBinder& b);

  std::vector<std::shared_ptr<engine::Sprite>> sprites;

  void Awake() override;
  int stateIndex() const { return _stateIndex; }
  void setStateIndex(int index);

 private:
  int _stateIndex = 0;
  engine::Image* _showImage = nullptr;
};

// A progress bar with an optional cursor, remaining-percentage text and segment marks.
class XPProgres : public engine::Component {
 public:
  const char* typeName() const override { return "XPProgres"; }
  static void bindFields(engine::FieldBinder& b);

  engine::Ref<engine::Image> progresImage;
  bool reverse = false;
  engine::Ref<engine::GameObject> progresCursor;
  float cursorDif = 0.0f;
  engine::Ref<LocalizationConfig> remainingText;  // a keyed text taking one number
  engine::Ref<engine::GameObject> piecewiseSign;  // the first mark, an on/off toggle
  std::string piecewiseSignPath;                  // the mark's template, for more marks

  void Awake() override;
  void updateProgres(float progress);
  void setPiecewiseNum(int count);
  void setPiecewiseNum(const std::vector<float>& positions);

  float progres() const { return current; }
  float width() const { return progresWidth; }
  const std::vector<engine::Ref<engine::GameObject>>& marks() const { return piecewiseSignList; }

 private:
  float progresWidth = 0.0f;
  float current = 0.0f;
  std::vector<float> piecewiseLocation;
  std::vector<engine::Ref<engine::GameObject>> piecewiseSignList;
};

// An arrow at the screen's edge pointing at an off-screen target.
class XPPointer : public engine::Component {
 public:
  const char* typeName() const override { return "XPPointer"; }
  static void bindFields(engine::FieldBinder& b);
  static constexpr const char* PointerText = "{0:f0}M";

  engine::Ref<engine::GameObject> pointerText;
  engine::Ref<engine::GameObject> pointerRotate;
  engine::Vector2 limit{350.0f, 560.0f};
  float disMagnify = 20.0f;

  // v: the target's offset from the squad in world units.
  void updataPointer(const engine::Vector3& v);
};
