/*
 * Drives coroutines and delayed calls from a map of live entries and five wait queues. A wait
 * stores only an id; a later pass looks the id up and resumes the sequence, which then queues its
 * next wait or ends. Ids are not reused, so a wait left behind by a killed sequence finds no entry
 * and does nothing. BeginFrame must come before a frame's passes, since waits are measured against
 * the times it stores.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>

namespace curb {

Scheduler::~Scheduler() { KillAll(); }

uint64_t Scheduler::Start(GameObject* owner, Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  // An empty sequence yields 0, which is no valid id because nextId_ starts at 1.
  if (!h) return 0;
  uint64_t id = nextId_++;
  // The awaiters read both fields from the promise, so they must be set before the first resume.
  h.promise().scheduler = this;
  h.promise().id = id;
  entries_.emplace(id, Entry{h, owner});
  Resume(id);
  return id;
}

void Scheduler::Invoke(GameObject* owner, double delay, std::function<void()> fn) {
  invocations_.push_back(Invocation{scaledNow_ + delay, order_++, owner, std::move(fn)});
}

void Scheduler::Resume(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  it->second.running = true;
  it->second.handle.resume();
  // The sequence may have started or ended others; look it up again.
  it = entries_.find(id);
  if (it == entries_.end()) return;
  it->second.running = false;
  if (it->second.killed || it->second.handle.done()) Finish(it);
}

void Scheduler::Finish(std::map<uint64_t, Entry>::iterator it) {
  Sequence::Handle h = it->second.handle;
  // Erased first, so that code run by the destructors in the coroutine frame no longer finds the
  // entry.
  entries_.erase(it);
  h.destroy();
}

void Scheduler::KillOwnedBy(const GameObject* owner, bool alsoInvocations) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (it->second.owner == owner) {
      if (it->second.running) {
        // A coroutine must not be destroyed while it executes; Resume finishes it once control
        // comes back.
        it->second.killed = true;
      } else {
        Finish(it);
      }
    }
    it = next;
  }
  if (alsoInvocations) {
    std::erase_if(invocations_, [owner](const Invocation& inv) { return inv.owner == owner; });
  }
}

void Scheduler::KillAll() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (it->second.running) {
      it->second.killed = true;
    } else {
      Finish(it);
    }
    it = next;
  }
  invocations_.clear();
}

void Scheduler::BeginFrame(uint64_t frame, double scaledNow, double realNow) {
  frame_ = frame;
  scaledNow_ = scaledNow;
  realNow_ = realNow;
}

void Scheduler::Push(std::vector<Wait>& queue, uint64_t id, double wake) {
  queue.push_back(Wait{wake, order_++, id, frame_});
}

void Scheduler::WaitScaled(uint64_t id, double seconds) { Push(scaled_, id, scaledNow_ + seconds); }
void Scheduler::WaitReal(uint64_t id, double seconds) { Push(real_, id, realNow_ + seconds); }
void Scheduler::WaitEndOfFrame(uint64_t id) { Push(endOfFrame_, id, 0); }
void Scheduler::WaitNextFrame(uint64_t id) { Push(nextFrame_, id, 0); }
void Scheduler::WaitSignal(uint64_t) {}
void Scheduler::SignalCompleted(uint64_t id) { Push(signalled_, id, 0); }

void Scheduler::RunQueue(std::vector<Wait>& queue, double now, bool needLaterFrame) {
  // Only what was queued before this pass, and due; small float error must not cost a frame.
  const uint64_t passStart = order_;
  // Due waits leave the queue before any is resumed, because a resumed sequence may push into this
  // same queue.
  std::vector<Wait> due;
  std::erase_if(queue, [&](const Wait& w) {
    // With needLaterFrame, a zero wait begun in frame 10 is passed over until frame 11.
    bool ready = w.order < passStart && w.wake <= now + 1e-9 && (!needLaterFrame || w.frame < frame_);
    if (ready) due.push_back(w);
    return ready;
  });
  std::sort(due.begin(), due.end());
  for (const Wait& w : due) Resume(w.id);
}

void Scheduler::RunTimePass() {
  RunQueue(scaled_, scaledNow_, true);
  RunQueue(real_, realNow_, true);
  RunQueue(nextFrame_, 0, true);
  RunQueue(signalled_, 0, false);

  // Read after the queues above, so a zero-delay call added by a sequence they resumed still runs
  // in this pass; one added by a due call waits.
  const uint64_t passStart = order_;
  std::vector<Invocation> due;
  std::erase_if(invocations_, [&](Invocation& inv) {
    bool ready = inv.order < passStart && inv.wake <= scaledNow_ + 1e-9;
    if (ready) due.push_back(std::move(inv));
    return ready;
  });
  std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
    return a.wake != b.wake ? a.wake < b.wake : a.order < b.order;
  });
  // Destruction is deferred to the end of the step, so every owner here is still alive.
  for (Invocation& inv : due) inv.fn();
}

void Scheduler::RunEndOfFramePass() { RunQueue(endOfFrame_, 0, false); }

}  // namespace curb

