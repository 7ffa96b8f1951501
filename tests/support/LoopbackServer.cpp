#include "support/LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace curb::test {

LoopbackServer::LoopbackServer() {
  // Without it every answer waits ~40 ms for the peer's delayed ACK.
  server_.set_tcp_nodelay(true);
  server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
}

LoopbackServer::~LoopbackServer() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::Start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: no port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() before the loop runs would be lost and the join would hang.
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace curb::test
