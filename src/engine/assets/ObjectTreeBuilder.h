#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/FieldBinder.h"

namespace engine {

class Scene;

// Builds scene objects from object-tree JSON (templates and scenes share the format; see
// docs/formats.md). Three phases, so that Awake sees a finished tree:
//   build     creates the objects, their components and plain fields, everything inactive;
//             can be spread over frames (a budget of objects per call);
//   resolve   sets the reference fields, once every object exists;
//   activate  gives each root its own active flag, which runs Awake/OnEnable.
// Faults are logged with the source and the object path; the rest still builds.
class ObjectTreeBuilder : private FieldContext {
 public:
  enum class Mode {
    Template,  // one root; reference paths start below it, as Transform::Find
    Scene,     // several roots; the first path segment names the root
  };
  // `nodes` is one object node (Template) or an array of them (Scene); it must outlive the
  // builder. Roots go into `scene` (the active scene when nullptr). `label` names the source in
  // log lines, e.g. "template 'Role/Role_1001'".
  ObjectTreeBuilder(const nlohmann::json& nodes, Mode mode, std::string label,
                    Scene* scene = nullptr, int depth = 0);
  ~ObjectTreeBuilder() override;
  ObjectTreeBuilder(const ObjectTreeBuilder&) = delete;
  ObjectTreeBuilder& operator=(const ObjectTreeBuilder&) = delete;

  // Creates up to `maxObjects` more objects; true once all exist.
  bool build(size_t maxObjects = static_cast<size_t>(-1));
  void resolve();
  // Gives the roots their own active flag; objects under an inactive parent stay inactive.
  void activate();

  size_t totalObjects() const { return total_; }
  size_t builtObjects() const { return built_; }
  bool built() const { return pending_.empty(); }
  // The live roots built so far, in order.
  std::vector<GameObject*> roots() const;
  size_t errorCount() const { return errors_; }

 private:
  struct Pending {
    const nlohmann::json* node;
    Ref<Transform> parent;  // empty for a root
    bool isRoot;
    std::string path;  // the parent's path, for log lines
    size_t index;      // among its siblings, for log lines about nameless nodes
  };
  struct Root {
    Ref<GameObject> object;
    bool active;
  };
  struct Location {
    std::string objectPath;
    std::string component;
    std::string field;
    Ref<GameObject> owner;
  };

  void createNode(const Pending& p);
  GameObject* instantiateNested(const Pending& p, const std::string& templatePath,
                                bool* templateActive);
  void applyObjectFields(GameObject* go, const nlohmann::json& node);
  void applyTransform(Transform* t, const nlohmann::json& j);
  void addComponents(GameObject* go, const nlohmann::json& list);
  GameObject* createObject(const std::string& name, Transform* parent);
  std::string where() const;

  // FieldContext
  void error(const std::string& message) override;
  void warning(const std::string& message) override;
  void defer(std::function<void(FieldContext&)> fn) override;
  GameObject* findObject(const std::string& path) override;
  Component* findComponent(GameObject* object, const std::string& typeName) override;

  const nlohmann::json& nodes_;
  Mode mode_;
  std::string label_;
  Scene* scene_;
  int depth_;
  std::vector<Pending> pending_;  // a stack: the next node to build is at the back
  std::vector<Root> roots_;
  std::vector<std::pair<Location, std::function<void(FieldContext&)>>> deferred_;
  Location here_;
  size_t total_ = 0;
  size_t built_ = 0;
  size_t errors_ = 0;
};

}  // namespace engine
