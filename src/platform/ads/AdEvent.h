#pragma once
// A list of handlers for one SDK event. Handlers run on the main thread, in subscription order.

#include <functional>
#include <utility>
#include <vector>

namespace curb::ads {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  AdEvent& operator+=(Handler handler) {
    handlers_.push_back(std::move(handler));
    return *this;
  }
  /// Calls every handler; a handler subscribed during the call runs from the next one on.
  void operator()(Args... args) const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(args...);
  }
  size_t size() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace curb::ads
