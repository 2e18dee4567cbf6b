#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>

// Checks the window templates against what the windows ask of them: every child path a
// window class finds in init exists in its template, every keyed text's key is in the language
// table, and every button is one the window binds (at a path it asks for, an entry of a list it
// asks for, or anything under a "Content", whose entries a list binds as it fills them).
// Sprites and components are the UI content check's.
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
