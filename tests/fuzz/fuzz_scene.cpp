// Scene and template loading: the text is parsed, its objects built, fields set and references
// resolved, the objects woken, and a navigation mesh built from the result, as a map load does.
// The first byte chooses scene (even) or template (odd).
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/ObjectTreeBuilder.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshGather.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& world = fuzzWorld();
  if (size == 0) return 0;
  const std::string text = fuzzText(data + 1, size - 1);
  std::vector<engine::GameObject*> roots;
  if (data[0] & 1) {
    auto tmpl = engine::GameObjectTemplate::Parse(text, "template 'fuzz'");
    if (!tmpl) return 0;
    if (engine::GameObject* go = engine::Instantiate(*tmpl)) roots.push_back(go);
  } else {
    auto scene = engine::SceneAsset::Parse(text, "scene 'fuzz'");
    if (!scene) return 0;
    engine::ObjectTreeBuilder builder(scene->roots(), engine::ObjectTreeBuilder::Mode::Scene,
                                      "scene 'fuzz'");
    builder.build();
    builder.resolve();
    builder.activate();
    roots = builder.roots();
  }
  engine::NavMeshBuildInput input;
  engine::AppendNavMeshSources(roots, input);
  engine::NavMesh mesh;
  mesh.Build(input);
  for (engine::GameObject* go : roots) engine::GameObject::Destroy(go);
  world.runFrames(1);
  return 0;
}
