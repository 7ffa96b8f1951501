#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/Download.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

using namespace std::chrono_literals;

// Serves the answers every case below asks for.
struct Server : test::LoopbackServer {
  Server() {
    auto& s = server();
    s.Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    s.Get("/nofill", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
    // 65536 bytes, far over the 1024-byte cap in the table. The status is still 200 there, so a
    // good status alone doesn't make a response ok.
    s.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
    });
    // The 600 ms delay outlasts the 0.2 s timeout in the table, and keeps a request unfinished
    // long enough to be cancelled.
    s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
      std::this_thread::sleep_for(600ms);
      r.set_content("late", "text/plain");
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    s.Get("/hop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/text"); });
    // A redirect from http to a file URL has to fail, although a file URL asked for directly is
    // allowed.
    s.Get("/tofile", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/hostname"); });
    s.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(q.body + "|" + q.get_header_value("X-Batch"), "text/plain");
    });
    // Started last, once the routes above are registered.
    Start();
  }
};

// Runs the request through a downloader and hands the result over the way the engine does.
net::Response FetchNow(net::Request request) {
  // Declared before the downloader, so it is destroyed after it and outlives whatever the
  // downloader still posts.
  MainThreadQueue queue;
  net::Downloader downloader(queue);
  net::Response got;
  bool called = false;
  downloader.Start(std::move(request), [&](const net::Response& r) {
    got = r;
    called = true;
  });
  // WaitIdle has to come before Drain: it lets the transfer finish and post its result, and
  // draining earlier could find an empty queue and leave the callback uncalled.
  downloader.WaitIdle();
  queue.Drain();
  EXPECT_TRUE(called);
  return got;
}

TEST(Download, AnswersEndAsTheyShould) {
  Server server;
  test::TempDir dir;
  const auto file = dir.Write("feed.json", "{\"slots\":[]}");
  // The folder of a feed the player set to a file:/// address: only there are local files read.
  const auto local = net::AddressScope::OfSource("file://" + file.string(), false);
  struct Case {
    std::string url;
    double timeout;
    size_t cap;
    bool ok;
    long status;
    std::string body;
    std::string error;  // a part of the error line
    net::AddressScope scope = {};
  } cases[] = {
      {server.base() + "/text", 5, 1024, true, 200, "hello", ""},
      {server.base() + "/hop", 5, 1024, true, 200, "hello", ""},
      {server.base() + "/nofill", 5, 1024, true, 204, "", ""},
      {server.base() + "/missing", 5, 1024, false, 404, "", "status 404"},
      {server.base() + "/broken", 5, 1024, false, 500, "", "status 500"},
      {server.base() + "/huge", 5, 1024, false, 200, "", "larger than 1024 bytes"},
      {server.base() + "/slow", 0.2, 1024, false, 0, "", "imed out"},
      {server.base() + "/loop", 5, 1024, false, 0, "", "edirect"},
      {server.base() + "/tofile", 5, 1024, false, 0, "", ""},
      {server.base() + "/tofile", 5, 1024, false, 0, "", "", local},
      {"file://" + file.string(), 5, 1024, true, 200, "{\"slots\":[]}", "", local},
      {"file://" + file.string() + "?7", 5, 1024, true, 200, "{\"slots\":[]}", "", local},
      {"file://" + (dir.path() / "none.json").string(), 5, 1024, false, 404, "", "no file", local},
      {"file://" + file.string(), 5, 4, false, 0, "", "larger than 4 bytes", local},
      {"file://" + file.string(), 5, 1024, false, 0, "", "came from a web source"},
      {"ftp://127.0.0.1/x", 5, 1024, false, 0, "", "is not http or https"},
      {"gopher://127.0.0.1/", 5, 1024, false, 0, "", "is not http or https", local},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + (c.scope.folder().empty() ? " (web only)" : " (in " + c.scope.folder() + ")"));
    net::Response r = FetchNow({.url = c.url, .timeoutSeconds = c.timeout, .maxBytes = c.cap, .maxRedirects = 3,
                                .scope = c.scope});
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.status) {
      EXPECT_EQ(r.status, c.status);
    }
    if (c.ok) {
      EXPECT_EQ(r.body, c.body);
    } else {
      EXPECT_FALSE(r.error.empty());
    }
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(Download, PostsItsBodyAndHeaders) {
  Server server;
  net::Response r = FetchNow({.url = server.base() + "/echo", .method = "POST", .body = "[1,2]",
                         .headers = {"X-Batch: 7"}});
  ASSERT_TRUE(r.ok) << r.error;
  // The echo joins the body and the X-Batch value with a bar, so one comparison shows that both
  // arrived.
  EXPECT_EQ(r.body, "[1,2]|7");
}

TEST(Download, ResultsArriveOnlyThroughTheQueueAndAfterCancelNever) {
  Server server;
  MainThreadQueue queue;
  net::Downloader downloader(queue);
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> onMain{0}, elsewhere{0};
  // Counts by the thread it runs on, so a callback made from a worker thread would show up in
  // elsewhere.
  auto count = [&](const net::Response&) { (std::this_thread::get_id() == mainId ? onMain : elsewhere)++; };
  auto kept = downloader.Start({.url = server.base() + "/text"}, count);
  auto cancelled = downloader.Start({.url = server.base() + "/slow"}, count);
  cancelled->Cancel();
  downloader.WaitIdle();
  EXPECT_FALSE(kept->done());  // nothing lands before the main thread drains
  EXPECT_EQ(onMain + elsewhere, 0);
  queue.Drain();
  EXPECT_TRUE(kept->done());
  // A cancelled download never becomes done, even after the drain, so done() can't be used to wait
  // for one.
  EXPECT_FALSE(cancelled->done());
  EXPECT_EQ(onMain, 1);
  EXPECT_EQ(elsewhere, 0);
}

TEST(Download, DestroyingTheDownloaderCancelsWhatRunsAndWhatWaits) {
  Server server;
  MainThreadQueue queue;
  int callbacks = 0;
  {
    // The inner scope destroys the downloader right after the three starts, while /slow still
    // needs 600 ms to answer. The queue is drained only afterwards, so a result that slipped into
    // it would be counted.
    net::Downloader downloader(queue, 1);
    for (int i = 0; i < 3; ++i)
      downloader.Start({.url = server.base() + "/slow", .timeoutSeconds = 30}, [&](const net::Response&) { ++callbacks; });
  }
  queue.Drain();
  EXPECT_EQ(callbacks, 0);
}

TEST(MainThreadQueue, RunsInPostingOrderAndLeavesLaterPostsForTheNextDrain) {
  MainThreadQueue queue;
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) queue.Post([&ran, i] { ran.push_back(i); });
  });
  // Joining first puts the worker's 100 entries ahead of the one posted next.
  worker.join();
  // The outer entry posts the inner one while the queue is being drained. The first drain
  // therefore runs 100 + 1 = 101 entries and leaves the inner one pending.
  queue.Post([&] { queue.Post([&] { ran.push_back(-1); }); });
  EXPECT_EQ(queue.Drain(), 101u);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[size_t(i)], i);
  EXPECT_EQ(queue.pending(), 1u);
  queue.Drain();
  EXPECT_EQ(ran.back(), -1);
}

// A sequence waits on a download and resumes in the frame its result is handed over.
class Fetcher : public Component {
 public:
  std::string url;
  std::string got;
  uint64_t resumedFrame = 0;
  void OnStart() override { StartSequence(Run()); }
  Sequence Run() {
    auto d = engine().downloads().Start({.url = url});
    co_await *d;
    // Runs after the wait has ended, so the response is complete. A failure is stored as text,
    // which makes the comparison in the test print the reason.
    got = d->response().ok ? d->response().body : "error: " + d->response().error;
    resumedFrame = engine().time().frameCount;
  }
};

TEST(Download, ASequenceWaitsForItAndRepeatableRunsTakeTheSameFrames) {
  Server server;
  // Each run gets a new world but the same server, and both must resume in the same frame however
  // long the transfer really took.
  for (int run = 0; run < 2; ++run) {
    test::TestWorld world;
    ASSERT_TRUE(world.engine.downloads().repeatable());
    auto* fetcher = world.engine.CreateObject("Fetcher")->AddComponent<Fetcher>();
    fetcher->url = server.base() + "/text";
    world.Frames(3);
    EXPECT_EQ(fetcher->got, "hello");
    // Started in frame 1's start pass and finished there; handed over in the same frame's time pass.
    EXPECT_EQ(fetcher->resumedFrame, 1u);
  }
}

// A server that takes a question and never answers until the test lets it go.
struct HangingServer : test::LoopbackServer {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  HangingServer() {
    server().Get("/hang", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock lock(mutex);
      released.wait_for(lock, std::chrono::seconds(20), [this] { return release; });
      r.set_content("late", "text/plain");
    });
    server().Get("/quick", [](const httplib::Request&, httplib::Response& r) { r.set_content("quick", "text/plain"); });
    Start();
  }
  ~HangingServer() {
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    released.notify_all();
  }
};

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A file:/// source reads only regular files inside its folder: a pipe, a device, a link leading out
// and a folder are refused at once, never waited on.
TEST(Download, AFileSourceReadsOnlyRegularFilesInsideItsFolder) {
  test::TempDir dir;
  namespace fs = std::filesystem;
  const fs::path folder = dir.path() / "feed";
  fs::create_directories(folder / "sub");
  dir.Write("feed/1.json", "{}");
  dir.Write("outside.txt", "secret");
  ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "zero.png");
  fs::create_symlink("/dev/ptmx", folder / "ptmx.png");
  fs::create_symlink(dir.path() / "outside.txt", folder / "out.png");
  fs::create_symlink(folder / "1.json", folder / "inside.json");
  const auto scope = net::AddressScope::OfSource("file://" + (folder / "1.json").string(), false);
  const std::string base = "file://" + folder.string() + "/";
  struct Case {
    std::string url;
    bool ok;
    std::string reason;
  } cases[] = {
      {base + "1.json", true, ""},
      {base + "inside.json", true, ""},  // a link that stays inside
      {base + "pipe.png", false, "is not a regular file"},
      {base + "zero.png", false, "leads outside"},
      {base + "ptmx.png", false, "leads outside"},
      {base + "out.png", false, "leads outside"},
      {base + "sub", false, "is a directory"},
      {"file:///dev/stdin", false, "is outside"},
      {"file:///proc/self/fd/0", false, "is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto start = std::chrono::steady_clock::now();
    net::Response r = FetchNow({.url = c.url, .scope = scope});
    EXPECT_LT(SecondsSince(start), 2.0);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    if (c.ok) {
      EXPECT_EQ(r.body, "{}");
    }
  }
}

// Quitting never waits on a server: the workers see the cancel within a poll, also while a server
// says nothing at all.
TEST(Download, DestroyingTheDownloaderEndsHangingTransfersWithinASecond) {
  HangingServer server;
  MainThreadQueue queue;
  std::chrono::steady_clock::time_point start;
  int callbacks = 0;
  {
    net::Downloader downloader(queue);
    for (net::Share share : {net::Share::Ads, net::Share::Promotion, net::Share::Analytics, net::Share::General})
      for (int i = 0; i < 3; ++i)
        downloader.Start({.url = server.base() + "/hang", .timeoutSeconds = 60, .share = share},
                         [&](const net::Response&) { ++callbacks; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the transfers are under way
    start = std::chrono::steady_clock::now();
  }
  EXPECT_LT(SecondsSince(start), 1.0);
  queue.Drain();
  EXPECT_EQ(callbacks, 0);
}

// Each client has workers of its own: a server that hangs holds back only its own client's work.
TEST(Download, OneSlowClientDelaysOnlyItsOwnTransfers) {
  HangingServer server;
  MainThreadQueue queue;
  net::Downloader downloader(queue);
  for (int i = 0; i < 6; ++i)
    downloader.Start({.url = server.base() + "/hang", .timeoutSeconds = 30, .share = net::Share::Ads});
  const auto start = std::chrono::steady_clock::now();
  auto quick = downloader.Start({.url = server.base() + "/quick", .share = net::Share::Promotion});
  auto other = downloader.Start({.url = server.base() + "/quick", .share = net::Share::Analytics});
  while (!(quick->done() && other->done()) && SecondsSince(start) < 5) {
    queue.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(SecondsSince(start), 2.0);
  ASSERT_TRUE(quick->done() && other->done());
  EXPECT_EQ(quick->response().body, "quick");
}

// A timed run waits for its transfers at each hand-over, but a share whose server let a transfer time
// out is not waited for again: ten questions to a hanging server cost one time-out, not ten, other
// shares go on, and two runs end alike.
TEST(Download, ATimedRunWaitsForEachShareTimeOutOnce) {
  HangingServer server;
  std::vector<std::string> outcomes[2];
  for (int run = 0; run < 2; ++run) {
    MainThreadQueue queue;
    net::Downloader downloader(queue);
    downloader.SetRepeatable(true);
    auto record = [&, run](const net::Response& r) { outcomes[run].push_back(r.ok ? r.body : r.timedOut ? "timed out" : r.error); };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
      downloader.Start({.url = server.base() + "/hang", .timeoutSeconds = 0.5, .share = net::Share::Ads}, record);
    downloader.Start({.url = server.base() + "/quick", .share = net::Share::Promotion}, record);
    downloader.WaitIdle();
    EXPECT_LT(SecondsSince(start), 2.0);
    queue.Drain();
    ASSERT_EQ(outcomes[run].size(), 11u);
    // Later questions of the spent share fail at once, and still as time-outs to their callers.
    for (int i = 0; i < 2; ++i) {
      const auto later = downloader.Start({.url = server.base() + "/quick", .share = net::Share::Ads}, record);
      downloader.WaitIdle();
      queue.Drain();
      ASSERT_TRUE(later->done());
      EXPECT_FALSE(later->response().ok);
      EXPECT_NE(later->response().error.find("has waited a time-out"), std::string::npos) << later->response().error;
    }
  }
  EXPECT_EQ(outcomes[0], outcomes[1]);
  EXPECT_EQ(std::count(outcomes[0].begin(), outcomes[0].end(), "quick"), 1);
  EXPECT_EQ(std::count(outcomes[0].begin(), outcomes[0].end(), "timed out"), 12);
}

// A server that answers every question slowly, just inside the time-out, is waited for about one
// time-out per run too: the slow answers add up, and then the share is not waited for again.
TEST(Download, ATimedRunWaitsForSlowAnswersAboutOneTimeOut) {
  test::LoopbackServer server;
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    r.set_content("late", "text/plain");
  });
  server.Start();
  MainThreadQueue queue;
  net::Downloader downloader(queue);
  downloader.SetRepeatable(true);
  int answered = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 12; ++i)
    downloader.Start({.url = server.base() + "/slow", .timeoutSeconds = 1, .share = net::Share::Promotion},
                     [&](const net::Response& r) { (r.ok ? answered : refused)++; });
  downloader.WaitIdle();
  queue.Drain();
  EXPECT_LT(SecondsSince(start), 2.5) << "not twelve times 0.3 s";
  EXPECT_GE(answered, 3);
  EXPECT_LE(answered, 5);
  EXPECT_EQ(answered + refused, 12);
}

// Pictures decode on the worker that fetched them, within the budget asked for; bytes in hand (a
// cache file) decode there too.
TEST(Download, PicturesDecodeOnTheWorkerWithinTheirBudget) {
  test::TempDir dir;
  Image image{4, 3, std::vector<uint8_t>(48, 99)};
  ASSERT_TRUE(WritePng(dir.path() / "p.png", image, false));
  const auto scope = net::AddressScope::OfSource("file://" + dir.path().string(), true);
  const std::string url = "file://" + (dir.path() / "p.png").string();
  net::Response fits = FetchNow({.url = url, .scope = scope, .decode = ImageBudget{}});
  ASSERT_TRUE(fits.image) << fits.imageError;
  EXPECT_EQ(fits.image->width, 4);
  net::Response tooLarge = FetchNow({.url = url, .scope = scope, .decode = ImageBudget{3, 100}});
  EXPECT_TRUE(tooLarge.ok);
  EXPECT_FALSE(tooLarge.image);
  EXPECT_NE(tooLarge.imageError.find("larger than 3 a side"), std::string::npos) << tooLarge.imageError;

  MainThreadQueue queue;
  net::Downloader downloader(queue);
  auto decoded = downloader.StartDecode(fits.body, ImageBudget{}, net::Share::Promotion);
  auto refused = downloader.StartDecode("GIF89a", ImageBudget{}, net::Share::Promotion);
  downloader.WaitIdle();
  queue.Drain();
  ASSERT_TRUE(decoded->done() && decoded->response().image);
  EXPECT_EQ(decoded->response().image->rgba, image.rgba);
  ASSERT_TRUE(refused->done());
  EXPECT_FALSE(refused->response().image);
  EXPECT_NE(refused->response().imageError.find("neither PNG nor JPEG"), std::string::npos);
}

}  // namespace
}  // namespace curb
