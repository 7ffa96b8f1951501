// A game process for the analytics crash test: logs N events into the queue of a data folder, then
// sends what is queued to a collector, frame by frame, until the queue is empty. The test kills it
// with SIGKILL in the middle of a batch and starts it again with N = 0.
//
//   curbline_analytics_child DATA_DIR COLLECTOR_URL N

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Runtime.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  using namespace curb;
  if (argc != 4) return 2;
  Log::SetStderr(false);
  // The game's runtime with analytics alone: nothing else takes part in what is measured.
  RuntimeConfig config;
  config.dataDir = argv[1];
  config.repeatableLoads = false;  // real threads, real time
  config.physics = config.animation = config.engineSound = config.render = config.ads = false;
  const std::string collector = argv[2];
  config.tuneAnalytics = [&collector](analytics::AnalyticsOptions& options) {
    options.collectorUrl = collector;
    options.batchSize = 40;
    options.firstRetrySeconds = 0.05;
    options.maxRetrySeconds = 0.2;
  };
  auto runtime = Runtime::Create(std::move(config));
  Engine& engine = runtime->engine();
  analytics::AnalyticsSdk& sdk = *runtime->analytics();
  sdk.SetAnalyticsCollectionEnabled(true);  // this logs the run's session_start too
  const int n = std::atoi(argv[3]);
  for (int i = 0; i < n; ++i) sdk.LogEvent("lap", {{"index", std::to_string(i)}});
  const auto start = std::chrono::steady_clock::now();
  while (sdk.queued() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    engine.RunFrame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("left %d\n", sdk.queued());
  return sdk.queued() == 0 ? 0 : 1;
}
