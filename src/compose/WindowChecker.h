#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>

// Checks the window templates against what the windows ask of them: every child path a
// window class finds in init exists in its template, and every keyed text's key is in the
// language table.
class WindowChecker {
 public:
  using Report = std::function<void(const std::string& file, const std::string& what,
                                    const std::string& message)>;
  WindowChecker(std::string root, const std::set<std::string>* languageKeys)
      : root_(std::move(root)), keys_(languageKeys) {}
  // Returns the number of checks made.
  int run(const Report& report);

 private:
  std::string root_;
  const std::set<std::string>* keys_;
};
