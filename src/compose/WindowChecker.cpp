#include "compose/WindowChecker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "frame/Res.h"
#include "ui/UIWindow.h"

namespace {

const nlohmann::json* childOf(const nlohmann::json& node, const std::string& name) {
  auto it = node.find("children");
  if (it == node.end() || !it->is_array()) return nullptr;
  for (const auto& c : *it)
    if (c.is_object() && c.value("name", std::string()) == name) return &c;
  return nullptr;
}

bool hasPath(const nlohmann::json& root, const std::string& path) {
  const nlohmann::json* at = &root;
  size_t from = 0;
  while (at && from <= path.size()) {
    const size_t slash = path.find('/', from);
    const std::string part =
        path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    at = childOf(*at, part);
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return at != nullptr;
}

void forEachKey(const nlohmann::json& node, const std::string& path,
                const std::function<void(const std::string&, const std::string&)>& fn) {
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
    for (const auto& c : *comps)
      if (c.is_object() && c.value("type", std::string()) == "LocalizationConfig")
        fn(path, c.value("Key", std::string()));
  if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
    for (const auto& k : *kids)
      if (k.is_object()) {
        const std::string name = k.value("name", std::string());
        forEachKey(k, path.empty() ? name : path + "/" + name, fn);
      }
}

// Components of the toolkit and the widgets: any other component on an object (a list entry, a
// skill button, the stick) owns the buttons under it and binds them itself.
bool isToolkit(const std::string& type) {
  static const std::set<std::string> kinds = {"RectTransform",
                                              "Canvas",
                                              "CanvasGroup",
                                              "Mask",
                                              "RectMask2D",
                                              "SafeArea",
                                              "Image",
                                              "RawImage",
                                              "Text",
                                              "Shadow",
                                              "Outline",
                                              "LayoutElement",
                                              "Toggle",
                                              "ToggleGroup",
                                              "HorizontalLayoutGroup",
                                              "ScrollRect",
                                              "XPButton",
                                              "XPToggle",
                                              "XPToggleGroup",
                                              "VerticalLayoutGroup",
                                              "XPImageState",
                                              "XPProgres",
                                              "XPPointer",
                                              "UIAnimation",
                                              "GridLayoutGroup",
                                              "LocalizationConfig",
                                              "ContentSizeFitter"};
  return kinds.count(type) > 0;
}

bool hasComponent(const nlohmann::json& node, const std::string& type) {
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
    for (const auto& c : *comps)
      if (c.is_object() && c.value("type", std::string()) == type) return true;
  return false;
}

bool ownsItsButtons(const nlohmann::json& node) {
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
    for (const auto& c : *comps)
      if (c.is_object() && !isToolkit(c.value("type", std::string()))) return true;
  return false;
}

// A path the window asks for and nothing below it: a list whose entries it binds one by one.
bool isList(const std::set<std::string>& asked, const std::string& path) {
  if (!asked.count(path)) return false;
  return std::none_of(asked.begin(), asked.end(),
                      [&](const std::string& p) { return p.rfind(path + "/", 0) == 0; });
}

// Every button of the template below `node` that no click reaches: the window binds the
// buttons at the paths it asks for and the entries of the lists it asks for (the children of a
// path it asks for with nothing asked below it). What lies under a "Content" is a list's
// entries, bound one by one as the list is filled.
void forEachLooseButton(const nlohmann::json& node, const std::string& path,
                        const std::set<std::string>& asked,
                        const std::function<void(const std::string&)>& fn) {
  auto kids = node.find("children");
  if (kids == node.end() || !kids->is_array()) return;
  if (node.value("name", std::string()) == "Content") return;
  for (const auto& k : *kids) {
    if (!k.is_object()) continue;
    const std::string name = k.value("name", std::string());
    const std::string at = path.empty() ? name : path + "/" + name;
    if (ownsItsButtons(k)) continue;
    const bool bound = asked.count(at) || isList(asked, path);
    // Toggles are also on/off marks (a progress bar's segments); only buttons must be bound.
    if (hasComponent(k, "XPButton") && !bound) fn(at);
    forEachLooseButton(k, at, asked, fn);
  }
}

}  // namespace

int WindowChecker::run(const Report& report) {
  int checks = 0;
  // A data folder without windows (a table fixture) has nothing to hold against them.
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(root_) / "UIWindow", ec)) return 0;
  for (const auto& [cls, paths] : UIWindow::childPaths()) {
    const std::string rel = Res::path(Res::UIWindowPath, cls) + ".prefab.json";
    const std::string file = root_ + "/" + rel;
    std::ifstream in(file, std::ios::binary);
    ++checks;
    if (!in) {
      report(rel, "-", "no template for window " + cls);
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (!root.is_object()) {
      report(rel, "-", "not a JSON object");
      continue;
    }
    for (const std::string& path : paths) {
      ++checks;
      if (!hasPath(root, path)) report(rel, path, "child path the window asks for is missing");
    }
    const std::set<std::string> asked(paths.begin(), paths.end());
    forEachLooseButton(root, "", asked, [&](const std::string& at) {
      ++checks;
      report(rel, at, "button the window never binds: a tap on it does nothing");
    });
    if (!keys_) continue;
    forEachKey(root, "", [&](const std::string& at, const std::string& key) {
      ++checks;
      if (!keys_->count(key))
        report(rel, at, "text key '" + key + "' is not in the language table");
    });
  }
  return checks;
}
