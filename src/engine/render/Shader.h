#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class BlendMode { Opaque, AlphaBlend, Additive };

enum class ShaderPropertyType { Float, Color, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  float defaultFloat = 0.0f;
  Color defaultColor{};
};

// A named way of drawing: blend mode, lighting, depth writes, queue, and the properties a
// material of it carries with their defaults. The render backend picks its program by name
// and these flags. Shaders live in one registry for the whole process and never change once
// registered, so materials hold plain pointers to them.
//
// Built in: "Standard" (lit, opaque, queue 2000: _Color, _MainTex, _Add additive flash,
// _Mixture stone blend), "Unlit" (opaque, 2000: _Color, _MainTex), "Transparent" (lit,
// alpha-blended, no depth writes, 3000: the Standard properties), "Unlit/Transparent"
// (3000: _Color, _MainTex), "Particles/Additive" (additive, 3000: _Color, _MainTex).
class Shader {
 public:
  Shader(std::string name, int renderQueue, BlendMode blend, bool lit, bool zWrite,
         std::vector<ShaderProperty> properties);

  // nullptr and one warning per unknown name.
  static const Shader* Find(std::string_view name);
  // Adds a shader; a name already registered keeps its first definition (returned).
  static const Shader* Register(Shader shader);
  static std::vector<const Shader*> all();

  const std::string& name() const { return name_; }
  int renderQueue() const { return renderQueue_; }
  BlendMode blend() const { return blend_; }
  bool lit() const { return lit_; }
  bool zWrite() const { return zWrite_; }
  bool transparent() const { return blend_ != BlendMode::Opaque; }
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* property(std::string_view name) const;

 private:
  std::string name_;
  int renderQueue_;
  BlendMode blend_;
  bool lit_;
  bool zWrite_;
  std::vector<ShaderProperty> properties_;
};

}  // namespace engine
