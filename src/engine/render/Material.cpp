/*
 * Keeps property values in one map per type, seeded from the shader's declared defaults. Code that
 * changes a map must also call refreshSurface() when "_Color", "_Add" or "_Mixture" may be
 * affected, because draws read the cached surface and not the maps.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {

Material::Material(const Shader* shader, std::string name)
    : shader_(shader ? shader : Shader::Find("Standard")), name_(std::move(name)) {
  addDefaults(*shader_);
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) return nullptr;
  return std::make_shared<Material>(shader, std::move(name));
}

std::shared_ptr<Material> Material::Clone() const {
  // The copy constructor also carries over a render queue override.
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
  return copy;
}

// try_emplace leaves an existing entry alone, which is how setShader() keeps values already set: a
// "_Color" set to red stays red under the new shader.
void Material::addDefaults(const Shader& shader) {
  for (const ShaderProperty& p : shader.properties()) {
    switch (p.type) {
      case ShaderPropertyType::Float:
        floats_.try_emplace(p.name, p.defaultFloat);
        break;
      case ShaderPropertyType::Color:
        colors_.try_emplace(p.name, p.defaultColor);
        break;
      case ShaderPropertyType::Texture:
        textures_.try_emplace(p.name, std::string());
        break;
    }
  }
  refreshSurface();
}

void Material::refreshSurface() {
  // A shader without these properties gives white and 0 through the getters' fallbacks.
  surface_ = {GetColor(kColor), GetFloat("_Add"), GetFloat("_Mixture")};
}

void Material::setShader(const Shader* shader) {
  if (!shader) {
    Log::Warning("Material \"", name_, "\": refusing a missing shader; keeping \"", shader_->name(),
                 "\"");
    return;
  }
  shader_ = shader;
  SceneEdits::note();  // renderers draw with its program and state
  // Properties that only the old shader declared stay in the maps too, so HasProperty() still
  // reports them.
  addDefaults(*shader);
}

bool Material::HasProperty(std::string_view name) const {
  return floats_.count(name) || colors_.count(name) || textures_.count(name);
}

void Material::SetFloat(std::string_view name, float value) {
  // The maps compare with std::less<>, so a string_view is looked up without building a string;
  // only a new name builds one. Names the shader does not declare are accepted.
  if (auto it = floats_.find(name); it != floats_.end())
    it->second = value;
  else
    floats_.emplace(std::string(name), value);
  if (name == "_Add" || name == "_Mixture") refreshSurface();
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(std::string_view name, const Color& value) {
  if (auto it = colors_.find(name); it != colors_.end())
    it->second = value;
  else
    colors_.emplace(std::string(name), value);
  if (name == kColor) refreshSurface();
}

Color Material::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color{} : it->second;
}

void Material::SetTexture(std::string_view name, std::string path) {
  if (auto it = textures_.find(name); it != textures_.end())
    it->second = std::move(path);
  else
    textures_.emplace(std::string(name), std::move(path));
}

std::string Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? std::string() : it->second;
}

}  // namespace engine
