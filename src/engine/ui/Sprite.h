#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/UITexture.h"

namespace engine {

// A picture: a rectangle of a texture (pixels, from the texture's top-left), nine-slice
// borders (left, bottom, right, top, in pixels), a pivot and pixels per unit (100: one texture
// pixel is one UI unit at the reference resolution).
class Sprite : public Asset {
 public:
  Sprite(std::shared_ptr<UITexture> texture, const Rect& pixels, const Vector4& border = {},
         const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<UITexture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }  // pixels in the texture
  const Vector4& border() const { return border_; }
  const Vector2& pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // uv of the rectangle's top-left and bottom-right corners.
  Vector2 uvMin() const;
  Vector2 uvMax() const;
  bool isPlaceholder() const { return placeholder_; }

  // Sprites are resources: "Item/item_3001" is a `<path>.sprite.json` naming an atlas and a
  // sprite in it ({"atlas": "Atlas/Icons", "sprite": "item_3001"}), or a `<path>.png` drawn
  // whole.
  static void RegisterAssetKind();
  // The sprite at the path; a missing one logs a warning and gives the placeholder.
  static std::shared_ptr<Sprite> LoadOrPlaceholder(const std::string& path);
  // A magenta and black checker that shows where a picture is missing.
  static std::shared_ptr<Sprite> placeholder();

 private:
  std::shared_ptr<UITexture> texture_;
  Rect rect_;
  Vector4 border_{0.0f};
  Vector2 pivot_{0.5f};
  float pixelsPerUnit_ = 100.0f;
  bool placeholder_ = false;
};

// Many sprites in one texture: `<path>.atlas.json` beside its picture:
//   { "texture": "Icons.png", "sprites": [ { "name": "gold", "rect": [x, y, w, h],
//     "border": [l, b, r, t], "pivot": [0.5, 0.5] } ] }
// `texture` is a file name relative to the atlas file; rect is in pixels from the top-left.
class SpriteAtlas : public Asset {
 public:
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  const std::shared_ptr<UITexture>& texture() const { return texture_; }
  std::vector<std::string> spriteNames() const;
  size_t spriteCount() const { return sprites_.size(); }

  static void RegisterAssetKind();
  // Parses an atlas; problems (bad JSON, unreadable picture, rectangles outside it) go to
  // `problems`. Returns null when nothing usable is left. With deferPixels the picture is read
  // for its size only and decoded when its pixels are first asked for (a broken picture body
  // is then a log line and a clear texture, not a problem here).
  static std::shared_ptr<SpriteAtlas> Load(const std::string& filePath,
                                           std::vector<std::string>* problems = nullptr,
                                           bool deferPixels = false);

 private:
  std::shared_ptr<UITexture> texture_;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
};

// Reads a PNG (or any stb-supported picture) into an RGBA texture; null on failure. With
// deferPixels only its header now, the pixels when first asked for (see SpriteAtlas::Load).
std::shared_ptr<UITexture> LoadTextureFile(const std::string& filePath, std::string* error,
                                           bool deferPixels = false);

}  // namespace engine
