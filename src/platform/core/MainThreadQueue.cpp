/*
 * Holds the mutex just to append, count or swap out the list, so posted functions run unlocked.
 */
#include "platform/core/MainThreadQueue.h"

namespace curb {

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  // Run outside the lock: a handler may post again.
  for (auto& fn : batch) fn();
  return batch.size();
}

void MainThreadQueue::Clear() {
  // Declared before the lock, so it is destroyed after the unlock: destructors of dropped captures
  // may use the queue.
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(queue_);
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace curb
