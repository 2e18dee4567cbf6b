#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpOptions {
  // The whole transfer, connection included. Non-positive or not a number → the default.
  double timeoutSeconds = 10.0;
  // A body larger than this fails the request; the transfer stops as soon as it is exceeded.
  // Zero → the default.
  size_t maxBodyBytes = 1024 * 1024;
  // TLS peers are always verified; there is no switch to turn that off.
};

struct HttpResult {
  bool ok = false;    // a 2xx answer with a body within the cap
  long status = 0;    // the HTTP status, 0 when no answer arrived
  std::string body;   // only filled when ok
  std::string error;  // why it failed; empty when ok
};

class HttpSystem;

// One HTTP GET of a text document. It runs on the HTTP worker thread and is completed on the
// main thread, during the frame (HttpSystem::update): from then on isDone() is true and
// result() holds the outcome. A routine waits for it with
// `co_await WaitUntil([&] { return request->isDone(); })`.
class HttpRequest {
 public:
  using Callback = std::function<void(const HttpResult&)>;

  // Starts a GET on the current engine.
  static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {});

  const std::string& url() const { return url_; }
  const HttpOptions& options() const { return options_; }
  bool isDone() const { return done_; }
  const HttpResult& result() const { return result_; }
  // Stops the transfer. The request is done at once, failed with the error "cancelled"; its
  // callback is not called. Nothing happens when it is already done.
  void cancel();

  // Internal: use HttpRequest::Get or HttpSystem::get.
  HttpRequest(std::string url, const HttpOptions& options, Callback callback);
  // Read by the worker thread.
  bool cancelled() const { return cancelled_; }

 private:
  friend class HttpSystem;
  void complete(HttpResult result, bool callBack);

  std::string url_;
  HttpOptions options_;
  Callback callback_;
  HttpResult result_;
  bool done_ = false;                   // main thread only
  std::atomic<bool> cancelled_{false};  // read by the worker
  HttpSystem* system_ = nullptr;
};

// The callback form: `callback` runs on the main thread, during a frame, with the outcome.
class Http {
 public:
  static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options,
                                          HttpRequest::Callback callback);
};

}  // namespace engine
