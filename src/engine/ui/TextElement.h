#pragma once
#include <memory>
#include <string>

namespace engine {

class Font;

// What game code needs of a text on screen: its string and its font. The UI toolkit's Text
// implements it; localized texts find it on their object.
class TextElement {
 public:
  virtual ~TextElement() = default;
  virtual const std::string& getText() const = 0;
  virtual void setText(const std::string& text) = 0;
  virtual std::shared_ptr<Font> getFont() const = 0;
  virtual void setFont(std::shared_ptr<Font> font) = 0;
};

}  // namespace engine
