#pragma once
// Work handed to the main thread by other threads (download results, SDK events). Game code only ever
// runs on the main thread; this queue is the one lock between the two worlds.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace curb {

class MainThreadQueue {
 public:
  /// Any thread: `fn` runs on the main thread in the next frame's time pass, in posting order.
  void Post(std::function<void()> fn);
  /// Main thread: runs what was posted so far (work posted meanwhile waits for the next call); returns
  /// how many ran. The engine calls it once a frame, before due sequences.
  size_t Drain();
  /// Drops what is queued without running it (shutdown).
  void Clear();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace curb
