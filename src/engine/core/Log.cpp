/*
 * Holds the switch, the threshold and the current capture as process-wide state behind one mutex,
 * and sends a line either to the innermost capture or to standard error. The header's templates
 * ask wanted first, so a message is not formatted when nobody would take it, and then call write.
 * The two calls lock separately, so write tests the same state again.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
bool g_enabled = true;
// Release builds never print debug lines, even with the log switched on.
#ifdef NDEBUG
LogLevel g_minLevel = LogLevel::Info;
#else
LogLevel g_minLevel = LogLevel::Debug;
#endif
Log::Capture* g_capture = nullptr;
}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::setEnabled(bool enabled) {
  std::lock_guard lock(g_logMutex);
  g_enabled = enabled;
}

bool Log::enabled() {
  std::lock_guard lock(g_logMutex);
  return g_enabled;
}

void Log::setMinLevel(LogLevel level) {
  std::lock_guard lock(g_logMutex);
  g_minLevel = level;
}

LogLevel Log::minLevel() {
  std::lock_guard lock(g_logMutex);
  return g_minLevel;
}

bool Log::wanted(LogLevel level) {
  std::lock_guard lock(g_logMutex);
  // Comes before both filters, so a capture also sees lines below the minimum level.
  if (g_capture) return true;
  return g_enabled && level >= g_minLevel;
}

void Log::write(LogLevel level, const std::string& message) {
  std::lock_guard lock(g_logMutex);
  if (g_capture) {
    g_capture->lines_.push_back({level, message});
    return;
  }
  if (!g_enabled || level < g_minLevel) return;
  std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message.c_str());
}

Log::Capture::Capture() {
  std::lock_guard lock(g_logMutex);
  previous_ = g_capture;
  g_capture = this;
}

Log::Capture::~Capture() {
  std::lock_guard lock(g_logMutex);
  // Captures must end in reverse order of creation, or this would reinstate the wrong one.
  g_capture = previous_;
}

bool Log::Capture::contains(std::string_view fragment) const {
  return count(fragment) > 0;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
size_t Log::Capture::count(std::string_view fragment) const {
  size_t n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
