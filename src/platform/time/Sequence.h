#pragma once
// Timed sequences: C++20 coroutines that run in steps between frames on the main thread.
//
//   Sequence LevelCompleteFun() { co_await WaitSeconds(3); panel->SetActive(true); }
//
// A sequence is lazy: it does nothing until a component hands it to StartSequence, which runs it at
// once up to its first wait. It belongs to that component's object: hiding or destroying the object
// ends it. Take parameters by value: references dangle after the first wait.

#include <coroutine>
#include <cstdint>
#include <memory>

namespace curb {

class Scheduler;

class Sequence {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint64_t id = 0;

    Sequence get_return_object() noexcept {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    [[noreturn]] void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  /// Hands the coroutine frame over to its new owner (the scheduler).
  Handle Release() noexcept {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

/// Waits this many seconds of scaled game time (stands still while the time scale is 0). Resumes on a
/// later frame at the earliest, so a wait of 0 still yields.
struct WaitSeconds {
  // A constructor rather than aggregate parentheses, which clang 14 (the fuzz build) lacks.
  constexpr WaitSeconds(double s) noexcept : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits this many seconds of real time; goes on while the game is paused.
struct WaitRealSeconds {
  // A constructor rather than aggregate parentheses, which clang 14 (the fuzz build) lacks.
  constexpr WaitRealSeconds(double s) noexcept : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until the end of the current frame, after rendering.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits one frame: resumes in the next frame's sequence pass.
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct SignalState {
  bool done = false;
  Scheduler* scheduler = nullptr;
  uint64_t waiter = 0;
};

/// Something completed on the main thread later (a download, an SDK event). Shared by the waiter and
/// whoever completes it; completing twice is harmless.
class Signal {
 public:
  bool done() const { return state_->done; }
  /// Marks the signal done; waiting sequences resume in the next sequence pass.
  void Complete();

  struct Awaiter {
    std::shared_ptr<SignalState> state;
    bool await_ready() const noexcept;
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<SignalState> state_ = std::make_shared<SignalState>();
  friend class Scheduler;
};

}  // namespace curb
