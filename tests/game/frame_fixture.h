#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "frame/BaseManage.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"

// A fresh world per test: own engine, no managers yet, default config, a quiet event bus,
// a seeded random generator.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BaseManageRegistry::resetAllForTests();
    GameConfig::resetForTests();
    GameEvents::clearAllForTests();
    engine::Random::InitState(12345);
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    engine_.reset();
    GameEvents::clearAllForTests();
    GameConfig::resetForTests();
    BaseManageRegistry::resetAllForTests();
  }
  engine::Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
};
