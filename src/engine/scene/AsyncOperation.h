#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scene;
class SceneManager;

// A scene load spread over frames. progress runs 0 → 0.9 while the file is read and its
// objects are built (inactive), stays at 0.9 while allowSceneActivation is false, and is 1 once
// the scene is activated (isDone). A load that cannot start (no such scene, bad file) is done
// at once with failed() set and progress 0. A load cancelled before it activates
// (SceneManager::CancelLoad) is done and failed() with cancelled() set; its scene never comes.
class AsyncOperation {
 public:
  explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  bool allowSceneActivation = true;
  // Called once when the load ends, activated or failed.
  std::function<void(AsyncOperation&)> completed;

  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool cancelled() const { return cancelled_; }
  const std::string& sceneName() const { return sceneName_; }
  // The loaded scene once done (nullptr if the load failed).
  Scene* scene() const { return done_ ? scene_ : nullptr; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
  Scene* scene_ = nullptr;
};

}  // namespace engine
