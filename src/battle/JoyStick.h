#pragma once
#include "engine/assets/FieldBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/EventHandlers.h"
#include "frame/Event.h"

// The battle's stick as an input component: pointer press, drag and release in screen pixels.
// While the knob is off centre it publishes the knob's direction every frame through OnMove; a
// release publishes the zero vector. On the battle HUD it sits behind every button over the
// whole screen, so a press that no button takes lands here; it then draws its disc where the
// finger went down and its knob where it is dragged. Without a rectangle (the headless runner)
// the whole screen up to screenWidth is its own.
class JoyStick : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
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

  // The same, from the UI toolkit's event system.
  void OnPointerDown(engine::PointerEventData& e) override;
  // The knob follows from the first pixel, not after the toolkit's drag threshold.
  void OnInitializePotentialDrag(engine::PointerEventData& e) override {
    e.useDragThreshold = false;
  }
  void OnDrag(engine::PointerEventData& e) override { OnDrag(e.position); }
  void OnPointerUp(engine::PointerEventData&) override { OnPointerUp(); }

  void setShowState(bool state);
  bool shown() const { return shown_; }
  void invokeEvent(const engine::Vector3& vec);

  // The knob's offset from the press point, in pixels.
  const engine::Vector3& knobOffset() const { return rocker_; }
  const engine::Vector3& pressPoint() const { return trochalDisk_; }

  float TempSqrDiameter = 10000.0f;
  float Diameter = 100.0f;
  float MinDiameter = 5.0f;
  // A fraction of the screen width when configured; pixels once the stick knows the screen.
  float screenWidth = 1.0f;
  engine::Vector3 lastMousePosition{0.0f};
  // The drawn knob and disc (children of the stick's rectangle); optional.
  engine::Ref<engine::GameObject> rocker;
  engine::Ref<engine::GameObject> trochalDisk;

  // The screen size the stick works in (the platform's window, or the headless runner's).
  void setScreenSize(float widthPixels, float heightPixels);

  static void bindFields(engine::FieldBinder& b);
  static void resetForTests();
  // Every file that uses this class registers the reset with engine::ProcessState.
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

 private:
  static inline bool _isActive = false;
  static inline engine::Ref<JoyStick> _instance;
  void placeKnob();
  engine::Vector3 rocker_{0.0f};
  engine::Vector3 trochalDisk_{0.0f};
  bool shown_ = false;
  float configuredWidth_ = 1.0f;
};
