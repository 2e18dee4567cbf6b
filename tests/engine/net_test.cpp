/*
 * Runs real HTTP transfers between the engine's client and a small server living in the same
 * process, and checks what each request ends up holding. The path of a request picks the server's
 * behaviour: a normal answer, a redirect, an endless-looking body or silence. Client results reach
 * the test only when the fixture ticks the engine, so tests either pump frames until a condition
 * holds or hold frames back on purpose. The server's counters and path list are written by its own
 * threads, and tests poll them in bounded waits to learn what the other end saw.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/net/HttpSystem.h"

using engine::Http;
using engine::HttpOptions;
using engine::HttpRequest;
using engine::HttpResult;

namespace {

const std::string kJson = R"({"advertisingthreshold":3,"clearingswitch":true})";
// 64 MiB is far beyond the 1024-byte limit used below, so a client that stops reading makes the
// server's sends fail long before the end.
constexpr size_t kBigBytes = 64u * 1024 * 1024;

// A small HTTP/1.1 server on 127.0.0.1, one thread per connection, every answer closes the
// connection. It records how each transfer ended so tests can see early aborts.
class TestServer {
 public:
  // Binds to port 0 so the kernel picks a free port, then reads the choice back with getsockname
  // for url() to use. The accept thread starts last, when the descriptor and port_ are already
  // set.
  TestServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 16) != 0)
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
  }
  ~TestServer() {
    stop_ = true;
    // The accept loop sees stop_ after at most one 20 ms poll. Once it is joined, connections_ can
    // no longer grow under the loop below.
    acceptThread_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : connections_) t.join();
    close(listenFd_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Counts exact matches in the paths that serve() records before it answers. A count of 1
  // therefore means the request arrived, not that its answer was sent.
  int served(const std::string& path) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& p : servedPaths_) n += p == path;
    return n;
  }
  // Waits (real time, bounded) until the client of a held answer went away.
  bool waitClientGone(int expected = 1) {
    // 400 waits of 5 ms give up after about 2 s, and the return value then tells whether the count
    // was reached.
    for (int i = 0; i < 400 && clientsGone_ < expected; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return clientsGone_ >= expected;
  }

  // Grows only after a whole 64 KiB chunk was handed to the socket, so a chunk cut off halfway is
  // not counted.
  std::atomic<size_t> bigBytesSent{0};
  std::atomic<bool> bigSendFailed{false};

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{listenFd_, POLLIN, 0};
      // A plain accept would block with no chance to look at stop_, hence the short poll first.
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      // fd is captured by value because the loop's variable is gone by the time the thread uses
      // it.
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }

  static bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
      // would end the whole test process. send may also take only part of the data, so the loop
      // advances by n.
      ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  static bool sendAll(int fd, const std::string& text) {
    return sendAll(fd, text.data(), text.size());
  }

  // Holds the connection open until the client closes it or the server stops.
  void holdUntilClientGone(int fd) {
    // 150 polls of 20 ms bound the hold to about 3 s. Running out of polls does not raise
    // clientsGone_; only a close or an error seen by recv does.
    for (int i = 0; i < 150 && !stop_; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        char buf[256];
        if (recv(fd, buf, sizeof buf, 0) <= 0) {
          ++clientsGone_;
          return;
        }
      }
    }
  }

  void serve(int fd) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
      if (request.size() >= 4 && request.rfind("GET ", 0) != 0) break;  // not HTTP: a TLS hello
    }
    std::string path;
    // For "GET /slow HTTP/1.1" the next space is at index 9, so 9 - 4 = 5 characters are taken:
    // "/slow". Anything that is not a GET leaves the path empty and gets the 404 answer.
    if (request.rfind("GET ", 0) == 0) path = request.substr(4, request.find(' ', 4) - 4);
    {
      // Recorded before answering, so a test can see a request that is still being held. The lock
      // covers just this push: kept through a held answer, it would stall the accept loop and
      // served().
      std::lock_guard lock(mutex_);
      servedPaths_.push_back(path);
    }
    auto answer = [&](const std::string& status, const std::string& body) {
      sendAll(fd, "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    };
    if (path == "/config.json") {
      answer("200 OK", kJson);
    } else if (path == "/empty") {
      answer("200 OK", "");
    } else if (path == "/moved") {
      sendAll(fd,
              "HTTP/1.1 302 Found\r\nLocation: /config.json\r\nContent-Length: 0\r\n"
              "Connection: close\r\n\r\n");
    } else if (path == "/big") {
      // No declared length: the client only learns the size by reading.
      sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
      std::string chunk(64 * 1024, 'x');
      // 64 MiB in 64 KiB chunks makes 1024 rounds if the client reads everything.
      for (size_t sent = 0; sent < kBigBytes; sent += chunk.size()) {
        if (!sendAll(fd, chunk)) {
          bigSendFailed = true;
          break;
        }
        bigBytesSent += chunk.size();
      }
    } else if (path == "/big-declared") {
      sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBigBytes) +
                      "\r\nConnection: close\r\n\r\n");
      // No body byte is ever sent, so the client can only refuse this answer from its
      // Content-Length header.
      holdUntilClientGone(fd);
    } else if (path == "/slow") {
      holdUntilClientGone(fd);
    } else {
      answer("404 Not Found", R"({"error":"not found"})");
    }
    // For "/big" this close is also what marks the end of the body, as no length was declared.
    close(fd);
  }

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> clientsGone_{0};
  std::thread acceptThread_;
  // Guards connections_ and servedPaths_; the counters and flags shared between threads are
  // atomics instead.
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<std::string> servedPaths_;
};

class HttpTest : public ::testing::Test {
 protected:
  // Frames in real time until `done`, bounded by wall clock (the transfers themselves have
  // short timeouts, so this bound is only a safety net).
  bool pump(const std::function<bool()>& done) {
    // The condition is checked before each tick, so one that already holds costs no frame.
    // insideFrame is true only around tick(), which lets a callback record whether it ran within a
    // frame. The sleep gives the transfers real time to progress.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      insideFrame = true;
      engine->tick(0.005);
      insideFrame = false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Declared before the engine and so destroyed after it: the server is still up while the engine
  // shuts down.
  TestServer server;
  // Held by pointer so that a test can shut the engine down midway with reset().
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  bool insideFrame = false;
  const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpTest, OutcomesOfEachKindOfAnswer) {
  HttpOptions options;
  options.timeoutSeconds = 0.3;
  options.maxBodyBytes = 1024;
  struct Case {
    const char* path;
    bool ok;
    long status;
    std::string body;
    const char* errorFragment;
  };
  // A failed request keeps its status but not its body: "/missing" sends JSON with its 404, yet
  // the expected body is empty. "/slow" expects status 0 because no status line ever arrives.
  const Case cases[] = {
      {"/config.json", true, 200, kJson, ""},
      {"/empty", true, 200, "", ""},
      {"/moved", true, 200, kJson, ""},
      {"/missing", false, 404, "", "HTTP status 404"},
      {"/big", false, 200, "", "larger than 1024 bytes"},
      {"/big-declared", false, 200, "", "larger than 1024 bytes"},
      {"/slow", false, 0, "", "timed out after 0.3 s"},
  };
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (const auto& c : cases) requests.push_back(HttpRequest::Get(server.url(c.path), options));
  ASSERT_TRUE(pump([&] {
    for (auto& r : requests)
      if (!r->isDone()) return false;
    return true;
  }));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const HttpResult& result = requests[i]->result();
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(result.ok, cases[i].ok) << result.error;
    EXPECT_EQ(result.status, cases[i].status);
    EXPECT_EQ(result.body, cases[i].body);
    if (cases[i].ok)
      EXPECT_EQ(result.error, "");
    else
      EXPECT_NE(result.error.find(cases[i].errorFragment), std::string::npos) << result.error;
  }
  // The oversized bodies were cut off, not read to the end.
  EXPECT_LT(server.bigBytesSent.load(), kBigBytes);
  // Two is the full count here, since only "/big-declared" and "/slow" go through the holding
  // handler.
  EXPECT_TRUE(server.waitClientGone(2)) << "the declared-too-large and slow answers were dropped";
}

TEST_F(HttpTest, CompletionIsSeenOnlyDuringAFrameOnTheMainThread) {
  std::thread::id callbackThread;
  bool callbackInFrame = false;
  int calls = 0;
  HttpResult seen;
  auto request = Http::Get(server.url("/config.json"), HttpOptions{}, [&](const HttpResult& r) {
    ++calls;
    callbackThread = std::this_thread::get_id();
    callbackInFrame = insideFrame;
    seen = r;
  });
  // The server answers and the worker finishes, but without a frame nothing is delivered.
  for (int i = 0; i < 400 && server.served("/config.json") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // served() proves only that the request arrived, so this pause leaves time for the answer to
  // reach the client before checking that nothing was delivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(pump([&] { return request->isDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callbackThread, mainThread);
  EXPECT_TRUE(callbackInFrame);
  EXPECT_TRUE(seen.ok);
  EXPECT_EQ(seen.body, kJson);
  EXPECT_EQ(engine->system<engine::HttpSystem>().pendingCount(), 0u);
}

class Downloader : public engine::Component {
 public:
  std::string url;
  HttpResult result;
  bool finished = false;
  std::thread::id resumedOn;
  void Start() override { StartCoroutine(download()); }

 private:
  engine::Routine download() {
    auto request = HttpRequest::Get(url);
    // The lambda refers to the local request, which lives in the coroutine's frame and so survives
    // each suspension.
    co_await engine::WaitUntil([&] { return request->isDone(); });
    resumedOn = std::this_thread::get_id();
    result = request->result();
    finished = true;
  }
};

TEST_F(HttpTest, RoutineWaitsForTheRequest) {
  auto* go = engine::GameObject::Create("Downloader");
  auto* downloader = go->AddComponent<Downloader>();
  // Set after AddComponent, so the test relies on Start running later, in one of the pumped
  // frames.
  downloader->url = server.url("/config.json");
  ASSERT_TRUE(pump([&] { return downloader->finished; }));
  EXPECT_TRUE(downloader->result.ok);
  EXPECT_EQ(downloader->result.body, kJson);
  EXPECT_EQ(downloader->resumedOn, mainThread);
}

TEST_F(HttpTest, CancelAndShutdownStopTransfersWithoutCallbacks) {
  int calls = 0;
  auto count = [&](const HttpResult&) { ++calls; };
  auto cancelled = Http::Get(server.url("/slow"), HttpOptions{}, count);
  auto inFlight = Http::Get(server.url("/slow"), HttpOptions{}, count);

  // Waits without ticking until both requests are held by the server, so that the cancel and the
  // shutdown below hit open transfers.
  for (int i = 0; i < 400 && server.served("/slow") < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(server.served("/slow"), 2);

  cancelled->cancel();
  // cancel() completes the request at once, with no frame needed. The tick that follows would give
  // a wrongly queued callback its chance to run and raise calls.
  EXPECT_TRUE(cancelled->isDone());
  EXPECT_EQ(cancelled->result().error, "cancelled");
  engine->tick(0.01);
  EXPECT_TRUE(server.waitClientGone(1)) << "cancel closes the connection";

  // Engine shutdown with one request in flight and one just queued: no hang, no callbacks,
  // both read cancelled.
  auto queued = Http::Get(server.url("/config.json"), HttpOptions{}, count);
  // No tick separates this from the Get above, so the queued request never sees a frame. The
  // test's shared pointers keep all three requests readable after the engine is gone.
  engine.reset();
  EXPECT_TRUE(inFlight->isDone());
  EXPECT_FALSE(inFlight->result().ok);
  EXPECT_NE(inFlight->result().error.find("cancelled"), std::string::npos);
  EXPECT_TRUE(queued->isDone());
  EXPECT_FALSE(queued->result().ok);
  inFlight->cancel();  // harmless after shutdown
  EXPECT_EQ(calls, 0);
  // The count is cumulative: one for the cancelled request and one for the request in flight at
  // shutdown.
  EXPECT_TRUE(server.waitClientGone(2));
}

TEST_F(HttpTest, UnusableRequestsFailCleanly) {
  HttpOptions badOptions;
  badOptions.timeoutSeconds = -1;  // falls back to the default
  // Taken literally, a limit of 0 would reject the JSON body, so the success expected below shows
  // it is not applied as given.
  badOptions.maxBodyBytes = 0;
  // Starts before the requests are made, so lines logged inside Get itself are captured too.
  engine::Log::Capture capture;
  auto fine = HttpRequest::Get(server.url("/config.json"), badOptions);
  auto empty = HttpRequest::Get("");
  auto fileUrl = HttpRequest::Get("file:///etc/hostname");
  auto refused = HttpRequest::Get("http://127.0.0.1:1/");
  // TLS to a plain-HTTP port fails the handshake rather than falling back to plain text.
  HttpOptions quick;
  quick.timeoutSeconds = 1;
  auto tls = HttpRequest::Get("https://127.0.0.1:" + server.url("").substr(17), quick);
  ASSERT_TRUE(pump([&] {
    return fine->isDone() && empty->isDone() && fileUrl->isDone() && refused->isDone() &&
           tls->isDone();
  }));
  EXPECT_TRUE(fine->result().ok) << fine->result().error;
  EXPECT_TRUE(capture.contains("not usable"));
  // Each failure must explain itself with an error text and leave the body empty, whichever stage
  // it failed at.
  for (auto* r : {empty.get(), fileUrl.get(), refused.get(), tls.get()}) {
    SCOPED_TRACE(r->url());
    EXPECT_FALSE(r->result().ok);
    EXPECT_FALSE(r->result().error.empty());
    EXPECT_TRUE(r->result().body.empty());
  }
  EXPECT_TRUE(capture.contains("Http: GET file:///etc/hostname failed"));
}

}  // namespace
