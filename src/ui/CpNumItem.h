#pragma once
#include <functional>

#include "engine/core/Component.h"

struct DMap;
class XPButton;
namespace engine {
class GameObject;
class TextElement;
}  // namespace engine

// One marker of the hub's level strip: the level number and three marks (harder grade 1,
// harder grade 2, reward level).
class CpNumItem : public engine::Component {
 public:
  const char* typeName() const override { return "CpNumItem"; }
  static constexpr const char* TextPath = "Text";

  // A tap calls `callBack` (the hub opens the level list).
  void init(int index, std::function<void()> callBack);
  // Hidden without a map.
  void showInfo(const DMap* map);

  int index = 0;

 private:
  engine::TextElement* numText = nullptr;
  engine::GameObject* marks[3] = {nullptr, nullptr, nullptr};
  XPButton* btn = nullptr;
  std::function<void()> callBack;
};
