/*
 * Test-loads the UI content below an assets root and collects what goes wrong in one report.
 * CheckUIContent lists templates, atlases and sprite files, sorts them and checks them one by one;
 * a faulty file adds problems and the run goes on. Templates are really built as objects and the
 * warnings they log become the findings, so an engine and the registered components must exist
 * first. The resource root is switched for the run and put back at the end.
 */
#include "engine/ui/UIContentCheck.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/BuiltinComponents.h"
#include "engine/assets/ObjectTreeBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// With root "assets", "assets/UIWindow/A.prefab.json" becomes "UIWindow/A.prefab.json"; on an
// error the path is returned as given.
std::string relativeName(const fs::path& p, const fs::path& root) {
  std::error_code ec;
  auto r = fs::relative(p, root, ec);
  return ec ? p.string() : r.generic_string();
}

void checkTemplate(const fs::path& file, const fs::path& root, UIContentReport& report) {
  const std::string rel = relativeName(file, root);
  ++report.templates;
  ++report.checks;
  std::string text;
  if (!Resources::ReadFile(file.string(), text)) {
    report.problems.push_back({rel, "cannot be read"});
    return;
  }
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    report.problems.push_back({rel, "is not a JSON object"});
    return;
  }
  // Must exist before the builder, because the builder's faults are read from the log rather than
  // from a return value.
  Log::Capture capture;
  std::vector<GameObject*> roots;
  {
    ObjectTreeBuilder builder(json, ObjectTreeBuilder::Mode::Template, "template '" + rel + "'");
    builder.build();
    builder.resolve();
    roots = builder.roots();
  }
  // The builder is gone by now but the capture is still active, so warnings logged while
  // destroying count too.
  for (GameObject* r : roots) GameObject::DestroyImmediate(r);
  for (const auto& line : capture.lines())
    if (line.level >= LogLevel::Warning) report.problems.push_back({rel, line.text});
}

void checkSpriteFile(const fs::path& file, const fs::path& root, UIContentReport& report) {
  const std::string rel = relativeName(file, root);
  ++report.sprites;
  ++report.checks;
  std::string text;
  Resources::ReadFile(file.string(), text);
  auto j = nlohmann::json::parse(text, nullptr, false);
  // A missing key yields null, which fails the is_string test just as a wrong type does.
  if (j.is_discarded() || !j.is_object() || !j.value("atlas", nlohmann::json()).is_string() ||
      !j.value("sprite", nlohmann::json()).is_string()) {
    report.problems.push_back({rel, "expects {\"atlas\": path, \"sprite\": name}"});
    return;
  }
  const std::string atlasPath = j["atlas"].get<std::string>();
  const fs::path atlasFile = root / (atlasPath + ".atlas.json");
  // The atlas's own problems are dropped here; the atlas pass reports them once instead of once
  // per sprite file.
  std::vector<std::string> ignored;
  auto atlas = SpriteAtlas::Load(atlasFile.string(), &ignored);
  if (!atlas) {
    report.problems.push_back({rel, "names the atlas '" + atlasPath + "', which does not load"});
    return;
  }
  if (!atlas->GetSprite(j["sprite"].get<std::string>()))
    report.problems.push_back(
        {rel, "atlas '" + atlasPath + "' has no sprite '" + j["sprite"].get<std::string>() + "'"});
}

}  // namespace

UIContentReport CheckUIContent(const std::string& assetsRoot) {
  UIContentReport report;
  const fs::path root(assetsRoot);
  std::optional<Engine> ownEngine;
  // Created only when no engine is current, and kept until this function returns.
  if (!Engine::hasCurrent()) ownEngine.emplace();
  RegisterBuiltinComponents();
  const std::string previousRoot = Resources::root();
  Resources::setRoot(assetsRoot);

  std::vector<fs::path> templates, atlases, sprites;
  std::error_code ec;
  if (fs::is_directory(root / "UIWindow", ec))
    for (const auto& e : fs::directory_iterator(root / "UIWindow", ec))
      if (e.path().string().ends_with(".prefab.json")) templates.push_back(e.path());
  if (fs::exists(root / "FlyImage.prefab.json", ec))
    templates.push_back(root / "FlyImage.prefab.json");
  // An error ends the walk, and the files found so far are still checked.
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(".atlas.json")) atlases.push_back(it->path());
    if (name.ends_with(".sprite.json")) sprites.push_back(it->path());
  }
  // Directory order is unspecified; sorting keeps the order of the report steady between runs.
  std::sort(templates.begin(), templates.end());
  std::sort(atlases.begin(), atlases.end());
  std::sort(sprites.begin(), sprites.end());

  for (const auto& t : templates) checkTemplate(t, root, report);
  for (const auto& a : atlases) {
    ++report.atlases;
    ++report.checks;
    std::vector<std::string> problems;
    auto atlas = SpriteAtlas::Load(a.string(), &problems);
    for (auto& p : problems) report.problems.push_back({relativeName(a, root), p});
    if (atlas && atlas->spriteCount() == 0)
      report.problems.push_back({relativeName(a, root), "holds no sprites"});
  }
  for (const auto& s : sprites) checkSpriteFile(s, root, report);

  Resources::setRoot(previousRoot);
  return report;
}

}  // namespace engine
