#pragma once
// Runs independent pieces of work (file reads and decodes) on a few threads at once.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace curb {

/// Calls fn(i) for every i in [0, count) on up to `maxThreads` threads, the calling one among them,
/// and returns when all calls have returned. `fn` must be safe to run concurrently for distinct i.
template <typename Fn>
void ParallelFor(size_t count, Fn&& fn, unsigned maxThreads = 8) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>({count, size_t(std::max(1u, maxThreads)), size_t(cores)});
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) fn(i);
  };
  std::vector<std::jthread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
}

}  // namespace curb
