/*
 * Builds a tree of game objects from JSON in three phases that must run in order: build() creates
 * objects and sets plain fields, resolve() runs the deferred reference setters, and activate()
 * switches the roots on. Nodes wait on a stack, so building can be spread over several calls. The
 * builder is also the context that field setters talk to; `here_` tracks the object, component and
 * field being worked on, which gives messages their location and relative paths their starting
 * point. A nested template is built by a second builder and then joined to this tree.
 */
#include "engine/assets/ObjectTreeBuilder.h"

#include <algorithm>

#include "engine/assets/BuiltinComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Bounds the recursion of nested builders; without it a template that names itself would never
// finish.
constexpr int kMaxNesting = 8;

bool isKnownObjectKey(const std::string& key) {
  static const char* const keys[] = {"name",      "tag",        "layer",    "active",
                                     "transform", "components", "children", "template"};
  return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// A node that names a template counts as one, whatever that template holds, because build() also
// handles it in one step. An object with two plain children gives 3.
size_t countNodes(const json& node) {
  if (!node.is_object()) return 1;  // still counted: its slot is reported and skipped
  size_t n = 1;
  auto children = node.find("children");
  if (children != node.end() && children->is_array())
    for (const auto& c : *children) n += countNodes(c);
  return n;
}

// Empty segments are dropped: "/Body//Gun/" gives "Body" and "Gun", and an empty path gives no
// segments.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

GameObject* childNamed(GameObject* parent, const std::string& name) {
  Transform* t = parent->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

}  // namespace

ObjectTreeBuilder::ObjectTreeBuilder(const json& nodes, Mode mode, std::string label, Scene* scene,
                                     int depth)
    : nodes_(nodes), mode_(mode), label_(std::move(label)), scene_(scene), depth_(depth) {
  RegisterBuiltinComponents();
  if (mode_ == Mode::Template) {
    // `pending_` stores pointers into the JSON, so the JSON must stay in place and unchanged until
    // build() has emptied the stack.
    pending_.push_back({&nodes_, {}, true, "", 0});
    total_ = countNodes(nodes_);
  } else if (nodes_.is_array()) {
    // Pushed last to first, because build() takes from the back and the roots should appear in
    // document order.
    for (size_t i = nodes_.size(); i-- > 0;) {
      pending_.push_back({&nodes_[i], {}, true, "", i});
      total_ += countNodes(nodes_[i]);
    }
  } else {
    Log::Error(label_, ": \"roots\" must be an array of objects");
    ++errors_;
  }
}

ObjectTreeBuilder::~ObjectTreeBuilder() = default;

std::vector<GameObject*> ObjectTreeBuilder::roots() const {
  std::vector<GameObject*> out;
  for (const auto& r : roots_)
    if (GameObject* go = r.object.get()) out.push_back(go);
  return out;
}

// Creates at most `maxObjects` nodes and returns true once none are left. With 25 plain nodes and
// a limit of 10, three calls return false, false, true. A nested template is built whole within
// one step, so such a step can take much longer.
bool ObjectTreeBuilder::build(size_t maxObjects) {
  for (size_t n = 0; n < maxObjects && !pending_.empty(); ++n) {
    // Moved out before the pop, since createNode() pushes children onto the same stack.
    Pending p = std::move(pending_.back());
    pending_.pop_back();
    createNode(p);
    ++built_;
  }
  return pending_.empty();
}

GameObject* ObjectTreeBuilder::createObject(const std::string& name, Transform* parent) {
  if (parent) return GameObject::Create(name, parent);
  Engine& engine = Engine::current();
  Scene* previous = engine.activeScene();
  // The target scene is made active just for the Create call, and the previous one is put back
  // afterwards.
  if (scene_ && scene_ != previous) engine.setActiveScene(scene_);
  GameObject* go = GameObject::Create(name);
  if (previous && previous != engine.activeScene()) engine.setActiveScene(previous);
  // The whole tree stays inactive until activate(), so no Awake runs on a half-built tree.
  go->SetActive(false);
  return go;
}

void ObjectTreeBuilder::createNode(const Pending& p) {
  const json& node = *p.node;
  const std::string slot = "#" + std::to_string(p.index);
  // Until the name is known, messages identify the node by its position, such as "Body/#2".
  here_ = Location{p.path.empty() ? slot : p.path + "/" + slot, "", "", {}};
  if (!node.is_object()) {
    error("an object must be a JSON object, got " + std::string(node.type_name()));
    return;
  }
  Transform* parent = p.parent.get();
  if (!p.isRoot && !parent) return;  // the parent was destroyed while the tree was building

  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end() && it->is_string())
    name = it->get<std::string>();
  const std::string objectPath = p.path.empty() ? name : p.path + "/" + name;
  here_.objectPath = objectPath;

  // The node's own "active" wins, then the nested template's flag, then true. A template saved
  // inactive therefore stays inactive unless the node naming it says "active": true.
  bool active = true;
  GameObject* go = nullptr;
  if (auto t = node.find("template"); t != node.end()) {
    if (!t->is_string()) {
      error("\"template\" must be a resource path");
      return;
    }
    go = instantiateNested(p, t->get<std::string>(), &active);
    if (!go) return;
  } else {
    go = createObject(name, parent);
  }
  // Set before any field is applied, because defer() copies `here_` and resolve() skips work that
  // has no owner.
  here_.owner = go;
  applyObjectFields(go, node);
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean())
      active = it->get<bool>();
    else
      error("\"active\" must be true or false");
  }
  // A root's flag is only remembered here; activate() applies it once the whole tree is ready.
  if (p.isRoot)
    roots_.push_back({go, active});
  else
    go->SetActive(active);  // under an inactive root: no callbacks yet

  if (auto it = node.find("components"); it != node.end()) addComponents(go, *it);
  if (auto it = node.find("children"); it != node.end()) {
    // addComponents() leaves the last component type in `here_`, which would otherwise appear in
    // an error about "children".
    here_.component.clear();
    here_.field.clear();
    if (!it->is_array()) {
      error("\"children\" must be an array");
    } else {
      // Reverse order again: child 0 is popped first, and its own children go on top, so its whole
      // subtree is built before child 1.
      for (size_t i = it->size(); i-- > 0;)
        pending_.push_back({&(*it)[i], Ref<Transform>(go->transform()), false, objectPath, i});
    }
  }
}

GameObject* ObjectTreeBuilder::instantiateNested(const Pending& p, const std::string& templatePath,
                                                 bool* templateActive) {
  if (depth_ >= kMaxNesting) {
    error("templates nest deeper than " + std::to_string(kMaxNesting) + " at '" + templatePath +
          "'");
    return nullptr;
  }
  auto tmpl = Resources::Load<GameObjectTemplate>(templatePath);
  if (!tmpl) {
    error("no template '" + templatePath + "'");
    return nullptr;
  }
  ObjectTreeBuilder sub(tmpl->json(), Mode::Template, "template '" + templatePath + "'", scene_,
                        depth_ + 1);
  sub.build();
  // Resolved while the nested tree still stands alone, so its paths start at its own root and
  // cannot reach objects of the outer tree.
  sub.resolve();
  // Added before the early return, so faults in a nested template that yields no root still count.
  errors_ += sub.errorCount();
  auto subRoots = sub.roots();
  if (subRoots.empty()) return nullptr;
  GameObject* go = subRoots.front();
  // False keeps the template's local placement, now relative to the parent. The outer node's
  // "transform" is applied afterwards and can override it.
  if (!p.isRoot) go->transform()->SetParent(p.parent.get(), false);
  // Not activated here: the nested root takes its flag with the rest of this tree.
  *templateActive = sub.roots_.front().active;
  return go;
}

// A bad value is reported and skipped, and the remaining members still apply. For a nested
// template these members override what the template set. Known keys with no branch here are
// handled in createNode().
void ObjectTreeBuilder::applyObjectFields(GameObject* go, const json& node) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (!isKnownObjectKey(key)) {
      warning("unknown member \"" + key + "\"");
    } else if (key == "name") {
      if (v.is_string())
        go->setName(v.get<std::string>());
      else
        error("\"name\" must be a string");
    } else if (key == "tag") {
      if (v.is_string())
        go->setTag(v.get<std::string>());
      else
        error("\"tag\" must be a string");
    } else if (key == "layer") {
      // 0 to 31 is accepted; 32, -1 and a fractional form such as 3.0 end in the error below.
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) {
        go->setLayer(v.get<int>());
      } else if (v.is_string()) {
        const int layer = LayerNames::resolve(v.get<std::string>());
        if (layer >= 0)
          go->setLayer(layer);
        else
          warning("unknown layer '" + v.get<std::string>() + "', using 0");
      } else {
        error("\"layer\" must be a layer name or a number 0..31");
      }
    } else if (key == "transform") {
      applyTransform(go->transform(), v);
    }
  }
}

void ObjectTreeBuilder::applyTransform(Transform* t, const json& j) {
  if (!j.is_object()) {
    error("\"transform\" must be an object");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    Vector3 v(0.0f);
    std::string err;
    const std::string& key = it.key();
    if (key != "position" && key != "rotation" && key != "scale") {
      warning("unknown transform member \"" + key + "\"");
      continue;
    }
    // Scale and position start from the current value, so a partial object keeps the rest: {"y":
    // 2} on a scale of (1, 1, 1) gives (1, 2, 1). Rotation starts from zero, so {"y": 90} gives
    // (0, 90, 0) whatever was set before.
    if (key == "scale") v = t->localScale();
    if (key == "position") v = t->localPosition();
    if (key == "rotation") v = Vector3(0.0f);
    if (!fields::readValue(it.value(), v, err)) {
      error("transform " + key + ": " + err);
      continue;
    }
    if (key == "position") t->setLocalPosition(v);
    if (key == "rotation") t->setLocalEulerAngles(v);
    if (key == "scale") t->setLocalScale(v);
  }
}

void ObjectTreeBuilder::addComponents(GameObject* go, const json& list) {
  here_.component.clear();
  here_.field.clear();
  if (!list.is_array()) {
    error("\"components\" must be an array");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& c = list[i];
    here_.component.clear();
    here_.field.clear();
    auto type = c.is_object() ? c.find("type") : c.end();
    if (!c.is_object() || type == c.end() || !type->is_string()) {
      error("component " + std::to_string(i) + " has no \"type\"");
      continue;
    }
    const std::string typeName = type->get<std::string>();
    here_.component = typeName;
    if (typeName == "Transform") {
      error("the Transform is set by the object's \"transform\" member");
      continue;
    }
    const ComponentRegistry::Entry* entry = ComponentRegistry::find(typeName);
    if (!entry) {
      error("unknown component type '" + typeName + "'");
      continue;
    }
    std::unique_ptr<Component> made = entry->create();
    // Applied before the component is added, so it joins the object with its enabled state already
    // settled.
    if (auto en = c.find("enabled"); en != c.end()) {
      if (en->is_boolean())
        made->setEnabled(en->get<bool>());
      else
        error("\"enabled\" must be true or false");
    }
    // The object takes ownership; the raw pointer serves the setters below.
    Component* comp = go->AddComponent(std::move(made));
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type" || it.key() == "enabled") continue;
      // Must be set before the setter runs: its messages, and the location saved by defer(), take
      // the field name from here.
      here_.field = it.key();
      const FieldBinder::Field* field = entry->fields.find(it.key());
      if (!field) {
        warning("unknown field");
        continue;
      }
      // The result is ignored because setters report their own faults, and one bad field must not
      // stop the others. Reference fields only queue work here.
      field->set(*comp, it.value(), *this);
    }
    here_.field.clear();
  }
}

void ObjectTreeBuilder::resolve() {
  // Taken out of the member first, because a running function may defer more work. That would grow
  // the list during the loop; instead it waits for another resolve() call.
  auto work = std::move(deferred_);
  deferred_.clear();
  for (auto& [location, fn] : work) {
    // Restores the location from when the work was queued, so messages name the right field and
    // "./" starts at the right object.
    here_ = location;
    if (!here_.owner) continue;  // destroyed before the references were set
    fn(*this);
  }
  here_ = Location{};
}

void ObjectTreeBuilder::activate() {
  for (auto& r : roots_)
    if (GameObject* go = r.object.get()) go->SetActive(r.active);
}

// Gives a prefix such as "template 'Enemy' object 'Tank/Gun' component 'Weapon' field 'speed': ",
// leaving out the component and field when they are empty.
std::string ObjectTreeBuilder::where() const {
  std::string out = label_ + " object '" + here_.objectPath + "'";
  if (!here_.component.empty()) out += " component '" + here_.component + "'";
  if (!here_.field.empty()) out += " field '" + here_.field + "'";
  return out + ": ";
}

void ObjectTreeBuilder::error(const std::string& message) {
  ++errors_;
  Log::Error(where(), message);
}

void ObjectTreeBuilder::warning(const std::string& message) {
  Log::Warning(where(), message);
}

void ObjectTreeBuilder::defer(std::function<void(FieldContext&)> fn) {
  deferred_.emplace_back(here_, std::move(fn));
}

// In a template, "Body/Gun" starts below the single root, whose name is not part of the path, and
// an empty path gives the root itself. In a scene, "Tank/Body/Gun" first picks the root "Tank",
// then walks on from segment 1. "../Arm" goes to the owner's parent and then to its child "Arm".
GameObject* ObjectTreeBuilder::findObject(const std::string& path) {
  const bool relative =
      path == "." || path == ".." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0;
  std::vector<std::string> parts = splitPath(path);
  GameObject* current = nullptr;
  size_t first = 0;
  if (relative) {
    current = here_.owner.get();
  } else if (mode_ == Mode::Template) {
    current = roots_.empty() ? nullptr : roots_.front().object.get();
  } else {
    if (parts.empty()) return nullptr;
    // If several roots share a name, the first one in document order is used.
    for (const auto& r : roots_) {
      GameObject* go = r.object.get();
      if (go && go->name() == parts[0]) {
        current = go;
        break;
      }
    }
    first = 1;
  }
  // A segment that is not found makes `current` null, which ends the walk and returns nullptr.
  for (size_t i = first; current && i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    current = parts[i] == ".." ? current->parentObject() : childNamed(current, parts[i]);
  }
  return current;
}

Component* ObjectTreeBuilder::findComponent(GameObject* object, const std::string& typeName) {
  if (!object) return nullptr;
  if (typeName == "Transform") return object->transform();
  // Compares the registered name of the exact type, so a subclass is not found under its base's
  // name. The first match wins.
  for (const auto& c : object->components())
    if (ComponentRegistry::typeNameOf(*c) == typeName) return c.get();
  return nullptr;
}

}  // namespace engine
