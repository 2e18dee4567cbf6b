/*
 * Keeps the process-wide table of component types that JSON trees are built from, indexed by name
 * and by C++ type. Registration fills both maps together, and the type lookup goes through the
 * name map, so an entry has one owner. Lookups return pointers into that map, which stay valid
 * until the entry is removed.
 */
#include "engine/assets/ComponentRegistry.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Registry {
  std::map<std::string, ComponentRegistry::Entry> byName;
  std::map<std::type_index, std::string> nameOfType;
};

// Created on first use, so registration from another file's static initialiser finds it ready.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void ComponentRegistry::add(Entry entry) {
  Registry& r = registry();
  if (auto it = r.nameOfType.find(entry.type);
      it != r.nameOfType.end() && it->second != entry.typeName) {
    Log::Warning("ComponentRegistry: type '", it->second, "' registered again as '", entry.typeName,
                 "'");
  }
  r.nameOfType[entry.type] = entry.typeName;
  // Copied out first, so that the key does not alias the entry being moved from.
  const std::string name = entry.typeName;
  r.byName.insert_or_assign(name, std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::find(const std::string& typeName) {
  auto it = registry().byName.find(typeName);
  return it == registry().byName.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::type_index type) {
  auto it = registry().nameOfType.find(type);
  return it == registry().nameOfType.end() ? nullptr : find(it->second);
}

std::string ComponentRegistry::typeNameOf(const Component& component) {
  if (const Entry* e = find(std::type_index(typeid(component)))) return e->typeName;
  return component.typeName();
}

bool ComponentRegistry::remove(const std::string& typeName) {
  Registry& r = registry();
  auto it = r.byName.find(typeName);
  if (it == r.byName.end()) return false;
  // The type is read from the entry, so this must come before the entry is erased.
  r.nameOfType.erase(it->second.type);
  r.byName.erase(it);
  return true;
}

}  // namespace engine
