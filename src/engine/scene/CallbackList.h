#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Subscribers called in subscription order. Removing one during a call stops it from being
// called later in the same round; one added during a call waits for the next round.
template <typename... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  int add(Callback fn) {
    entries_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  bool remove(int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

  void invoke(Args... args) {
    std::vector<int> ids;
    for (const auto& e : entries_) ids.push_back(e.id);
    for (int id : ids) {
      auto it =
          std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e.id == id; });
      if (it == entries_.end()) continue;
      Callback fn = it->fn;  // the entry may go away while it runs
      fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Callback fn;
  };
  std::vector<Entry> entries_;
  int lastId_ = 0;
};

}  // namespace engine
