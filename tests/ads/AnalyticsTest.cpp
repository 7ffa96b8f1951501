// Analytics: the dependency check and its status codes, the collection switch, events with their
// parameters in order (the ad service's eight operations), the durable queue with its JSON lines,
// batches to a collector with retry, and a process killed in the middle of a batch.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/AdWorld.h"
#include "ads/FireBaseManager.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/net/Download.h"
#include "support/LoopbackServer.h"

// POSIX leaves this declaration to the program; posix_spawn needs it to pass on the environment.
extern char** environ;

namespace curb::test {
namespace {

// Reads one JSON value per line. A torn or malformed line makes parse throw and fails the test; a
// file that cannot be opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The engine with the runtime's analytics SDK: small batches and short retries, over `dataDir`
// (default the world's data folder), sending to `collector` when one is given.
struct AnalyticsWorld {
  std::filesystem::path data;
  TestWorld world;
  analytics::AnalyticsSdk* sdk;
  explicit AnalyticsWorld(std::string collector = {}, std::filesystem::path dataDir = {})
      : world([this, collector, dataDir](RuntimeConfig& c) {
          c.analytics = true;
          c.tuneAnalytics = [this, collector, dataDir](analytics::AnalyticsOptions& o) {
            data = dataDir.empty() ? o.dataDir : dataDir;
            o.dataDir = data;
            o.collectorUrl = collector;
            o.batchSize = 3;
            o.firstRetrySeconds = 0.5;
            o.maxRetrySeconds = 2;
          };
        }),
        sdk(world.runtime->analytics()) {}
};

TEST(Analytics, TheDependencyCheckReportsItsStatusAndCollectionGoesOnWhatever) {
  struct Case {
    const char* name;
    std::function<std::filesystem::path(const TempDir&)> folder;
    int status;
  };
  const Case cases[] = {
      {"writable folder", [](const TempDir& d) { return d.path() / "data"; }, analytics::kAvailable},
      {"a file stands where the folder should be", [](const TempDir& d) { return d.Write("data", "x"); },
       analytics::kFolderNotWritable},
      {"the queue's name is taken by a folder",
       [](const TempDir& d) {
         // A folder under the queue's file name keeps the database from being opened while the
         // data folder itself stays writable.
         std::filesystem::create_directories(d.path() / "data" / "analytics.sqlite3");
         return d.path() / "data";
       },
       analytics::kQueueUnavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the world, so the folder is removed only after the SDK using it is gone.
    TempDir dir;
    AnalyticsWorld w({}, c.folder(dir));
    LogCapture log;
    Log::SetStderr(false);
    GameObject* o = w.world.engine.CreateObject("FireBaseManager");
    auto* fb = o->AddComponent<FireBaseManager>();
    w.world.Frames(2);
    EXPECT_TRUE(log.Has("analytics: initialised successfully"));
    EXPECT_TRUE(w.sdk->collectionEnabled());
    // The application exists only for status 0, while collection is switched on in all three
    // cases.
    EXPECT_EQ(fb->application() != nullptr, c.status == 0);
    EXPECT_EQ(log.Contains("dependency check reported status " + std::to_string(c.status)), c.status != 0);
    Log::SetStderr(true);
  }
}

TEST(Analytics, OperationsLogTheirParametersInOrderAsText) {
  AdWorld ads;
  analytics::AnalyticsOptions o;
  o.dataDir = ads.world.dir.path() / "data";
  analytics::AnalyticsSdk sdk(ads.engine(), o, nullptr);
  ads.ads->OneParamAnalyticsFunc("before", "a", "1");  // collection is off: dropped
  sdk.SetAnalyticsCollectionEnabled(true);
  ads.ads->OneParamAnalyticsFunc("one", "a", "1");
  ads.ads->TwoParamAnalyticsFunc("e", "a", "1", "b", "2");
  ads.ads->EightParamAnalyticsFunc("eight", "p1", "1", "p2", "2", "p3", "3", "p4", "4", "p5", "5", "p6", "6", "p7", "7",
                                   "p8", "8");
  // Empty names and a 300-character value check that nothing is dropped, renamed or shortened.
  ads.ads->ThreeParamAnalyticsFunc("", "", "", "x", "", "long", std::string(300, 'v'));
  // Read without running a frame: each event is in the file by the time its call returns.
  const auto lines = Lines(o.dataDir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 5u);  // session_start, then the four
  EXPECT_EQ(lines[0]["name"], "session_start");
  EXPECT_EQ(lines[1]["name"], "one");
  EXPECT_EQ(lines[2]["params"], nlohmann::json::parse(R"([{"name":"a","value":"1"},{"name":"b","value":"2"}])"));
  ASSERT_EQ(lines[3]["params"].size(), 8u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(lines[3]["params"][k]["name"], "p" + std::to_string(k + 1));
    EXPECT_EQ(lines[3]["params"][k]["value"], std::to_string(k + 1));
  }
  EXPECT_EQ(lines[4]["name"], "") << "names are passed on as they are";
  EXPECT_EQ(lines[4]["params"][2]["value"].get<std::string>().size(), 300u);
  std::set<std::string> ids;
  for (const auto& l : lines) ids.insert(l["id"].get<std::string>());
  EXPECT_EQ(ids.size(), lines.size()) << "every event has its own id";
  EXPECT_EQ(sdk.queued(), 5) << "no collector: everything stays on the machine";
}

// A collector that takes batches, or refuses them while `refuse` holds.
struct Collector {
  LoopbackServer http;
  std::mutex mutex;
  // A multiset keeps repeated ids, so a batch delivered twice can be told from one delivered once.
  std::multiset<std::string> received;  // ids, once per delivery
  std::atomic<int> posts{0};
  std::atomic<bool> refuse{false};
  std::atomic<int> holdFirstMs{0};
  std::atomic<bool> firstArrived{false};
  Collector() {
    http.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on the server's threads, so the counter is atomic and exactly one post
      // gets number 1.
      const int n = ++posts;
      if (n == 1 && holdFirstMs > 0) {
        // Raised before the sleep, so a test can act while the batch is being held.
        firstArrived = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(holdFirstMs.load()));
      }
      // Refuses before reading the body, so no id of a refused batch is recorded.
      if (refuse) {
        res.status = 503;
        return;
      }
      // With exceptions turned off, bad JSON comes back as a discarded value and is answered with
      // 400.
      auto body = nlohmann::json::parse(req.body, nullptr, false);
      if (body.is_discarded() || !body.contains("events")) {
        res.status = 400;
        return;
      }
      std::lock_guard lock(mutex);
      for (const auto& e : body["events"]) received.insert(e["id"].get<std::string>());
      res.status = 200;
    });
    http.Start();
  }
  std::string url() const { return http.base() + "/collect"; }
};

TEST(Analytics, BatchesLeaveTheQueueOnlyWhenTheCollectorTookThem) {
  Collector collector;
  collector.refuse = true;
  AnalyticsWorld w(collector.url());
  w.world.engine.downloads().SetRepeatable(true);
  w.sdk->SetAnalyticsCollectionEnabled(true);
  // Six laps and the session_start make the seven events expected below.
  for (int i = 0; i < 6; ++i) w.sdk->LogEvent("lap", {{"i", std::to_string(i)}});
  w.world.Frames(60);  // one second: the first refusal and one retry after half a second
  EXPECT_EQ(w.sdk->queued(), 7);
  const int refused = collector.posts;
  EXPECT_GE(refused, 2);
  EXPECT_LE(refused, 3) << "the retry waits: 0.5 s, then 1 s";
  collector.refuse = false;
  // Three seconds outlast the longest retry wait of two, leaving time for all three batches.
  w.world.Frames(60 * 3);
  EXPECT_EQ(w.sdk->queued(), 0);
  std::lock_guard lock(collector.mutex);
  // Seven deliveries and seven distinct ids together mean that each event arrived exactly once.
  EXPECT_EQ(collector.received.size(), 7u);
  EXPECT_EQ(std::set<std::string>(collector.received.begin(), collector.received.end()).size(), 7u);
}

// Starts the child program with a data folder, a collector address and an event count. With pidOut
// it returns 0 once the child is started, and the caller must wait for it. Otherwise it waits and
// returns the exit code, or -1 if the start failed or a signal ended the child.
int RunChild(const std::filesystem::path& data, const std::string& url, int n, pid_t* pidOut = nullptr) {
  const std::string count = std::to_string(n), dir = data.string();
  const char* argv[] = {CURB_ANALYTICS_CHILD, dir.c_str(), url.c_str(), count.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, CURB_ANALYTICS_CHILD, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  if (pidOut) {
    *pidOut = pid;
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Analytics, AKillDuringABatchLosesNoEventAndTheCollectorCountsEachOnce) {
  Collector collector;
  // Holds the first batch for 1.5 s, the window in which the child is killed.
  collector.holdFirstMs = 1500;
  TempDir dir;
  pid_t pid = 0;
  ASSERT_EQ(RunChild(dir.path(), collector.url(), 100, &pid), 0);
  // Polls for at least ten seconds before giving up.
  for (int i = 0; i < 1000 && !collector.firstArrived; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(collector.firstArrived) << "the first batch reached the collector";
  kill(pid, SIGKILL);  // the collector still holds the batch: it will take it, the game will not hear so
  int status = 0;
  waitpid(pid, &status, 0);
  // Proves that the signal ended the child and that it had not already exited by itself.
  ASSERT_TRUE(WIFSIGNALED(status));
  // Longer than the 1.5 s hold, so the ids of the held batch are recorded before the second run
  // sends them again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1700));
  // A count of 0 adds no laps; this run contributes only its own session start.
  ASSERT_EQ(RunChild(dir.path(), collector.url(), 0), 0) << "the second run sends what is left";
  std::lock_guard lock(collector.mutex);
  const std::set<std::string> unique(collector.received.begin(), collector.received.end());
  EXPECT_EQ(unique.size(), 102u) << "100 laps and two session starts, each counted once";
  EXPECT_GT(collector.received.size(), unique.size()) << "the batch of the killed run was sent again";
  // Every lap arrived: the ids of the first run's laps are its run id with 2..101.
  const auto lines = Lines(dir.path() / "analytics.jsonl");
  // Both runs append to the same file, so it lists all 102 events to look up among the received
  // ids.
  ASSERT_EQ(lines.size(), 102u);
  for (const auto& l : lines) EXPECT_EQ(unique.count(l["id"].get<std::string>()), 1u) << l.dump();
}

// A link planted in the data folder in place of the queue, its log or the lines file is moved aside
// with one line and never written through: what it names stays as it was and the events go on.
TEST(Analytics, ALinkInPlaceOfItsFilesIsMovedAsideAndNeverWrittenThrough) {
  for (const char* planted : {"analytics.sqlite3", "analytics.sqlite3-wal", "analytics.jsonl"}) {
    SCOPED_TRACE(planted);
    TempDir dir;
    const std::filesystem::path data = dir.path() / "data", elsewhere = dir.path() / "profile";
    std::filesystem::create_directories(data);
    { std::ofstream(elsewhere) << "export PATH=/usr/bin\n"; }
    std::filesystem::create_symlink(elsewhere, data / planted);
    LogCapture log;
    {
      AnalyticsWorld w({}, data);
      w.sdk->SetAnalyticsCollectionEnabled(true);
      w.sdk->LogEvent("lap", {{"n", "1"}});
      EXPECT_EQ(w.sdk->queued(), 2);
    }
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "export PATH=/usr/bin\n");
    EXPECT_FALSE(std::filesystem::is_symlink(data / planted));
    EXPECT_EQ(Lines(data / "analytics.jsonl").size(), 2u);
    int mentions = 0;
    for (const std::string& line : log.lines()) mentions += line.find("is a symbolic link; moved it to") != std::string::npos;
    EXPECT_EQ(mentions, 1);
  }
}

}  // namespace
}  // namespace curb::test
