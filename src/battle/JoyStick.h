#pragma once
#include "engine/assets/FieldBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ProcessState.h"
#include "frame/Event.h"

// The battle's stick as an input component: pointer press, drag and release in screen pixels.
// While the knob is off centre it publishes the knob's direction every frame through OnMove; a
// release publishes the zero vector. The UI toolkit gives it its rectangle and images later;
// until then the whole screen (up to screenWidth) is its rectangle.
class JoyStick : public engine::Component {
 public:
  static inline Event<engine::Vector3> OnMove;
  static bool isActive() { return _isActive; }
  static void isActive(bool value);
  static JoyStick* instance() { return _instance.get(); }

  const char* typeName() const override { return "JoyStick"; }
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Screen positions in pixels (x to the right, y up).
  void OnPointerDown(const engine::Vector2& position);
  void OnDrag(const engine::Vector2& position);
  void OnPointerUp();

  void setShowState(bool state) { shown_ = state; }
  bool shown() const { return shown_; }
  void invokeEvent(const engine::Vector3& vec);

  // The knob's offset from the press point, in pixels.
  const engine::Vector3& rocker() const { return rocker_; }
  const engine::Vector3& trochalDisk() const { return trochalDisk_; }

  float TempSqrDiameter = 10000.0f;
  float Diameter = 100.0f;
  float MinDiameter = 5.0f;
  // A fraction of the screen width when configured; pixels once the stick knows the screen.
  float screenWidth = 1.0f;
  engine::Vector3 lastMousePosition{0.0f};

  // The screen size the stick works in (the platform's window, or the headless runner's).
  void setScreenSize(float widthPixels, float heightPixels);

  static void bindFields(engine::FieldBinder& b);
  static void resetForTests();
  // Every file that uses this class registers the reset with engine::ProcessState.
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

 private:
  static inline bool _isActive = false;
  static inline engine::Ref<JoyStick> _instance;
  engine::Vector3 rocker_{0.0f};
  engine::Vector3 trochalDisk_{0.0f};
  bool shown_ = false;
  float configuredWidth_ = 1.0f;
};
