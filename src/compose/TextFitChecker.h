#pragma once
#include <functional>
#include <string>

// Opens every window over the first map, in each of the twelve languages, the way the game
// shows it, and holds every visible text against its box: a text that overflows its box (best
// fit at its smallest size still too big) or shows a character no font has is a problem. Needs
// a world of its own, so it does nothing while another one runs (a test's).
class TextFitChecker {
 public:
  using Report = std::function<void(const std::string& file, const std::string& what,
                                    const std::string& message)>;
  explicit TextFitChecker(std::string root) : root_(std::move(root)) {}
  // Returns the number of texts checked; 0 when nothing could be checked.
  int run(const Report& report);

 private:
  std::string root_;
};
