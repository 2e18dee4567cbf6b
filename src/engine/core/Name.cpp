/*
 * Interns text as ids, each being the index of its string in a table shared under one mutex.
 */
#include "engine/core/Name.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {
struct NameTable {
  std::mutex mutex;
  // A deque leaves its elements in place when it grows at the end, so the views used as map keys
  // and the references str returns stay valid.
  std::deque<std::string> texts{std::string()};  // id 0 is the empty name
  std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(), 0u}};
};

NameTable& table() {
  static NameTable* t = new NameTable();  // outlives every static that holds a Name
  return *t;
}
}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  NameTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.ids.find(text);
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  // The key views the stored copy, because the caller's text may not last.
  t.ids.emplace(std::string_view(t.texts.back()), id_);
}

const std::string& Name::str() const {
  NameTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.texts[id_];
}

}  // namespace engine
