#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "frame/BaseManage.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"

// A fresh world per test: own engine, the process-wide state at its start (no managers yet,
// default config, a quiet event bus, no profile), a seeded random generator.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::reset();
    engine::Random::InitState(12345);
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    engine_.reset();
    engine::ProcessState::reset();
  }
  engine::Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
};
