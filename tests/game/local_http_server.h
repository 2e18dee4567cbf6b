/*
 * Answers HTTP requests for tests over real sockets, with one thread accepting and one more for
 * each connection. The constructor already binds and listens, so host() and url() are valid at
 * once, but nothing is answered until start() is called. The threads share a stop flag, which the
 * waiting loops check every 20 ms, and the destructor sets it and joins them all before the
 * members go away.
 */
#pragma once
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 that gives every request the same answer until it is destroyed:
// a fixed response, a body of `streamBytes` sent in pieces without a declared length, or no
// answer at all (the connection is held open).
class LocalHttpServer {
 public:
  enum class Mode { Fixed, Stream, Silent };

  // `body` and `status` matter only for Fixed, `streamBytes` only for Stream.
  LocalHttpServer(Mode mode, std::string body, int status, size_t streamBytes)
      : mode_(mode), streamBytes_(streamBytes) {
    // The thread starts in start(), once every member is set.
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // below reads it back.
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
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer() {
    stop_ = true;
    // The accepting thread is joined first, so no connection can be added while the others are
    // joined. serve() never takes the mutex, so holding it here can't block them.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : connections_) t.join();
    close(fd_);
  }

  void start() {
    thread_ = std::thread([this] { acceptLoop(); });
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string url() const { return host() + "Kettlerun/KRConfig.json"; }
  int requests() const { return requests_; }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      // Counts accepted connections, before any request has been read.
      ++requests_;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, c] { serve(c); });
    }
  }
  bool sendAll(int c, const char* data, size_t size) {
    while (size > 0 && !stop_) {
      // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
      // whole test process. send may take only part of the data, hence the loop.
      ssize_t n = send(c, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return size == 0;
  }
  void serve(int c) {
    // Read the request head before answering so the client never sees a reset.
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd p{c, POLLIN, 0};
      // A client that sends nothing for two seconds, or closes, ends the wait, and the answer is
      // attempted anyway.
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    if (mode_ == Mode::Fixed) {
      sendAll(c, response_.data(), response_.size());
    } else if (mode_ == Mode::Stream) {
      // Without a Content-Length the client learns the end of the body only from the connection
      // closing.
      const std::string start = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
      sendAll(c, start.data(), start.size());
      const std::string chunk(64 * 1024, '{');
      // Whole chunks are sent, so the size is rounded up to a multiple of 64 KiB: 100000 asks for
      // two chunks, 131072 bytes. A client that hangs up ends the loop early.
      for (size_t sent = 0; sent < streamBytes_; sent += chunk.size())
        if (!sendAll(c, chunk.data(), chunk.size())) break;
    } else {
      while (!stop_) {
        pollfd p{c, POLLIN, 0};
        // Incoming bytes are read and dropped; a result of 0 or less means the client has gone.
        if (poll(&p, 1, 20) > 0 && recv(c, buf, sizeof buf, 0) <= 0) break;
      }
    }
    close(c);
  }

  Mode mode_;
  size_t streamBytes_;
  int fd_ = -1;
  int port_ = 0;
  std::string response_;
  std::atomic<bool> stop_{false};
  // Atomic because the accepting thread writes it while the test reads it.
  std::atomic<int> requests_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};
