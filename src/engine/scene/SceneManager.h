#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/CallbackList.h"

namespace engine {

class ObjectTreeBuilder;
class SceneAsset;

enum class LoadSceneMode {
  Single,    // the new scene replaces every loaded scene; persistent objects survive
  Additive,  // the new scene is added; the active scene stays
};

// Loads scenes from "Scenes/<name>.scene.json" (see docs/formats.md). One per Engine, reached
// through the static calls. Asynchronous loads run one at a time in request order: one frame
// reads and parses the file, the following frames build objectsPerFrame objects each, then the
// load waits for allowSceneActivation and activates on a later frame: the old scenes are
// unloaded, the new one becomes active and its objects wake (Awake, OnEnable), and sceneLoaded
// is raised. A scene still loading is not found by GetSceneByName.
class SceneManager : public EngineSystem {
 public:
  SceneManager();
  ~SceneManager() override;

  // Loads and activates at once; nullptr (and the current scenes kept) if the scene cannot be
  // read. The old scene's objects are destroyed inside this call, so a component of the old
  // scene that calls it must not touch itself afterwards; persistent objects and routines
  // (or LoadSceneAsync) are the safe callers.
  static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);

  // Drops a load that has not activated yet, wherever it is in the queue: its half-built scene
  // goes without waking and the loaded scenes stay as they are. Returns false when the load is
  // already done or activating (too late to cancel).
  static bool CancelLoad(const std::shared_ptr<AsyncOperation>& op);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  // A loaded (activated) scene by name; nullptr if none.
  static Scene* GetSceneByName(const std::string& name);

  // Raised after a scene's objects woke, with the scene and how it was loaded.
  static CallbackList<Scene*, LoadSceneMode>& sceneLoaded();

  static void setObjectsPerFrame(size_t count);
  static size_t objectsPerFrame();

  static SceneManager& instance();

  int order() const override { return 100; }
  void update(float scaledDelta, float unscaledDelta) override;
  void onSceneUnloading(Scene* scene) override;

 private:
  enum class Stage { Requested, Building, Ready, Activate };
  struct Load {
    std::shared_ptr<AsyncOperation> op;
    LoadSceneMode mode = LoadSceneMode::Single;
    Stage stage = Stage::Requested;
    std::shared_ptr<SceneAsset> asset;
    std::unique_ptr<ObjectTreeBuilder> builder;
    Scene* scene = nullptr;
  };

  bool start(Load& load);  // reads the file and creates the empty scene
  void activate(Load& load);
  void fail(Load& load, const std::string& why);
  void drop(Load& load);  // ends a load without its scene
  bool isPending(const Scene* scene) const;

  std::deque<std::unique_ptr<Load>> queue_;
  std::vector<const Scene*> pendingScenes_;
  CallbackList<Scene*, LoadSceneMode> sceneLoaded_;
  size_t objectsPerFrame_ = 200;
};

}  // namespace engine
