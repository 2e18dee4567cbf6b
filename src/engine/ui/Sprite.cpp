/*
 * Turns picture and JSON files into textures and sprites. LoadTextureFile decodes a picture at
 * once or gives the texture a callback that does so later, and SpriteAtlas::Load cuts one such
 * texture into named sprites that share it. The two RegisterAssetKind methods connect this to
 * Resources: a .png becomes a sprite of its own, while a .sprite.json loads its atlas through
 * Resources and hands out the sprite stored there. A bad atlas entry is reported and skipped, but
 * an unreadable picture fails the whole atlas.
 */
#include "engine/ui/Sprite.h"

#include <stb/stb_image.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

// A null texture becomes the white one, so the uv methods can use texture_ unchecked. A
// pixelsPerUnit of zero or less becomes 100.
Sprite::Sprite(std::shared_ptr<UITexture> texture, const Rect& pixels, const Vector4& border,
               const Vector2& pivot, float pixelsPerUnit)
    : texture_(texture ? std::move(texture) : UITexture::white()),
      rect_(pixels),
      border_(border),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}

// Pixels divided by texture size: in a texture 256 wide, a rectangle at x 64 with width 32 runs
// from u 0.25 to 0.375.
Vector2 Sprite::uvMin() const {
  return {rect_.x / float(texture_->width()), rect_.y / float(texture_->height())};
}

Vector2 Sprite::uvMax() const {
  return {(rect_.x + rect_.width) / float(texture_->width()),
          (rect_.y + rect_.height) / float(texture_->height())};
}

std::shared_ptr<Sprite> Sprite::placeholder() {
  // Built on the first call and shared by later ones, so callers must not alter it.
  static const std::shared_ptr<Sprite> sprite = [] {
    auto tex = std::make_shared<UITexture>("placeholder", 8, 8);
    auto& px = tex->mutablePixels();
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Squares of four pixels: (5, 0) gives 1 + 0, which is odd, so it is black.
        const bool on = ((x / 4) + (y / 4)) % 2 == 0;
        // Rows follow one another with four bytes per pixel, so pixel (5, 1) starts at byte 52.
        uint8_t* p = &px[size_t(y * 8 + x) * 4];
        p[0] = on ? 255 : 0;
        p[1] = 0;
        p[2] = on ? 255 : 0;
        p[3] = 255;
      }
    tex->markDirty(0, 8);
    auto s = std::make_shared<Sprite>(tex, Rect{0, 0, 8, 8});
    s->placeholder_ = true;
    return s;
  }();
  return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadOrPlaceholder(const std::string& path) {
  if (auto s = Resources::Load<Sprite>(path)) return s;
  Log::Warning("sprite: no picture '", path, "'; drawing the placeholder");
  return placeholder();
}

// `error` may be null and is written only on failure.
std::shared_ptr<UITexture> LoadTextureFile(const std::string& filePath, std::string* error,
                                           bool deferPixels) {
  int w = 0, h = 0, n = 0;
  const std::string name = std::filesystem::path(filePath).filename().string();
  if (deferPixels) {
    // Reads just the size and format, so damage further into the file goes unnoticed until the
    // pixels are decoded.
    if (!stbi_info(filePath.c_str(), &w, &h, &n)) {
      if (error) *error = std::string("cannot read picture: ") + stbi_failure_reason();
      return nullptr;
    }
    // The callback holds its own copies of path and size because it runs after this function has
    // returned. The file must still be there at that time.
    auto tex =
        std::make_shared<UITexture>(name, w, h, [filePath, w, h](std::vector<uint8_t>& pixels) {
          int dw = 0, dh = 0, dn = 0;
          // The final 4 asks for RGBA whatever the file holds, which the copy of w * h * 4 bytes
          // depends on.
          unsigned char* data = stbi_load(filePath.c_str(), &dw, &dh, &dn, 4);
          // The texture got its size from the earlier header read. If the file has been replaced
          // by one of another size, copying would read or write beyond a buffer, so the pixels are
          // left as they were.
          if (!data || dw != w || dh != h) {
            Log::Error("picture ", filePath, ": cannot read picture: ",
                       data ? "its size changed" : stbi_failure_reason());
            stbi_image_free(data);
            return;
          }
          std::copy(data, data + size_t(w) * size_t(h) * 4, pixels.begin());
          stbi_image_free(data);
        });
    tex->markDirty(0, h);
    return tex;
  }
  unsigned char* data = stbi_load(filePath.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = std::string("cannot read picture: ") + stbi_failure_reason();
    return nullptr;
  }
  auto tex = std::make_shared<UITexture>(name, w, h);
  // Widening to size_t before multiplying keeps the byte count of a large picture from overflowing
  // int.
  std::copy(data, data + size_t(w) * size_t(h) * 4, tex->mutablePixels().begin());
  stbi_image_free(data);
  tex->markDirty(0, h);
  return tex;
}

// Gives null for an unknown name, not the placeholder.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::spriteNames() const {
  std::vector<std::string> names;
  for (const auto& [name, s] : sprites_) names.push_back(name);
  // The map has no fixed order; sorting makes the list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& filePath,
                                               std::vector<std::string>* problems,
                                               bool deferPixels) {
  auto problem = [&](const std::string& text) {
    if (problems) problems->push_back(text);
  };
  std::string text;
  if (!Resources::ReadFile(filePath, text)) {
    problem("cannot read " + filePath);
    return nullptr;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // test catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // The object test must come before value(), which throws on other JSON types. A missing key
  // yields null and so fails the type test too.
  if (j.is_discarded() || !j.is_object() || !j.value("texture", nlohmann::json()).is_string() ||
      !j.value("sprites", nlohmann::json()).is_array()) {
    problem(filePath + ": expects {\"texture\": file, \"sprites\": [...]}");
    return nullptr;
  }
  const auto picture =
      std::filesystem::path(filePath).parent_path() / j["texture"].get<std::string>();
  std::string err;
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->texture_ = LoadTextureFile(picture.string(), &err, deferPixels);
  if (!atlas->texture_) {
    problem(filePath + ": " + err + " (" + picture.string() + ")");
    return nullptr;
  }
  const float tw = float(atlas->texture_->width()), th = float(atlas->texture_->height());
  for (const auto& s : j["sprites"]) {
    const std::string name = s.is_object() ? s.value("name", "") : "";
    const auto r = s.is_object() ? s.value("rect", nlohmann::json()) : nlohmann::json();
    if (name.empty() || !r.is_array() || r.size() != 4) {
      problem(filePath + ": a sprite without a name or a rect [x, y, w, h]: " + s.dump());
      continue;
    }
    Rect rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    // An edge may touch the picture's border: in a picture 256 wide, x 224 with width 32 passes
    // and width 33 is refused.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > tw || rect.y + rect.height > th) {
      problem(filePath + ": sprite '" + name + "' lies outside the picture");
      continue;
    }
    // Border and pivot are optional. One that is missing, not an array or of the wrong length
    // silently keeps the default, no border or the centre.
    Vector4 border{0.0f};
    if (auto b = s.value("border", nlohmann::json()); b.is_array() && b.size() == 4)
      border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    Vector2 pivot{0.5f};
    if (auto p = s.value("pivot", nlohmann::json()); p.is_array() && p.size() == 2)
      pivot = {p[0].get<float>(), p[1].get<float>()};
    // A repeated name is reported, yet the later entry replaces the earlier one.
    if (atlas->sprites_.count(name)) problem(filePath + ": sprite '" + name + "' twice");
    // Sprites share ownership of the texture, so one that is still held keeps it alive after the
    // atlas is gone.
    atlas->sprites_[name] = std::make_shared<Sprite>(atlas->texture_, rect, border, pivot);
  }
  // Skipped entries do not fail the load, so the atlas may come back with few sprites or none.
  return atlas;
}

void SpriteAtlas::RegisterAssetKind() {
  Resources::RegisterKind<SpriteAtlas>("sprite atlas", {".atlas.json"},
                                       [](const AssetSource& src) -> std::shared_ptr<SpriteAtlas> {
                                         std::vector<std::string> problems;
                                         // Defers decoding, so loading an atlas costs little until
                                         // its pixels are needed. Problems are logged even when
                                         // the atlas is still returned.
                                         auto atlas = Load(src.filePath, &problems, true);
                                         for (const auto& p : problems) Log::Error("atlas: ", p);
                                         return atlas;
                                       });
}

void Sprite::RegisterAssetKind() {
  Resources::RegisterKind<Sprite>(
      "sprite", {".sprite.json", ".png"}, [](const AssetSource& src) -> std::shared_ptr<Sprite> {
        // The comparison is case-sensitive; any other path is read as JSON.
        if (src.filePath.ends_with(".png")) {
          std::string err;
          auto tex = LoadTextureFile(src.filePath, &err, true);
          if (!tex) {
            Log::Error("sprite: ", src.resourcePath, ": ", err);
            return nullptr;
          }
          return std::make_shared<Sprite>(tex,
                                          Rect{0, 0, float(tex->width()), float(tex->height())});
        }
        std::string text;
        if (!Resources::ReadFile(src.filePath, text)) return nullptr;
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.value("atlas", nlohmann::json()).is_string() ||
            !j.value("sprite", nlohmann::json()).is_string()) {
          Log::Error("sprite: ", src.filePath, " expects {\"atlas\": path, \"sprite\": name}");
          return nullptr;
        }
        // Going through Resources rather than SpriteAtlas::Load leaves finding the atlas file to
        // the resource path.
        auto atlas = Resources::Load<SpriteAtlas>(j["atlas"].get<std::string>());
        if (!atlas) {
          Log::Error("sprite: ", src.resourcePath, ": no atlas '", j["atlas"].get<std::string>(),
                     "'");
          return nullptr;
        }
        // This is the atlas's own sprite object, so its rectangle, border and pivot come from the
        // atlas file. A name the atlas lacks is logged and gives null.
        auto sprite = atlas->GetSprite(j["sprite"].get<std::string>());
        if (!sprite)
          Log::Error("sprite: ", src.resourcePath, ": atlas '", j["atlas"].get<std::string>(),
                     "' has no sprite '", j["sprite"].get<std::string>(), "'");
        return sprite;
      });
}

}  // namespace engine
