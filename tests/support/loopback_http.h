#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of code that makes web
// requests. It binds an ephemeral port when made, serves each connection on a
// thread of its own and stops when destroyed (or at stop()). It listens on
// the loopback address only and sends nothing anywhere.
//
//   host::test::LoopbackHttpServer server;
//   server.answer("/csv", 200, "success,Germany,DE");             // status, body
//   server.answer("/gone", 404, "no such page", {{"X-Reason", "test"}});
//   server.answerSlowly("/slow", std::chrono::milliseconds(300), 200, "late");
//   server.neverAnswer("/hang");                 // holds the connection open
//   server.redirect("/old", server.url("/csv")); // 302 with a Location header
//   auto request = host::requestText(server.url("/csv"));
//   ... poll request->isDone() in bounded small steps ...
//   EXPECT_EQ(server.requestCount("/csv"), 1);
//
//   // An address where nothing listens, for "connection refused":
//   std::string refused = host::test::loopbackUrl(host::test::closedLoopbackPort(), "/csv");
//
// Routes match the request path without its query; a path with no route
// answers 404. A route may be set or replaced while the server runs. Every
// answer closes its connection. route() takes the full form (HttpAnswer) for
// what the shortcuts do not cover, such as a body sent without a length.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace host::test {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpAnswer {
  int status = 200;
  std::string body;
  HttpHeaders headers;
  // Waited before answering; stop() cuts it short.
  std::chrono::milliseconds delay{0};
  // False: no Content-Length, the body ends when the connection closes (how
  // a server that announces no size behaves).
  bool sendLength = true;
  // Never answers: the connection stays open until the client closes it or
  // the server stops.
  bool never = false;
};

inline std::string loopbackUrl(uint16_t port, std::string_view path) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// A loopback port with nothing listening on it: bound for a moment to learn a
// free port, then closed, so a connection there is refused.
inline uint16_t closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot find a free loopback port");
  return ntohs(address.sin_port);
}

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() {
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int yes = 1;
    const bool ok = listenFd_ >= 0 && ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                    ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(listenFd_, 64) == 0 &&
                    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (!ok) {
      const std::string why = std::strerror(errno);
      closeAll();
      throw std::runtime_error("cannot listen on 127.0.0.1: " + why);
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  ~LoopbackHttpServer() { stop(); }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  std::string url(std::string_view path) const { return loopbackUrl(port_, path); }

  void route(std::string path, HttpAnswer answer) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = std::move(answer);
  }
  void answer(std::string path, int status, std::string body, HttpHeaders headers = {}) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.headers = std::move(headers);
    route(std::move(path), std::move(a));
  }
  void answerSlowly(std::string path, std::chrono::milliseconds delay, int status, std::string body) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.delay = delay;
    route(std::move(path), std::move(a));
  }
  void neverAnswer(std::string path) {
    HttpAnswer a;
    a.never = true;
    route(std::move(path), std::move(a));
  }
  void redirect(std::string path, std::string location, int status = 302) {
    HttpAnswer a;
    a.status = status;
    a.headers = {{"Location", std::move(location)}};
    route(std::move(path), std::move(a));
  }

  // Requests received for a path (without query), answered or not.
  int requestCount(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }
  // Connections accepted and not yet closed: shows whether a client that gave
  // up really hung up.
  int openConnections() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(open_.size());
  }

  // Ends every connection, waits for the server's threads and closes the
  // port. Safe to call twice.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
      stopped_ = true;
      const char byte = 1;
      // The pipe is never drained, so every wait from now on sees it.
      [[maybe_unused]] const auto written = ::write(wakeWrite_, &byte, 1);
    }
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> handlers;
    {
      std::lock_guard lock(mutex_);
      // Unblocks a handler stuck sending to a client that stopped reading.
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
      handlers.swap(handlers_);
    }
    for (auto& t : handlers) t.join();
    closeAll();
  }

 private:
  // Waits for fd to be readable or the server to stop; false when stopping
  // or after timeoutMs (-1: no limit).
  bool waitReadable(int fd, int timeoutMs) const {
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd, POLLIN, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    for (;;) {
      const int n = ::poll(fds, count, timeoutMs);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || (fds[0].revents & POLLIN) != 0) return false;
      return true;
    }
  }

  void acceptLoop() {
    while (waitReadable(listenFd_, -1)) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      open_.insert(fd);
      handlers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  static std::string reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 301: return "Moved Permanently";
      case 302: return "Found";
      case 307: return "Temporary Redirect";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      default: return "Status";
    }
  }

  static void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the client hung up
      sent += static_cast<size_t>(n);
    }
  }

  void serve(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && waitReadable(fd, -1)) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
    if (head.find("\r\n\r\n") != std::string::npos) respond(fd, head);
    std::lock_guard lock(mutex_);
    open_.erase(fd);
    ::close(fd);
  }

  void respond(int fd, const std::string& head) {
    // "GET /path?query HTTP/1.1"
    const size_t start = head.find(' ');
    const size_t end = start == std::string::npos ? std::string::npos : head.find(' ', start + 1);
    if (end == std::string::npos) return;
    std::string path = head.substr(start + 1, end - start - 1);
    path = path.substr(0, path.find('?'));

    HttpAnswer a;
    a.status = 404;
    a.body = "no route for " + path;
    {
      std::lock_guard lock(mutex_);
      ++counts_[path];
      if (auto it = routes_.find(path); it != routes_.end()) a = it->second;
    }
    if (a.never) {
      // Read and drop whatever comes until the client closes or we stop.
      char ignored[1024];
      while (waitReadable(fd, -1)) {
        if (::recv(fd, ignored, sizeof ignored, 0) <= 0) return;
      }
      return;
    }
    if (a.delay.count() > 0 && !waitForStop(a.delay)) return;

    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + reason(a.status) + "\r\n";
    for (const auto& [name, value] : a.headers) out += name + ": " + value + "\r\n";
    if (a.sendLength) out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += a.body;
    sendAll(fd, out);
    ::shutdown(fd, SHUT_WR);
  }

  // True when the time passed, false when the server stopped first.
  bool waitForStop(std::chrono::milliseconds delay) const {
    const auto until = std::chrono::steady_clock::now() + delay;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return true;
      pollfd wake = {wakeRead_, POLLIN, 0};
      const int n = ::poll(&wake, 1, static_cast<int>(left) + 1);
      if (n > 0) return false;
    }
  }

  void closeAll() {
    for (int* fd : {&listenFd_, &wakeRead_, &wakeWrite_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  uint16_t port_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  bool stopped_ = false;
  std::map<std::string, HttpAnswer, std::less<>> routes_;
  std::map<std::string, int, std::less<>> counts_;
  std::set<int> open_;
  std::vector<std::thread> handlers_;
};

}  // namespace host::test
