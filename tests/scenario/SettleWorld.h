#pragma once
// A scenario battle with the game's windows: the scenario world plus the main canvas, the
// window loader and a scripted advertising service, so the settlement and the guide are used
// through taps at their buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScenarioWorld.h"
#include "compose/BattleWorld.h"
#include "compose/GameMain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"
#include "ui/UIWindow.h"
#include "ui/WindowManage.h"

class SettleConsent : public IAdConsent {
 public:
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return true; }
  bool agreedToAdvertisingNotice() const override { return true; }
};

class SettleWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    scenario_.open(::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::Screen::setSize(720, 1280);
    BattleWorld::openScreen();
    auto m = std::make_unique<ScriptedAdMediation>();
    ads = m.get();
    ADManager::Manage()->useServices(std::move(m), std::make_unique<SettleConsent>());
  }
  void TearDown() override {
    ADManager::resetForTests();
    scenario_.close();
  }

  template <typename T>
  T* window() {
    return WindowManage::Manage()->getWindow<T>();
  }
  // A press and release at the child's centre through the event system.
  void tap(UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    engine::UISystem::get().buildFrame();
    const engine::Vector2 p = engine::RectTransform::Of(t->gameObject())->screenMap().apply({0, 0});
    engine::UISystem::get().pointerDown(p);
    frames(2);
    engine::UISystem::get().pointerUp(p);
  }
  static bool shown(UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  void frames(int n) { scenario_.engine().runFrames(n); }
  engine::Engine& engine() { return scenario_.engine(); }

  ScenarioWorld scenario_;
  ScriptedAdMediation* ads = nullptr;
};
