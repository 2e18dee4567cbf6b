#include "data/LocalizationConfig.h"

#include "data/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextElement.h"

void LocalizationConfig::Awake() {
  subscription = Localization::OnChangeLanguage().subscribe(this, [this] { refresh(); });
}

void LocalizationConfig::Start() {
  refresh();
}

engine::TextElement* LocalizationConfig::textElement() {
  if (!text) text = gameObject()->GetComponent<engine::TextElement>();
  return text;
}

void LocalizationConfig::setKey(const std::string& key, std::vector<FormatArg> args) {
  Key = key;
  setParams(std::move(args));
}

void LocalizationConfig::setParams(std::vector<FormatArg> args) {
  if (args.empty())
    params.reset();
  else
    params = std::move(args);
  refresh();
}

void LocalizationConfig::refresh() {
  if (Key.empty() || !(Text || Font || Image)) return;
  Localization* loc = Localization::Manage();
  if (!loc) return;
  std::string value = loc->getValue(Key);
  if (value.empty()) return;
  engine::TextElement* target = textElement();
  if (Text && target) {
    std::string lines;
    lines.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '/' && i + 1 < value.size() && value[i + 1] == 'n') {
        lines += '\n';
        ++i;
      } else {
        lines += value[i];
      }
    }
    target->setText(params ? formatText(lines, *params) : lines);
  }
  if (Font && target) target->setFont(loc->getCurrentFont());
}
