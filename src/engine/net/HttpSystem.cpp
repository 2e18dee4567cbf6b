/*
 * Runs HTTP GETs on one worker thread and hands their outcomes back on the thread that calls
 * HttpSystem::update. A request goes from get() into the worker's incoming list, becomes a curl
 * transfer in run(), and returns through the finished list to update(), which completes it and
 * calls its callback. Both lists are shared under the worker's mutex, while cancellation crosses
 * threads as an atomic flag on the request. The worker, and libcurl with it, comes up on the first
 * get(), and shutdown joins the thread before the remaining requests are failed.
 */
#include "engine/net/HttpSystem.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

// libcurl is opened on the first request, not linked: with the libraries it pulls in it is half
// of what the loader maps and relocates at every start, and most runs never ask for the network.
// The wrappers keep curl's names, so the calls below read as plain curl.
struct CurlApi {
  // True only when the library opened and all the functions below were found; the wrappers check
  // nothing, so this must be tested before the first curl call.
  bool ok = false;
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
};

// The static initializer runs once per process, so a failed load is remembered and not retried.
// The library handle is never closed, which keeps the function pointers valid until exit.
const CurlApi& curlApi() {
  static const CurlApi api = [] {
    CurlApi a;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      Log::Error("Http: libcurl cannot be loaded: ", why ? why : "unknown reason");
      return a;
    }
    bool all = true;
    // Takes the pointer type from the field itself, so each symbol is cast to the signature in
    // curl's header. One missing symbol turns `all` false for good, yet the rest are still looked
    // up.
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      all = all && fn;
    };
    bind(a.global_init, "curl_global_init");
    bind(a.multi_init, "curl_multi_init");
    bind(a.multi_cleanup, "curl_multi_cleanup");
    bind(a.multi_wakeup, "curl_multi_wakeup");
    bind(a.multi_add_handle, "curl_multi_add_handle");
    bind(a.multi_remove_handle, "curl_multi_remove_handle");
    bind(a.multi_perform, "curl_multi_perform");
    bind(a.multi_info_read, "curl_multi_info_read");
    bind(a.multi_poll, "curl_multi_poll");
    bind(a.easy_init, "curl_easy_init");
    bind(a.easy_cleanup, "curl_easy_cleanup");
    bind(a.easy_setopt, "curl_easy_setopt");
    bind(a.easy_getinfo, "curl_easy_getinfo");
    bind(a.easy_strerror, "curl_easy_strerror");
    if (!all) Log::Error("Http: the libcurl found lacks functions the game calls");
    a.ok = all;
    return a;
  }();
  return api;
}

CURLcode curl_global_init(long flags) {
  return curlApi().global_init(flags);
}
CURLM* curl_multi_init() {
  return curlApi().multi_init();
}
CURLMcode curl_multi_cleanup(CURLM* m) {
  return curlApi().multi_cleanup(m);
}
CURLMcode curl_multi_wakeup(CURLM* m) {
  return curlApi().multi_wakeup(m);
}
CURLMcode curl_multi_add_handle(CURLM* m, CURL* e) {
  return curlApi().multi_add_handle(m, e);
}
CURLMcode curl_multi_remove_handle(CURLM* m, CURL* e) {
  return curlApi().multi_remove_handle(m, e);
}
CURLMcode curl_multi_perform(CURLM* m, int* running) {
  return curlApi().multi_perform(m, running);
}
CURLMsg* curl_multi_info_read(CURLM* m, int* queued) {
  return curlApi().multi_info_read(m, queued);
}
CURLMcode curl_multi_poll(CURLM* m, curl_waitfd* fds, unsigned n, int ms, int* ret) {
  return curlApi().multi_poll(m, fds, n, ms, ret);
}
CURL* curl_easy_init() {
  return curlApi().easy_init();
}
void curl_easy_cleanup(CURL* e) {
  curlApi().easy_cleanup(e);
}
// In parentheses: curl's type-checking macros of the same names would take the definitions.
template <typename T>
CURLcode(curl_easy_setopt)(CURL* e, CURLoption option, T value) {
  // curl's function is variadic and gets the value exactly as the caller typed it, so callers must
  // pass the type the option expects: 1L and not 1 for a long, curl_off_t for the _LARGE options.
  return curlApi().easy_setopt(e, option, value);
}
template <typename T>
CURLcode(curl_easy_getinfo)(CURL* e, CURLINFO info, T value) {
  return curlApi().easy_getinfo(e, info, value);
}

// curl's global state belongs to the process, not to a Worker, so a second Worker must not set it
// up again.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The URL without its query or fragment, for log lines: queries may carry tokens.
std::string urlForLog(const std::string& url) {
  // find() gives npos for a missing character, the largest value, so min picks whichever mark
  // comes first, or the whole string if there is none: "a/b?k=1#c" has marks at 3 and 7 and
  // becomes "a/b".
  return url.substr(0, std::min(url.find('?'), url.find('#')));
}

// to_string prints six decimals; trailing zeros go first, then a bare point. 10.0 goes
// "10.000000", "10.", "10", and 2.5 ends as "2.5". The point stops the loop, so the zeros of the
// whole part survive.
std::string formatSeconds(double seconds) {
  std::string text = std::to_string(seconds);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// State of one transfer, used on the worker thread. curl keeps raw pointers to it and to its error
// buffer, so it lives on the heap and must outlast its easy handle.
struct Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  std::string body;
  size_t cap = 0;
  double timeout = 0;
  // Tells a refusal by writeBody for size apart from other write errors, since curl reports the
  // same code for both.
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Called by curl for each piece of the body. The check comes before the append, so the body never
// grows past the cap: with a cap of 10 and 8 bytes held, 2 more are taken and 3 more end the
// transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  if (transfer->request->cancelled()) return CURL_WRITEFUNC_ERROR;
  if (transfer->body.size() + bytes > transfer->cap) {
    // Stop here rather than buffering a document we are going to refuse.
    transfer->overCap = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Non-zero aborts: a cancelled request stops even while no data flows.
  return static_cast<Transfer*>(user)->request->cancelled() ? 1 : 0;
}

}  // namespace

// The thread and what it shares. The mutex guards incoming, finished and stop; multi is set before
// the thread starts and is used from other threads just for curl_multi_wakeup, which curl allows
// while a poll is running.
struct HttpSystem::Worker {
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpRequest>> incoming;
  std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpResult>> finished;
  bool stop = false;
  CURLM* multi = nullptr;
  std::thread thread;

  // Without libcurl there is no thread: every request fails at once (see HttpSystem::get).
  Worker() {
    if (!curlApi().ok) return;
    initCurlOnce();
    multi = curl_multi_init();
    thread = std::thread([this] { run(); });
  }

  // Order matters: stop is set under the lock, the wakeup cuts a waiting poll short, and the multi
  // handle is freed only after the join, when run() has removed its transfers from it.
  ~Worker() {
    if (!thread.joinable()) return;
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
    curl_multi_cleanup(multi);
  }

  // Called by the worker for outcomes and by HttpSystem::get for requests that cannot start; it
  // needs no running thread.
  void post(const std::shared_ptr<HttpRequest>& request, HttpResult result) {
    std::lock_guard lock(mutex);
    finished.emplace_back(request, std::move(result));
  }

  void begin(std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active,
             const std::shared_ptr<HttpRequest>& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    const HttpOptions& options = request->options();
    transfer->cap = options.maxBodyBytes;
    transfer->timeout = options.timeoutSeconds;
    CURL* easy = curl_easy_init();
    if (!easy) {
      HttpResult result;
      result.error = "cannot create a transfer";
      post(request, std::move(result));
      return;
    }
    transfer->easy = easy;
    // Rounded up because curl reads 0 as no limit: 0.0004 s is 0.4 ms and becomes 1, not 0.
    auto timeoutMs = static_cast<long>(std::ceil(options.timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // worker thread: no SIGALRM tricks
    // Limits both the first URL and redirect targets to HTTP and HTTPS, so a redirect cannot lead
    // to another of curl's protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A declared length over the cap fails before any of the body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->cap));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    // curl's progress callback is off by default; without this onProgress would never run.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "kettlerun");
    curl_multi_add_handle(multi, easy);
    // Moving the unique_ptr leaves the Transfer at the same address, so the pointers given to curl
    // above stay valid.
    active.emplace(easy, std::move(transfer));
  }

  // Must run before finish(), which frees the handle and the Transfer read here. The size test
  // comes first, as a body cut off by writeBody would otherwise be reported as a plain write
  // error. The status is kept on failure too, so a 404 gives ok false with status 404.
  HttpResult outcome(Transfer& transfer, CURLcode code) {
    HttpResult result;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
      result.error =
          "response body larger than " + std::to_string(transfer.cap) + " bytes; transfer stopped";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      result.error = "timed out after " + formatSeconds(transfer.timeout) + " s";
    } else if (code != CURLE_OK) {
      result.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curlApi().easy_strerror(code);
    } else if (result.status < 200 || result.status > 299) {
      result.error = "HTTP status " + std::to_string(result.status);
    } else {
      result.ok = true;
      result.body = std::move(transfer.body);
    }
    return result;
  }

  // The handle leaves the multi handle before it is freed, and the Transfer goes last because curl
  // holds pointers into it until then.
  void finish(std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active, CURL* easy) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    active.erase(easy);
  }

  void run() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
      std::vector<std::shared_ptr<HttpRequest>> starting;
      {
        // Held just for the swap, so the main thread is not kept waiting while transfers are set
        // up or run.
        std::lock_guard lock(mutex);
        if (stop) break;
        starting.swap(incoming);
      }
      for (auto& request : starting)
        if (!request->cancelled()) begin(active, request);

      // Collected first because finish() erases from the map being walked. Nothing is posted for
      // these: cancel() or the shutdown completes them on the main side.
      std::vector<CURL*> dropped;
      for (auto& [easy, transfer] : active)
        if (transfer->request->cancelled()) dropped.push_back(easy);
      for (CURL* easy : dropped) finish(active, easy);

      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message may not be read once its handle is removed, so the handle and result code
        // are used before finish().
        CURL* easy = message->easy_handle;
        auto it = active.find(easy);
        if (it == active.end()) continue;
        post(it->second->request, outcome(*it->second, message->data.result));
        finish(active, easy);
      }
      // Sleeps until there is network activity, a wakeup or 200 ms have passed. A wakeup sent just
      // before the poll is not lost: it makes the poll return at once, so a request queued after
      // the swap above starts promptly.
      curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    // Shutting down: abandon what is in flight.
    while (!active.empty()) finish(active, active.begin()->first);
  }
};

HttpRequest::HttpRequest(std::string url, const HttpOptions& options, Callback callback)
    : url_(std::move(url)), options_(options), callback_(std::move(callback)) {
  // Written as !(x > 0) so that NaN is caught along with zero and negatives; isfinite then catches
  // infinity.
  if (!(options_.timeoutSeconds > 0) || !std::isfinite(options_.timeoutSeconds)) {
    Log::Warning("Http: timeout ", options_.timeoutSeconds, " s is not usable; using ",
                 HttpOptions{}.timeoutSeconds, " s");
    options_.timeoutSeconds = HttpOptions{}.timeoutSeconds;
  }
  if (options_.maxBodyBytes == 0) options_.maxBodyBytes = HttpOptions{}.maxBodyBytes;
}

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url, const HttpOptions& options) {
  return Engine::current().system<HttpSystem>().get(url, options);
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const HttpOptions& options,
                                       HttpRequest::Callback callback) {
  return Engine::current().system<HttpSystem>().get(url, options, std::move(callback));
}

// The flag is set before complete() so that no failure is logged, and the wakeup lets the worker
// drop the transfer without waiting out its poll.
void HttpRequest::cancel() {
  if (done_) return;
  cancelled_ = true;
  HttpResult result;
  result.error = "cancelled";
  complete(std::move(result), false);
  if (system_) system_->wake();
}

// The first outcome wins. If the worker has already posted a 200 when cancel() is called, update()
// still brings that result here, but it is ignored and the callback stays uncalled.
void HttpRequest::complete(HttpResult result, bool callBack) {
  if (done_) return;
  result_ = std::move(result);
  done_ = true;
  if (!result_.ok && !cancelled_)
    Log::Warning("Http: GET ", urlForLog(url_), " failed: ", result_.error);
  if (callBack && callback_) {
    // Moved to a local so the callback and what it captured are released after this one call; a
    // cancel() from inside it does nothing, as done_ is already set.
    auto callback = std::move(callback_);
    callback(result_);
  }
  callback_ = nullptr;
}

HttpSystem::HttpSystem() = default;

// Flags go up first so running transfers abort early and complete() logs no warnings. Results
// posted but not yet delivered are lost with the worker, so their requests end as cancelled too,
// without callbacks. system_ is cleared because callers may hold a request longer than this system
// lives.
HttpSystem::~HttpSystem() {
  for (auto& request : pending_) request->cancelled_ = true;
  worker_.reset();  // joins the worker; it drops every transfer
  for (auto& request : pending_) {
    request->system_ = nullptr;
    HttpResult result;
    result.error = "cancelled: the engine shut down";
    request->complete(std::move(result), false);
  }
}

std::shared_ptr<HttpRequest> HttpSystem::get(const std::string& url, const HttpOptions& options,
                                             HttpRequest::Callback callback) {
  auto request = std::make_shared<HttpRequest>(url, options, std::move(callback));
  request->system_ = this;
  // Keeps the request alive when the caller drops the returned pointer, and lets the destructor
  // find it.
  pending_.push_back(request);
  if (!worker_) worker_ = std::make_unique<Worker>();
  // A thread that is not joinable means libcurl did not load; such a request skips the worker's
  // loop and goes straight to the finished list.
  if (url.empty() || !worker_->thread.joinable()) {
    // Still completed during a frame, like any other outcome.
    HttpResult result;
    result.error = url.empty() ? "empty URL" : "no network library (libcurl) could be loaded";
    worker_->post(request, std::move(result));
    return request;
  }
  {
    std::lock_guard lock(worker_->mutex);
    worker_->incoming.push_back(request);
  }
  wake();
  return request;
}

void HttpSystem::wake() {
  // multi is null when libcurl did not load, and the wrapper would then call through a null
  // pointer.
  if (worker_ && worker_->multi) curl_multi_wakeup(worker_->multi);
}

void HttpSystem::update(float, float) {
  if (!worker_) return;
  std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpResult>> finished;
  {
    // The lock is released before callbacks run; a callback that calls get() takes this same mutex
    // and would otherwise deadlock.
    std::lock_guard lock(worker_->mutex);
    finished.swap(worker_->finished);
  }
  for (auto& [request, result] : finished) {
    request->system_ = nullptr;
    // A callback may start new requests; pending_ is not iterated here.
    request->complete(std::move(result), true);
  }
  // Also clears out requests ended by cancel(), for which the worker may never post a result.
  std::erase_if(pending_, [](const std::shared_ptr<HttpRequest>& r) { return r->isDone(); });
}

}  // namespace engine
