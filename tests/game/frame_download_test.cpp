#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "frame/DownloadJson.h"
#include "frame_fixture.h"

namespace {

// Answers every connection with one fixed HTTP response until it is destroyed.
class FixedServer {
 public:
  explicit FixedServer(std::string body, int status = 200) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0)
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    response_ = "HTTP/1.1 " + std::to_string(status) +
                " X\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
    thread_ = std::thread([this] { serve(); });
  }
  ~FixedServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/Kettlerun/KRConfig.json";
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      // Read the request head before answering so the client never sees a reset.
      std::string head;
      char buf[1024];
      while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      (void)!send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
      close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::string response_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class Host : public engine::Component {};

class DownloadTest : public FrameTest {};

TEST_F(DownloadTest, CallsBackOnlyWithAReadableDocument) {
  struct Case {
    const char* body;
    int status;
    bool called;
  };
  const Case cases[] = {
      {R"({"advertisingthreshold": 3, "advertisingcoolingtime": 120, "clearingswitch": 0})", 200,
       true},
      {"", 200, false},
      {"<html>not json</html>", 200, false},
      {R"({"advertisingthreshold": "three"})", 200, false},
      {R"({"advertisingthreshold": 3})", 500, false},
  };
  for (const Case& c : cases) {
    FixedServer server(c.body, c.status);
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    bool called = false;
    CConfigData got;
    host->StartCoroutine(downLoadJosn<CConfigData>(server.url(), [&](const CConfigData& d) {
      called = true;
      got = d;
    }));
    // The answer arrives on curl's thread: tick with real pauses, bounded to five seconds.
    for (int i = 0; i < 1000 && engine().routines().activeCount() > 0; ++i) {
      engine().tick(0.005);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(engine().routines().activeCount(), 0u) << c.body;
    EXPECT_EQ(called, c.called) << c.body;
    if (c.called) {
      EXPECT_EQ(got.advertisingthreshold, 3);
      EXPECT_EQ(got.advertisingcoolingtime, 120);
    }
  }
}

}  // namespace
