#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    s.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
    });
    s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
      std::this_thread::sleep_for(600ms);
      r.set_content("late", "text/plain");
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    s.Get("/hop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/text"); });
    s.Get("/tofile", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/hostname"); });
    s.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(q.body + "|" + q.get_header_value("X-Batch"), "text/plain");
    });
    Start();
  }
};

// Runs the request through a downloader and hands the result over the way the engine does.
net::Response FetchNow(net::Request request) {
  MainThreadQueue queue;
  net::Downloader downloader(queue);
  net::Response got;
  bool called = false;
  downloader.Start(std::move(request), [&](const net::Response& r) {
    got = r;
    called = true;
  });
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
  EXPECT_EQ(r.body, "[1,2]|7");
}

TEST(Download, ResultsArriveOnlyThroughTheQueueAndAfterCancelNever) {
  Server server;
  MainThreadQueue queue;
  net::Downloader downloader(queue);
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> onMain{0}, elsewhere{0};
  auto count = [&](const net::Response&) { (std::this_thread::get_id() == mainId ? onMain : elsewhere)++; };
  auto kept = downloader.Start({.url = server.base() + "/text"}, count);
  auto cancelled = downloader.Start({.url = server.base() + "/slow"}, count);
  cancelled->Cancel();
  downloader.WaitIdle();
  EXPECT_FALSE(kept->done());  // nothing lands before the main thread drains
  EXPECT_EQ(onMain + elsewhere, 0);
  queue.Drain();
  EXPECT_TRUE(kept->done());
  EXPECT_FALSE(cancelled->done());
  EXPECT_EQ(onMain, 1);
  EXPECT_EQ(elsewhere, 0);
}

TEST(Download, DestroyingTheDownloaderCancelsWhatRunsAndWhatWaits) {
  Server server;
  MainThreadQueue queue;
  int callbacks = 0;
  {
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
  worker.join();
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
    got = d->response().ok ? d->response().body : "error: " + d->response().error;
    resumedFrame = engine().time().frameCount;
  }
};

TEST(Download, ASequenceWaitsForItAndRepeatableRunsTakeTheSameFrames) {
  Server server;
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

}  // namespace
}  // namespace curb
