#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/SceneEdits.h"
#include "engine/render/Shader.h"

namespace engine {

// A shader with property values. Materials are shared objects: renderers hold them through
// std::shared_ptr, so one change reaches every renderer using the material, unless a renderer
// has taken its own copy (Renderer::materials()).
class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTex = "_MainTex";

  // nullptr means "Standard". Properties start at the shader's defaults.
  explicit Material(const Shader* shader = nullptr, std::string name = "Material");
  // nullptr (and the Shader::Find warning) when the shader is unknown.
  static std::shared_ptr<Material> Create(std::string_view shaderName,
                                          std::string name = "Material");
  // A copy with the same shader and values, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  const Shader* shader() const { return shader_; }
  // Keeps the values already set and adds the new shader's missing defaults. nullptr is
  // refused with a warning.
  void setShader(const Shader* shader);

  // The shader's queue unless overridden; -1 restores the shader's.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  void setRenderQueue(int queue) {
    renderQueue_ = queue < 0 ? -1 : queue;
    SceneEdits::note();  // renderers sort and blend by it
  }

  bool HasProperty(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;  // 0 when absent
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(std::string_view name) const;  // white when absent
  Color color() const { return GetColor(kColor); }
  // "_Color", "_Add" and "_Mixture" as the renderer reads them for every draw, kept current by
  // the setters so a frame looks up no property by name.
  struct Surface {
    Color color{};
    float add = 0.0f;
    float mixture = 0.0f;
  };
  const Surface& surface() const { return surface_; }
  void setColor(const Color& value) { SetColor(kColor, value); }
  // Textures are resource paths the backend resolves.
  void SetTexture(std::string_view name, std::string path);
  std::string GetTexture(std::string_view name) const;

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, std::string, std::less<>>& textures() const { return textures_; }

 private:
  void addDefaults(const Shader& shader);
  void refreshSurface();

  const Shader* shader_;
  std::string name_;
  int renderQueue_ = -1;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, std::string, std::less<>> textures_;
  Surface surface_;
};

}  // namespace engine
