#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/FieldBinder.h"

namespace engine {

// Component types that templates and scenes may name, with the fields they may set.
//   ComponentRegistry::Register<Enemy>("Enemy");        // fields from Enemy::bindFields
//   ComponentRegistry::Register<Mover>("Mover", [](FieldBinder& b) { b.field("speed", ...); });
// Registration is process-wide; register a module's types once at start-up.
class ComponentRegistry {
 public:
  struct Entry {
    std::string typeName;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    FieldBinder fields;
  };

  template <typename T>
  static void Register(const std::string& typeName,
                       const std::function<void(FieldBinder&)>& bind = {}) {
    static_assert(std::is_base_of_v<Component, T>);
    Entry e;
    e.typeName = typeName;
    e.type = std::type_index(typeid(T));
    e.create = [] { return std::unique_ptr<Component>(Component::Make<T>()); };
    if (bind) {
      bind(e.fields);
    } else if constexpr (requires(FieldBinder & b) { T::bindFields(b); }) {
      T::bindFields(e.fields);
    }
    add(std::move(e));
  }

  static const Entry* find(const std::string& typeName);
  static const Entry* find(std::type_index type);
  // The registered name of a live component's type, else its own typeName(); "" if neither.
  static std::string typeNameOf(const Component& component);
  static bool remove(const std::string& typeName);

 private:
  static void add(Entry entry);
};

}  // namespace engine
