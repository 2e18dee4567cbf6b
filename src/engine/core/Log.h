#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// One logger for the engine and the game. It can be switched off as a whole (release builds)
// and captured (tests). Messages are built by streaming every argument in turn.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void setEnabled(bool enabled);
  static bool enabled();
  static void setMinLevel(LogLevel level);
  static LogLevel minLevel();

  static void write(LogLevel level, const std::string& message);

  template <typename... Args>
  static void Debug(const Args&... args) {
    emit(LogLevel::Debug, args...);
  }
  template <typename... Args>
  static void Info(const Args&... args) {
    emit(LogLevel::Info, args...);
  }
  template <typename... Args>
  static void Warning(const Args&... args) {
    emit(LogLevel::Warning, args...);
  }
  template <typename... Args>
  static void Error(const Args&... args) {
    emit(LogLevel::Error, args...);
  }

  // Routes every line to `sink` while alive, instead of standard error. Captures nest; the
  // innermost one receives. Lines are captured even while logging is switched off, so a test
  // can see what a release build would have said.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    struct Line {
      LogLevel level;
      std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

   private:
    friend class Log;
    std::vector<Line> lines_;
    Capture* previous_ = nullptr;
  };

 private:
  template <typename... Args>
  static void emit(LogLevel level, const Args&... args) {
    if (!wanted(level)) return;
    std::ostringstream out;
    (out << ... << args);
    write(level, out.str());
  }
  static bool wanted(LogLevel level);
};

const char* logLevelName(LogLevel level);

}  // namespace engine
