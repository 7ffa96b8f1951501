#pragma once
// An HTTP server on 127.0.0.1 with a port of its own, serving in a background thread for one test.
// Handlers are cpp-httplib's; register them through server() before calling Start().

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace curb::test {

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();  ///< stops the server and joins its thread
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }
  /// Binds an ephemeral port and starts serving; returns once requests are accepted.
  void Start();
  /// "http://127.0.0.1:<port>"
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Requests answered so far (any path).
  int requests() const { return requests_.load(); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> requests_{0};
};

}  // namespace curb::test
