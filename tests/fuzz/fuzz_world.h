#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// One engine for the whole fuzzing run, its log switched off (the inputs are meant to be bad,
// and every bad one logs).
inline engine::Engine& fuzzWorld() {
  static engine::Engine* world = [] {
    engine::Log::setEnabled(false);
    return new engine::Engine();
  }();
  return *world;
}

inline std::string fuzzText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
