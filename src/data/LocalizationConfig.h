#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "frame/TextFormat.h"

namespace engine {
class TextElement;
}

// Shows the text of a language-table key on its object's text, formatted with parameters,
// and follows language changes.
class LocalizationConfig : public engine::Component {
 public:
  std::string Key;
  bool Text = false;
  bool Font = false;
  bool Image = false;  // counts as a refresh request; no image is changed

  void Awake() override;
  void Start() override;

  void setKey(const std::string& key, std::vector<FormatArg> args = {});
  void setParams(std::vector<FormatArg> args);
  void refresh();

  const std::optional<std::vector<FormatArg>>& textParams() const { return params; }

 private:
  engine::TextElement* textElement();

  std::optional<std::vector<FormatArg>> params;
  engine::TextElement* text = nullptr;
  engine::Subscription subscription;
};
