/*
 * Gives each window test a fresh engine with a canvas, a node for the windows and a window loader,
 * so nothing carries over from the test before. SetUp clears the process-wide state first and then
 * builds the scene; TearDown clears it again and puts the former resource root back. Tests fetch
 * windows with window<T>(), press their children with tap() and let time pass with frames().
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compose/GameMain.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "ui/UIWindow.h"
#include "ui/WindowComponents.h"
#include "ui/WindowManage.h"

// The start scene's canvas on a 720 × 1280 screen, with GameMain's window loader reading
// window templates from `root`.
class WindowTest : public ::testing::Test {
 protected:
  // The root is only stored here and takes effect in SetUp, so a derived fixture can name its own
  // template folder.
  explicit WindowTest(std::string root = KR_ASSETS_DIR) : root_(std::move(root)) {}
  void SetUp() override {
    engine::ProcessState::reset();
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
    UserData::resetForTests();
    ADManager::resetForTests();
    // Kept because the resource root outlives the engine and has to be restored for later tests.
    previousRoot_ = engine::Resources::root();
    engine::Resources::setRoot(root_);
    engine_ = std::make_unique<engine::Engine>();
    engine::Screen::setSize(720, 1280);
    registerWindowComponents();
    engine::GameObject* canvas = engine::GameObject::Create("MainCanvas");
    GameMain::MainCanvas = canvas->AddComponent<engine::Canvas>();
    windows_ = engine::GameObject::Create("Windows", canvas->transform());
    engine::RectTransform* rt = engine::RectTransform::Of(windows_);
    // Anchors at opposite corners with no extra size stretch the node over the whole canvas.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({0, 0});
    WindowManage::Manage()->setWindowLoader(&GameMain::windowLoader);
  }
  void TearDown() override {
    ADManager::resetForTests();
    UserData::resetForTests();
    engine_.reset();
    engine::ProcessState::reset();
    engine::PlayerPrefs::Close();
    engine::Resources::setRoot(previousRoot_);
  }

  template <typename T>
  T* window() {
    return WindowManage::Manage()->getWindow<T>();
  }
  // The centre of a window's child on screen, after a layout pass.
  static engine::Vector2 centreOf(engine::Transform* t) {
    engine::UISystem::get().buildFrame();
    return engine::RectTransform::Of(t->gameObject())->screenMap().apply({0, 0});
  }
  // A press and release at the child's centre through the event system, `held` seconds apart.
  void tap(UIWindow* w, const std::string& path, float held = 0.05f) {
    // The assertion leaves only tap() when the child is missing, and the calling test goes on with
    // the failure recorded. The point is taken once, before the press, so the release lands on the
    // same spot even if the button shrinks meanwhile. With `held` at 0, no frame runs between
    // press and release.
    engine::Transform* t = w->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    const engine::Vector2 p = centreOf(t);
    engine::UISystem::get().pointerDown(p);
    if (held > 0) engine_->runFrames(1, held);
    engine::UISystem::get().pointerUp(p);
  }
  // The default step is 0.025 s, so eight frames make 0.2 s.
  void frames(int n, double dt = 1.0 / 40.0) { engine_->runFrames(n, dt); }
  engine::Engine& engine() { return *engine_; }
  engine::GameObject* windowsParent() { return windows_; }

 private:
  std::string root_;
  std::string previousRoot_;
  std::unique_ptr<engine::Engine> engine_;
  engine::GameObject* windows_ = nullptr;
};
