#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/Http.h"

namespace engine {

// Runs the HTTP requests of one engine: a worker thread drives libcurl, and `update` hands
// finished requests back on the main thread. Destroying the system (engine shutdown) cancels
// what is still in flight: those requests end as "cancelled" without their callbacks.
class HttpSystem : public EngineSystem {
 public:
  HttpSystem();
  ~HttpSystem() override;
  HttpSystem(const HttpSystem&) = delete;
  HttpSystem& operator=(const HttpSystem&) = delete;

  std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options = {},
                                   HttpRequest::Callback callback = {});
  // Requests started and not yet completed on the main thread.
  size_t pendingCount() const { return pending_.size(); }

  void update(float scaledDelta, float unscaledDelta) override;

  struct Worker;

 private:
  friend class HttpRequest;
  void wake();

  std::unique_ptr<Worker> worker_;
  std::vector<std::shared_ptr<HttpRequest>> pending_;
};

}  // namespace engine
