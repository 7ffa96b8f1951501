#include "app/StepLoop.h"

#include <chrono>
#include <thread>

#include "app/GameWindow.h"
#include "app/Track.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/time/StepClock.h"

namespace curb {

StepLoopRun RunStepLoop(Engine& engine, GameWindow* window, const StepLoop& loop) {
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  const bool byClock = loop.byClock && window;
  StepLoopRun run;
  StepClock clock;
  // The first frame runs its step at once.
  Clock::time_point counted = Clock::now() - std::chrono::duration_cast<Clock::duration>(Seconds(StepClock::kStep));
  Clock::time_point read = counted;
  auto more = [&] { return !engine.quitRequested() && (!loop.steps || run.steps < *loop.steps); };
  while (more()) {
    int due = 1;
    double dt = StepClock::kStep;
    if (byClock) {
      const Clock::time_point now = Clock::now();
      due = clock.Advance(Seconds(now - counted).count());
      counted = now;
      if (due == 0) {
        // Ahead of the clock (a fast machine without vsync): nothing to show until the next step.
        std::this_thread::sleep_for(Seconds(clock.untilNextStep()));
        continue;
      }
      dt = Seconds(now - read).count();
      read = now;
    }
    if (loop.beforeEvents) loop.beforeEvents(run.steps);
    if (window) {
      window->BeforeFrame(dt);
      if (window->quitRequested()) break;
    }
    for (int i = 0; i < due && more(); ++i) {
      const long step = run.steps;
      // Every step works out what it sees; only the frame's last is drawn.
      if (window) window->renderer().SetDrawing(i + 1 == due || (loop.steps && step + 1 == *loop.steps));
      if (loop.player) loop.player->BeforeStep(engine, step);
      engine.RunFrame(StepClock::kStep);
      if (loop.recorder) loop.recorder->AfterStep(engine, step);
      if (window) window->ForgetPresses();
      ++run.steps;
      if (loop.afterStep) loop.afterStep(step);
    }
    ++run.frames;
  }
  if (window) window->renderer().SetDrawing(true);
  return run;
}

}  // namespace curb
