/*
 * Connects JSON scene and template data to the engine's own components: it gives the registry a
 * name and a set of field setters for each component, and builds materials from JSON. Setters take
 * a component, a JSON value and a context; they cast the component to its real type, read the
 * value, apply it, and report failure through the context while returning false. Renderer
 * materials and standalone material files both end in MaterialFromJson, so the two accept the same
 * object form. The component names are registered once per process, while the layer name resolver
 * is checked on each call to RegisterBuiltinComponents.
 */
#include "engine/assets/BuiltinComponents.h"
#include "engine/json/JsonText.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/UIComponents.h"

namespace engine {
namespace {

// A field that goes through the component's setter: read the JSON as T, then call `apply`.
template <typename C, typename T, typename Apply>
FieldBinder::Setter through(Apply apply) {
  // apply is captured by copy because the returned setter is stored and runs long after this
  // function has returned. The value is read in full before apply is called, so JSON of the wrong
  // kind leaves the component as it was.
  return [apply](Component& comp, const nlohmann::json& j, FieldContext& ctx) {
    C* self = dynamic_cast<C*>(&comp);
    if (!self) {
      ctx.error("field belongs to another component type");
      return false;
    }
    T value{};
    std::string err;
    if (!fields::readValue(j, value, err)) {
      ctx.error(err);
      return false;
    }
    apply(*self, value);
    return true;
  };
}

// Fields that the three collider shapes share. C is the concrete shape rather than the base class,
// so the cast inside each setter checks for exactly the component being registered, or something
// derived from it.
template <typename C>
void bindCollider(FieldBinder& b) {
  b.custom("center", through<C, Vector3>([](C& c, const Vector3& v) { c.setCenter(v); }));
  b.custom("isTrigger", through<C, bool>([](C& c, bool v) { c.setIsTrigger(v); }));
}

// Turns one entry of a materials array into a material. A string is a resource path and yields the
// material held by that asset, so renderers naming the same loaded asset can share it; anything
// else goes to MaterialFromJson, which makes a new material for this slot alone. Returns null
// after reporting the error with the slot index, which counts from 0.
std::shared_ptr<Material> materialFrom(const nlohmann::json& j, FieldContext& ctx, size_t slot) {
  if (j.is_string()) {
    const std::string path = j.get<std::string>();
    auto asset = Resources::Load<MaterialAsset>(path);
    if (!asset) {
      ctx.error("material " + std::to_string(slot) + ": no material resource '" + path + "'");
      return nullptr;
    }
    return asset->material();
  }
  std::string err;
  auto m = MaterialFromJson(j, "Material", err);
  if (!m) ctx.error("material " + std::to_string(slot) + ": " + err);
  return m;
}

// Accepts either the name of a primitive kind or an object describing a mesh. The renderer is
// touched only after the mesh has been built, so an unknown kind or a bad object leaves its
// current mesh in place.
bool setMesh(Component& comp, const nlohmann::json& j, FieldContext& ctx) {
  auto* r = dynamic_cast<MeshRenderer*>(&comp);
  if (!r) return false;
  if (j.is_string()) {
    MeshKind kind{};
    if (!parseMeshKind(j.get<std::string>(), kind)) {
      ctx.error("unknown mesh kind '" + j.get<std::string>() + "'");
      return false;
    }
    r->setMesh(Mesh::Primitive(kind));
    return true;
  }
  if (!j.is_object()) {
    ctx.error(std::string("expects a mesh kind name or a mesh object, got ") + j.type_name());
    return false;
  }
  std::string err;
  auto mesh = Mesh::fromJson(j, &err);
  if (!mesh) {
    ctx.error("bad mesh: " + err);
    return false;
  }
  r->setMesh(std::move(mesh));
  return true;
}

// Replaces the renderer's whole material list. The cast is to Renderer, not MeshRenderer, so the
// same setter can serve other renderer types. An empty array is accepted and sets an empty list.
bool setMaterials(Component& comp, const nlohmann::json& j, FieldContext& ctx) {
  auto* r = dynamic_cast<Renderer*>(&comp);
  if (!r) return false;
  if (!j.is_array()) {
    ctx.error(std::string("expects an array of materials, got ") + j.type_name());
    return false;
  }
  std::vector<std::shared_ptr<Material>> list;
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    auto m = materialFrom(j[i], ctx, i);
    if (!m) {
      // Keep the slot so later materials stay on their parts.
      ok = false;
      // With three entries of which the second is bad, the list becomes first, default material,
      // third. Dropping the bad one would move the third material to index 1.
      m = std::make_shared<Material>();
    }
    list.push_back(std::move(m));
  }
  // The list is applied even when an entry failed; the false result only tells the caller that
  // something was reported.
  r->setSharedMaterials(std::move(list));
  return ok;
}

// Asks the LayerMask table first and falls back to the built-in names only when that gives a
// negative index. The test is >= 0 because 0 is a valid layer.
int resolveLayer(const std::string& name) {
  const int layer = LayerMask::NameToLayer(name);
  return layer >= 0 ? layer : LayerNames::builtIn(name);
}

// A controller inline, or the resource path of a controller file (parsed once per run and
// shared by every animator that names it).
bool setController(Component& comp, const nlohmann::json& j, FieldContext& ctx) {
  auto* animator = dynamic_cast<Animator*>(&comp);
  if (!animator) {
    ctx.error("field belongs to another component type");
    return false;
  }
  std::string error;
  std::shared_ptr<AnimatorController> controller;
  if (j.is_string()) {
    // Lives for the rest of the process, so a controller stays in memory after the last animator
    // using it is gone, and a changed file is not read again. Sharing one instance relies on
    // controllers not being modified once built.
    static std::map<std::string, std::shared_ptr<AnimatorController>> byPath;
    const std::string path = j.get<std::string>();
    auto it = byPath.find(path);
    if (it == byPath.end()) {
      auto text = Resources::Load<TextAsset>(path);
      if (!text) {
        ctx.error("controller '" + path + "' not found");
        return false;
      }
      // The result is stored even when parsing fails and it is null, so a broken file is parsed
      // only once. A path that was not found returns earlier and is not stored, so it is looked up
      // again next time.
      it = byPath.emplace(path, AnimatorController::fromJsonText(text->text(), &error)).first;
    }
    controller = it->second;
  } else {
    controller = AnimatorController::fromJson(j, &error);
  }
  // error is empty when the null came from the map, because the parse that filled it in ran in an
  // earlier call; the general message covers that case.
  if (!controller) {
    ctx.error(error.empty() ? "controller could not be read" : error);
    return false;
  }
  animator->setController(std::move(controller));
  return true;
}

// Registers the UI components, then the enum names, then the components whose fields use those
// enums. A new component needs an add call here, with the same name given to add and to Register.
void registerAll() {
  RegisterUIComponents();
  // Skips a name the registry already knows, so a component registered earlier under that name
  // keeps its own binding.
  auto add = [](const std::string& name, auto registerFn) {
    if (!ComponentRegistry::find(name)) registerFn();
  };

  RegisterEnumNames<NavMeshSource::Kind>(
      {{"Floor", NavMeshSource::Kind::Floor}, {"Obstacle", NavMeshSource::Kind::Obstacle}});
  RegisterEnumNames<LightType>({{"Directional", LightType::Directional},
                                {"Point", LightType::Point},
                                {"Spot", LightType::Spot}});
  RegisterEnumNames<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                                       {"SolidColor", CameraClearFlags::SolidColor},
                                       {"Depth", CameraClearFlags::Depth},
                                       {"Nothing", CameraClearFlags::Nothing}});

  add("BoxCollider", [] {
    ComponentRegistry::Register<BoxCollider>("BoxCollider", [](FieldBinder& b) {
      bindCollider<BoxCollider>(b);
      b.custom("size", through<BoxCollider, Vector3>(
                           [](BoxCollider& c, const Vector3& v) { c.setSize(v); }));
    });
  });
  add("SphereCollider", [] {
    ComponentRegistry::Register<SphereCollider>("SphereCollider", [](FieldBinder& b) {
      bindCollider<SphereCollider>(b);
      b.custom("radius",
               through<SphereCollider, float>([](SphereCollider& c, float v) { c.setRadius(v); }));
    });
  });
  add("CapsuleCollider", [] {
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider", [](FieldBinder& b) {
      bindCollider<CapsuleCollider>(b);
      b.custom("radius", through<CapsuleCollider, float>(
                             [](CapsuleCollider& c, float v) { c.setRadius(v); }));
      b.custom("height", through<CapsuleCollider, float>(
                             [](CapsuleCollider& c, float v) { c.setHeight(v); }));
      b.custom("direction",
               through<CapsuleCollider, int>([](CapsuleCollider& c, int v) { c.setDirection(v); }));
    });
  });
  add("Rigidbody", [] {
    ComponentRegistry::Register<Rigidbody>("Rigidbody", [](FieldBinder& b) {
      b.custom("mass", through<Rigidbody, float>([](Rigidbody& r, float v) { r.setMass(v); }));
      b.custom("isKinematic",
               through<Rigidbody, bool>([](Rigidbody& r, bool v) { r.setIsKinematic(v); }));
      b.custom("useGravity",
               through<Rigidbody, bool>([](Rigidbody& r, bool v) { r.setUseGravity(v); }));
      b.custom("drag", through<Rigidbody, float>([](Rigidbody& r, float v) { r.setDrag(v); }));
      b.custom("angularDrag",
               through<Rigidbody, float>([](Rigidbody& r, float v) { r.setAngularDrag(v); }));
      b.custom("constraints",
               through<Rigidbody, unsigned>([](Rigidbody& r, unsigned v) { r.setConstraints(v); }));
    });
  });
  add("NavMeshSource", [] {
    ComponentRegistry::Register<NavMeshSource>("NavMeshSource", [](FieldBinder& b) {
      // Bound as pointers to members, so the values are written directly with no setter in
      // between. Fields whose change must be handled by the component go through custom instead.
      b.field("kind", &NavMeshSource::kind);
      b.field("center", &NavMeshSource::center);
      b.field("size", &NavMeshSource::size);
    });
  });
  add("NavMeshAgent", [] {
    ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent", [](FieldBinder& b) {
      using A = NavMeshAgent;
      b.custom("speed", through<A, float>([](A& a, float v) { a.setSpeed(v); }));
      b.custom("acceleration", through<A, float>([](A& a, float v) { a.setAcceleration(v); }));
      b.custom("angularSpeed", through<A, float>([](A& a, float v) { a.setAngularSpeed(v); }));
      b.custom("radius", through<A, float>([](A& a, float v) { a.setRadius(v); }));
      b.custom("height", through<A, float>([](A& a, float v) { a.setHeight(v); }));
      b.custom("stoppingDistance",
               through<A, float>([](A& a, float v) { a.setStoppingDistance(v); }));
      b.custom("baseOffset", through<A, float>([](A& a, float v) { a.setBaseOffset(v); }));
      b.custom("updateRotation", through<A, bool>([](A& a, bool v) { a.setUpdateRotation(v); }));
    });
  });
  add("MeshRenderer", [] {
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer", [](FieldBinder& b) {
      b.custom("mesh", setMesh);
      b.custom("materials", setMaterials);
    });
  });
  add("Camera", [] {
    ComponentRegistry::Register<Camera>("Camera", [](FieldBinder& b) {
      b.field("fieldOfView", &Camera::fieldOfView);
      b.field("orthographic", &Camera::orthographic);
      b.field("orthographicSize", &Camera::orthographicSize);
      b.field("nearClipPlane", &Camera::nearClipPlane);
      b.field("farClipPlane", &Camera::farClipPlane);
      b.field("depth", &Camera::depth);
      b.field("cullingMask", &Camera::cullingMask);
      b.field("clearFlags", &Camera::clearFlags);
      b.field("backgroundColor", &Camera::backgroundColor);
    });
  });
  add("Light", [] {
    ComponentRegistry::Register<Light>("Light", [](FieldBinder& b) {
      // The JSON key is lightType, although the member is called type.
      b.field("lightType", &Light::type);
      b.field("color", &Light::color);
      b.field("intensity", &Light::intensity);
      b.field("range", &Light::range);
      b.field("spotAngle", &Light::spotAngle);
      b.field("shadows", &Light::shadows);
      b.field("cullingMask", &Light::cullingMask);
    });
  });
  add("Animator", [] {
    ComponentRegistry::Register<Animator>("Animator", [](FieldBinder& b) {
      b.custom("controller", setController);
      b.custom("speed", through<Animator, float>([](Animator& a, float v) { a.setSpeed(v); }));
    });
  });
  add("Animation", [] {
    ComponentRegistry::Register<Animation>("Animation", [](FieldBinder& b) {
      b.custom("clips", [](Component& comp, const nlohmann::json& j, FieldContext& ctx) {
        auto* player = dynamic_cast<Animation*>(&comp);
        std::string error;
        // loadJson takes an object, so the bare array is wrapped first: [a, b] becomes {"clips":
        // [a, b]}. The null check comes first, which keeps a component of another type from being
        // dereferenced.
        if (player && player->loadJson(nlohmann::json{{"clips", j}}, &error)) return true;
        ctx.error(player ? error : "field belongs to another component type");
        return false;
      });
      b.custom("clip", through<Animation, std::string>(
                           [](Animation& a, std::string v) { a.setDefaultClip(v); }));
      b.field("playAutomatically", &Animation::playAutomatically);
      b.field("speed", &Animation::speed);
    });
  });
}

}  // namespace

void RegisterBuiltinComponents() {
  // The initialiser of a local static runs once, even if several threads arrive together, and the
  // comma expression exists only to give it a value. The resolver check below stays outside it so
  // that it runs on every call.
  static const bool registered = (registerAll(), true);
  (void)registered;
  // Tests may swap the layer table and put the plain one back; the game's layers come back
  // with the next build.
  if (!LayerNames::hasResolver()) LayerNames::setResolver(resolveLayer);
}

// Builds a material from an object, or returns null with the reason in error. The name argument is
// used when the JSON has no string "name". A missing key keeps the material's own default, and a
// half-filled material is never returned, since each failure drops it.
std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& j, const std::string& name,
                                           std::string& error) {
  if (!j.is_object()) {
    error = std::string("a material is a resource path or an object, got ") + j.type_name();
    return nullptr;
  }
  std::string shaderName = "Standard";
  if (auto it = j.find("shader"); it != j.end()) {
    if (!it->is_string()) {
      error = "\"shader\" must be a string";
      return nullptr;
    }
    shaderName = it->get<std::string>();
  }
  std::string materialName = name;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) materialName = *it;
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) {
    error = "unknown shader '" + shaderName + "'";
    return nullptr;
  }
  auto m = std::make_shared<Material>(shader, materialName);
  if (auto it = j.find("color"); it != j.end()) {
    Color c;
    if (!fields::readColor(*it, c, error)) {
      // readColor leaves its reason in error, and the key is put in front of it here, so the final
      // text says both where and why.
      error = "\"color\": " + error;
      return nullptr;
    }
    m->setColor(c);
  }
  // Runs after "color", so a named entry that sets the same property wins. A "colors" value that
  // is not an object is ignored, as with "floats" and "textures" below.
  if (auto it = j.find("colors"); it != j.end() && it->is_object()) {
    for (auto& [key, value] : it->items()) {
      Color c;
      if (!fields::readColor(value, c, error)) {
        error = "colour '" + key + "': " + error;
        return nullptr;
      }
      m->SetColor(key, c);
    }
  }
  if (auto it = j.find("floats"); it != j.end() && it->is_object()) {
    for (auto& [key, value] : it->items()) {
      // Checked first because get<float> throws on a string or an object, whereas this function
      // reports failure through its return value.
      if (!value.is_number()) {
        error = "float '" + key + "' is not a number";
        return nullptr;
      }
      m->SetFloat(key, value.get<float>());
    }
  }
  if (auto it = j.find("textures"); it != j.end() && it->is_object()) {
    // The texture is handed over as a string, not loaded here. Entries that are not strings are
    // skipped without failing the material, unlike bad colours and floats.
    for (auto& [key, value] : it->items())
      if (value.is_string()) m->SetTexture(key, value.get<std::string>());
  }
  // Only a JSON integer counts: 3000 is applied, while 3000.0 is parsed as a floating-point number
  // and leaves the queue unchanged.
  if (auto it = j.find("renderQueue"); it != j.end() && it->is_number_integer())
    m->setRenderQueue(it->get<int>());
  return m;
}

// Teaches Resources to load .mat.json files: read the text, parse it, build the material and wrap
// it in an asset. Each failing step returns null, and the parse and build steps also log the
// resource path. Setters that load a material by path depend on this registration having run.
void MaterialAsset::RegisterAssetKind() {
  Resources::RegisterKind<MaterialAsset>(
      "MaterialAsset", {".mat.json"},
      [](const AssetSource& source) -> std::shared_ptr<MaterialAsset> {
        std::string text;
        if (!Resources::ReadFile(source.filePath, text)) return nullptr;
        std::string error;
        nlohmann::json j = parseJsonDocument(text, &error);
        // A parse failure is signalled by a discarded value rather than an exception, so this test
        // has to come before j is used.
        if (j.is_discarded()) {
          Log::Error("material '", source.resourcePath, "': not valid JSON (", error, ")");
          return nullptr;
        }
        std::string err;
        // The last segment of the resource path serves as the material's name unless the file
        // gives its own.
        auto m = MaterialFromJson(j, source.name, err);
        if (!m) {
          Log::Error("material '", source.resourcePath, "': ", err);
          return nullptr;
        }
        return std::make_shared<MaterialAsset>(std::move(m));
      });
}

}  // namespace engine
