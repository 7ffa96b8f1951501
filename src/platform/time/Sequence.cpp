/*
 * Connects coroutines to the scheduler: each awaiter passes on its sequence's id, taken from the
 * promise that Scheduler::Start filled in. A Sequence destroys the coroutine frame it still holds;
 * after Release it holds none, and the scheduler destroys it instead.
 */
#include "platform/time/Sequence.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/time/Scheduler.h"

namespace curb {

void Sequence::promise_type::unhandled_exception() noexcept {
  Log::Error("sequence: an exception escaped a timed sequence; the game cannot go on");
  std::abort();
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().scheduler->WaitScaled(h.promise().id, seconds);
}

void WaitRealSeconds::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().scheduler->WaitReal(h.promise().id, seconds);
}

void WaitEndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().scheduler->WaitEndOfFrame(h.promise().id);
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().scheduler->WaitNextFrame(h.promise().id);
}

void Signal::Complete() {
  if (state_->done) return;
  state_->done = true;
  // With no waiter yet, only the flag is set, and a later co_await goes on without suspending.
  if (state_->scheduler && state_->waiter) state_->scheduler->SignalCompleted(state_->waiter);
}

bool Signal::Awaiter::await_ready() const noexcept { return state->done; }

void Signal::Awaiter::await_suspend(Sequence::Handle h) const noexcept {
  // Complete needs both to queue the waiter, as a signal knows no scheduler until something waits
  // on it.
  state->scheduler = h.promise().scheduler;
  state->waiter = h.promise().id;
  h.promise().scheduler->WaitSignal(h.promise().id);
}

}  // namespace curb
