#pragma once
#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
// What a subscription handle needs of the list it came from.
class SubscriberTable {
 public:
  virtual ~SubscriberTable() = default;
  virtual void unsubscribe(uint64_t id) = 0;
  virtual bool subscribed(uint64_t id) const = 0;
};
}  // namespace detail

// A move-only handle to one subscriber of a callback list. Dropping the handle (or calling
// reset) unsubscribes; keep it as a member so the subscription ends with its holder. It may
// outlive the list safely.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::SubscriberTable> table, uint64_t id)
      : table_(std::move(table)), id_(id) {}
  Subscription(Subscription&& other) noexcept : table_(std::move(other.table_)), id_(other.id_) {
    other.id_ = 0;
  }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      table_ = std::move(other.table_);
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (id_ == 0) return;
    if (auto table = table_.lock()) table->unsubscribe(id_);
    table_.reset();
    id_ = 0;
  }
  // Still called by its list (false once reset, its owner's life ended or the list is gone).
  bool active() const {
    if (id_ == 0) return false;
    auto table = table_.lock();
    return table && table->subscribed(id_);
  }
  explicit operator bool() const { return active(); }

 private:
  std::weak_ptr<detail::SubscriberTable> table_;
  uint64_t id_ = 0;
};

}  // namespace engine
