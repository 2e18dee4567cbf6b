/*
 * Numbers objects from 1 and marks their shared life token dead on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId++), life_(std::make_shared<LifeToken>()) {}

Object::~Object() {
  life_->alive = false;
}

}  // namespace engine
