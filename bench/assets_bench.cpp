// Cost of building objects from templates and scene files, the work a map load and the object
// pool's misses do.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/ObjectTreeBuilder.h"
#include "engine/core/Engine.h"

namespace {

using namespace engine;

struct BenchPart : Component {
  int hp = 0;
  float speed = 0;
  Vector3 offset{0.0f};
  std::vector<int> levels;
  Ref<Transform> muzzle;
  Ref<GameObject> body;
  static void bindFields(FieldBinder& b) {
    b.field("hp", &BenchPart::hp)
        .field("speed", &BenchPart::speed)
        .field("offset", &BenchPart::offset)
        .field("levels", &BenchPart::levels)
        .field("muzzle", &BenchPart::muzzle)
        .field("body", &BenchPart::body);
  }
};

// A unit-sized template: a root with a component of six fields and a small body of parts.
std::string unitTemplate() {
  std::string parts;
  for (int i = 0; i < 8; ++i) {
    if (i) parts += ",";
    parts += R"({"name":"Part)" + std::to_string(i) +
             R"(","transform":{"position":[0,1,0]},"components":[{"type":"BenchPart","hp":3}]})";
  }
  return R"({"name":"Unit","tag":"Enemy","components":[{"type":"BenchPart","hp":100,"speed":2.5,)"
         R"("offset":[0,1,0],"levels":[1,2,3],"muzzle":{"ref":"Body/Part3"},"body":{"ref":"Body"}}],)"
         R"("children":[{"name":"Body","children":[)" +
         parts + "]}]}";
}

void BM_InstantiateUnitTemplate(benchmark::State& state) {
  ComponentRegistry::Register<BenchPart>("BenchPart");
  auto tmpl = GameObjectTemplate::Parse(unitTemplate(), "bench");
  Engine engine;
  int n = 0;
  for (auto _ : state) {
    GameObject* go = Instantiate(*tmpl);
    benchmark::DoNotOptimize(go);
    // The pool's way: objects go at the end of a frame.
    GameObject::Destroy(go);
    engine.tick(0.0);
    ++n;
  }
  state.SetItemsProcessed(n * 10);  // objects per instance
}
BENCHMARK(BM_InstantiateUnitTemplate);

void BM_BuildSceneOfObjects(benchmark::State& state) {
  ComponentRegistry::Register<BenchPart>("BenchPart");
  nlohmann::json roots = nlohmann::json::array();
  for (int64_t i = 0; i < state.range(0); ++i)
    roots.push_back(nlohmann::json::parse(R"({"name":"Build","tag":"Build","transform":)"
                                          R"({"position":[1,0,2],"scale":[2,3,2]},)"
                                          R"("components":[{"type":"BenchPart","hp":1}]})"));
  for (auto _ : state) {
    auto engine = std::make_unique<Engine>();
    ObjectTreeBuilder builder(roots, ObjectTreeBuilder::Mode::Scene, "bench");
    builder.build();
    builder.resolve();
    builder.activate();
    benchmark::DoNotOptimize(builder.builtObjects());
    state.PauseTiming();  // tearing the world down is not the build's cost
    engine.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildSceneOfObjects)->Arg(100)->Arg(1000);

}  // namespace
