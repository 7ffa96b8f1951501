#pragma once
// Runs timed sequences and delayed invocations in a fixed order. Each wait kind has its own queue,
// ordered by (wake time, insertion order); an entry added during a pass waits for the next pass, so
// nothing resumes twice in one pass and a zero wait cannot spin.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/time/Sequence.h"

namespace curb {

class GameObject;

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Starts a sequence owned by `owner` and runs it up to its first wait. Returns its id.
  uint64_t Start(GameObject* owner, Sequence sequence);
  /// Calls `fn` after `delay` scaled seconds unless `owner` is destroyed first (hiding does not cancel).
  void Invoke(GameObject* owner, double delay, std::function<void()> fn);

  /// Ends every sequence of `owner` (and its invocations too when `alsoInvocations`). A sequence that is
  /// running right now ends at its next wait.
  void KillOwnedBy(const GameObject* owner, bool alsoInvocations);
  void KillAll();

  // The passes of a frame, called by the engine with the times sampled for the frame.
  void BeginFrame(uint64_t frame, double scaledNow, double realNow);
  void RunTimePass();      // scaled and real waits, signals and next-frame waits that are due, then invocations
  void RunEndOfFramePass();

  /// Live sequences, for tests.
  size_t liveCount() const { return entries_.size(); }
  bool IsLive(uint64_t id) const { return entries_.count(id) != 0; }

  // Used by the awaiters.
  void WaitScaled(uint64_t id, double seconds);
  void WaitReal(uint64_t id, double seconds);
  void WaitEndOfFrame(uint64_t id);
  void WaitNextFrame(uint64_t id);
  void WaitSignal(uint64_t id);
  void SignalCompleted(uint64_t id);

 private:
  struct Entry {
    Sequence::Handle handle;
    const GameObject* owner = nullptr;
    bool running = false;
    bool killed = false;
  };
  struct Wait {
    double wake = 0;
    uint64_t order = 0;
    uint64_t id = 0;
    uint64_t frame = 0;  // frame in which the wait began
    bool operator<(const Wait& o) const { return wake != o.wake ? wake < o.wake : order < o.order; }
  };
  struct Invocation {
    double wake;
    uint64_t order;
    const GameObject* owner;
    std::function<void()> fn;
  };

  void Resume(uint64_t id);
  void Finish(std::map<uint64_t, Entry>::iterator it);
  void RunQueue(std::vector<Wait>& queue, double now, bool needLaterFrame);
  void Push(std::vector<Wait>& queue, uint64_t id, double wake);

  std::map<uint64_t, Entry> entries_;
  std::vector<Wait> scaled_, real_, endOfFrame_, nextFrame_, signalled_;
  std::vector<Invocation> invocations_;
  uint64_t nextId_ = 1;
  uint64_t order_ = 0;
  uint64_t frame_ = 0;
  double scaledNow_ = 0;
  double realNow_ = 0;
};

}  // namespace curb
