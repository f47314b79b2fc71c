// A small HTTP collector on 127.0.0.1 for the analytics sender's tests: it runs in a thread,
// reads each POST (headers and body) and answers as its mode says.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace junk::test {

// Gives the sender's tests a real HTTP endpoint on the loopback address. The constructor opens the
// socket and starts a thread that serves one connection at a time: it reads a whole request,
// stores it under the mutex and answers by the current mode. Tests read copies of the stored
// requests from their own thread, and may change the mode at any time because it is atomic. The
// destructor sets the stop flag, which the thread's loops check, and joins before closing the
// socket.
class CollectorStub {
 public:
  enum class Mode { Accept, Fail500, Slow };

  struct Request {
    std::string batchHeader;  // the X-Batch-Id header
    std::string apiKey;       // the X-Api-Key header, empty when absent
    nlohmann::json body;
  };

  explicit CollectorStub(Mode mode, int slowMs = 400) : mode_(mode), slowMs_(slowMs) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays 0, so the system picks a free one, and getsockname reads it back. Tests
    // running side by side therefore do not compete for a port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, when the socket is listening and the port is known. A client that connects
    // before the thread accepts waits in the backlog.
    thread_ = std::thread([this] { Serve(); });
  }
  ~CollectorStub() {
    stop_ = true;
    // The socket may be closed only after the join, since the thread could still be polling it.
    thread_.join();
    ::close(fd_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batches"; }
  /// Requests answered (in every mode), in arrival order.
  std::vector<Request> requests() const {
    std::lock_guard lock(mu_);
    return requests_;
  }
  size_t count() const {
    std::lock_guard lock(mu_);
    return requests_.size();
  }
  void SetMode(Mode m) { mode_ = m; }

  /// An address where nothing listens: connections to it are refused.
  static std::string RefusingUrl() {
    // Binding finds a free port, and closing the socket without listening leaves that port with
    // nobody behind it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/batches";
  }

 private:
  // Looks the name up in a lowercase copy, as header names ignore case, and cuts the value from
  // the original. The line break before the name keeps it from matching inside another header or
  // the request line. Returns an empty string when the header is absent.
  static std::string Header(const std::string& head, const std::string& name) {
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string key = "\r\n" + name + ":";
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t at = lower.find(key);
    if (at == std::string::npos) return "";
    size_t from = at + key.size();
    while (from < head.size() && head[from] == ' ') ++from;
    return head.substr(from, head.find("\r\n", from) - from);
  }

  bool Wait(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    // A timeout and an error both give false, so callers simply go round their loop and check the
    // stop flag again.
    return ::poll(&p, 1, ms) > 0;
  }

  void Serve() {
    while (!stop_) {
      if (!Wait(fd_, 20)) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      Handle(c);
      ::close(c);
    }
  }

  // Reads until the length named in the headers has arrived. A client that closes early or takes
  // over two seconds is dropped without an answer and is not counted.
  void Handle(int c) {
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    size_t need = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      if (!Wait(c, 20)) continue;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      data.append(buf, static_cast<size_t>(n));
      if (headEnd == std::string::npos) {
        // Searches all the data so far, because the blank line may be split between two reads.
        headEnd = data.find("\r\n\r\n");
        if (headEnd == std::string::npos) continue;
        // The total is the header end, four bytes of blank line and the body: 100 + 4 + 50 is 154.
        // The leading "0" turns an absent length into 0 where an empty string would throw. Two
        // bytes past the header end are kept so that the last header still ends in a line break.
        need = headEnd + 4 + std::stoul("0" + Header(data.substr(0, headEnd + 2), "Content-Length"));
      }
      if (data.size() >= need) break;
    }
    if (headEnd == std::string::npos || data.size() < need) return;
    const std::string head = data.substr(0, headEnd + 2);
    Request r;
    r.batchHeader = Header(head, "X-Batch-Id");
    r.apiKey = Header(head, "X-Api-Key");
    // With exceptions off, a body that is not JSON becomes a discarded value and does not end the
    // thread with a throw.
    r.body = nlohmann::json::parse(data.substr(headEnd + 4, need - headEnd - 4), nullptr, false);
    // Read once, so a mode change during the wait cannot alter the answer to this request.
    const Mode mode = mode_;
    if (mode == Mode::Slow) {
      // Longer than the sender waits: it gives up first.
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(slowMs_);
      while (!stop_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
      // Stored before the answer goes out, so a client that has its answer can rely on the request
      // being in the list.
      std::lock_guard lock(mu_);
      requests_.push_back(r);
    }
    // Slow mode also ends in a 200. The sender may have hung up by then, so the send below asks
    // for no signal, which could end the test process.
    const std::string answer = mode == Mode::Fail500
                                   ? "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                   : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
  }

  std::atomic<Mode> mode_;
  int slowMs_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  std::vector<Request> requests_;
  std::thread thread_;
};

/// Polls `done` every few milliseconds for at most `seconds`.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 5) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

}  // namespace junk::test
