/*
 * Keeps one text element in step with a table key: Awake() subscribes to language changes, Start()
 * draws the first text, and a change of key, parameters or language ends in refresh(). The
 * parameters stay stored, so a language change formats the new text with the same values.
 */
#include "data/LocalizationConfig.h"

#include "data/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
  // Called without args, this drops the parameters of the previous key.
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
  // Also true for a known key with an empty cell, which gives no warning; the font step is skipped
  // as well.
  if (value.empty()) {
    // A key the table lacks keeps the text as it was, and says so.
    if (!loc->table().empty() && !loc->table().count(Key))
      engine::Log::Warning("'", gameObject()->name(), "' asks for the text '", Key,
                           "', which the language table does not have");
    return;
  }
  engine::TextElement* target = textElement();
  if (Text && target) {
    std::string lines;
    lines.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      // The table writes a line break as a slash and an n: "A/nB" becomes A, a line break, B. This
      // runs before formatting, so the loop does not touch parameter values.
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
