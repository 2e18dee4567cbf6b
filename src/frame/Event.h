#pragma once
#include "engine/scene/CallbackList.h"

// The game's multicast events (GameEvents, language changes) are the engine's callback lists.
template <typename... Args>
using Event = engine::CallbackList<Args...>;
