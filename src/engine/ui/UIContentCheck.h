#pragma once
#include <string>
#include <vector>

namespace engine {

struct UIContentProblem {
  std::string file;  // resource path or file relative to the root
  std::string message;
};

struct UIContentReport {
  int templates = 0, atlases = 0, sprites = 0, checks = 0;
  std::vector<UIContentProblem> problems;
};

// Checks the UI content under an assets root: every window template ("UIWindow/*.prefab.json"
// and "FlyImage") builds without faults (unknown component types, fields, references, missing
// sprites), every sprite atlas ("**/*.atlas.json") reads with its picture and its rectangles
// inside it, and every sprite file ("**/*.sprite.json") names an atlas and a sprite that exist.
UIContentReport CheckUIContent(const std::string& assetsRoot);

}  // namespace engine
