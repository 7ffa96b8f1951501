// A game process for the analytics crash test: logs N events into the queue of a data folder, then
// sends what is queued to a collector, frame by frame, until the queue is empty. The test kills it
// with SIGKILL in the middle of a batch and starts it again with N = 0.
//
//   curbline_analytics_child DATA_DIR COLLECTOR_URL N

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

int main(int argc, char** argv) {
  using namespace curb;
  if (argc != 4) return 2;
  Log::SetStderr(false);
  EngineConfig config;
  config.dataDir = argv[1];
  config.repeatableLoads = false;  // real threads, real time
  Engine engine(config);
  engine.SetPrefs(PrefsStore::OpenInMemory());
  analytics::AnalyticsOptions options;
  options.dataDir = argv[1];
  options.collectorUrl = argv[2];
  options.batchSize = 40;
  options.firstRetrySeconds = 0.05;
  options.maxRetrySeconds = 0.2;
  analytics::AnalyticsSdk sdk(engine, options, std::make_unique<analytics::DownloadBatchSender>(engine.downloads()));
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
