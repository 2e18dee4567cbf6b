#pragma once
#include <functional>

#include "engine/core/Math.h"

// Answers whether a candidate refresh point suits the caller (a spawner's distance rule).
using SelectPoint = std::function<bool(const engine::Vector3& point)>;
