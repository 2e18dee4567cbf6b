/*
 * Holds the process-wide list of shaders and looks them up by name. The first use of Find,
 * Register or all builds the registry with the built-in shaders already in it. Callers get plain
 * pointers into that list, which stay valid because shaders are only ever appended to it.
 */
#include "engine/render/Shader.h"

#include <deque>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {

ShaderProperty floatProp(const char* name, float value) {
  return {name, ShaderPropertyType::Float, value, {}};
}
ShaderProperty colorProp(const char* name) {
  return {name, ShaderPropertyType::Color, 0, {}};
}
ShaderProperty textureProp(const char* name) {
  return {name, ShaderPropertyType::Texture, 0, {}};
}

// The constructor adds the built-ins before any other shader can register, so registering under
// one of their names returns the built-in.
struct Registry {
  std::deque<Shader> shaders;  // deque: addresses stay put as shaders are added
  std::set<std::string, std::less<>> warned;

  Registry() {
    const std::vector<ShaderProperty> unitProps{colorProp("_Color"), textureProp("_MainTex"),
                                                floatProp("_Add", 0.0f),
                                                floatProp("_Mixture", 0.0f)};
    const std::vector<ShaderProperty> plainProps{colorProp("_Color"), textureProp("_MainTex")};
    // The two flags after the blend mode are lit and zWrite. Here the opaque shaders write depth
    // and the blended ones do not.
    shaders.emplace_back("Standard", 2000, BlendMode::Opaque, true, true, unitProps);
    shaders.emplace_back("Unlit", 2000, BlendMode::Opaque, false, true, plainProps);
    shaders.emplace_back("Transparent", 3000, BlendMode::AlphaBlend, true, false, unitProps);
    shaders.emplace_back("Unlit/Transparent", 3000, BlendMode::AlphaBlend, false, false,
                         plainProps);
    shaders.emplace_back("Particles/Additive", 3000, BlendMode::Additive, false, false, plainProps);
  }
};

Registry& registry() {
  // Built on first call, so code running during static initialisation in other files can already
  // register shaders.
  static Registry r;
  return r;
}

}  // namespace

Shader::Shader(std::string name, int renderQueue, BlendMode blend, bool lit, bool zWrite,
               std::vector<ShaderProperty> properties)
    : name_(std::move(name)),
      renderQueue_(renderQueue),
      blend_(blend),
      lit_(lit),
      zWrite_(zWrite),
      properties_(std::move(properties)) {}

const Shader* Shader::Find(std::string_view name) {
  Registry& r = registry();
  for (const Shader& s : r.shaders)
    if (s.name() == name) return &s;
  // insert reports true only for a name not seen before, which limits the warning to one per name
  // even when the lookup runs every frame.
  if (r.warned.insert(std::string(name)).second)
    Log::Warning("Shader \"", std::string(name), "\" not found");
  return nullptr;
}

const Shader* Shader::Register(Shader shader) {
  Registry& r = registry();
  // On a name clash the argument is discarded, so callers must use the returned pointer and not
  // assume their own definition took effect.
  for (const Shader& s : r.shaders)
    if (s.name() == shader.name()) return &s;
  r.shaders.push_back(std::move(shader));
  return &r.shaders.back();
}

// Built-ins come first, then the others in order of registration.
std::vector<const Shader*> Shader::all() {
  std::vector<const Shader*> out;
  for (const Shader& s : registry().shaders) out.push_back(&s);
  return out;
}

// The match is exact and case-sensitive; nullptr means the shader does not carry the property.
const ShaderProperty* Shader::property(std::string_view name) const {
  for (const ShaderProperty& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace engine
